#!/usr/bin/env bash
# start.sh — installs what is missing, builds, and starts Tessarin. With no supported keyboard
# plugged in, the program is started with the virtual keyboard attached, so every page works.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what the program needs: the tests and benchmarks are the test command's.
TESSARIN_BUILD_TARGET=program bash tools/build.sh
BUILD_DIR="${TESSARIN_BUILD_DIR:-build}"
exec "$BUILD_DIR/Tessarin" --virtual-keyboard-if-absent "$@"
