#!/usr/bin/env bash
# test.sh — installs what is missing, builds, and runs every test; ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh "$@"
BUILD_DIR="${TESSARIN_BUILD_DIR:-build}"
source tools/sanitizer-env.sh
ctest --test-dir "$BUILD_DIR" --output-on-failure -j2
