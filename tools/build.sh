#!/usr/bin/env bash
# build.sh — installs what is missing and builds Tessarin into build/ (or $TESSARIN_BUILD_DIR).
# Extra arguments go to the CMake configure step (e.g. -DTESSARIN_SANITIZE=address,undefined).
# $TESSARIN_BUILD_TARGET names one target to build instead of all (start.sh builds "program").
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
source tools/sanitizer-env.sh
BUILD_DIR="${TESSARIN_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja "$@" >/dev/null
cmake --build "$BUILD_DIR" ${TESSARIN_BUILD_TARGET:+--target "$TESSARIN_BUILD_TARGET"}
