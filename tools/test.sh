#!/usr/bin/env bash
# test.sh — installs what is missing, builds, checks that clang++ compiles the sources too, and runs
# every test; ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh "$@"
BUILD_DIR="${TESSARIN_BUILD_DIR:-build}"
python3 tools/clang_check.py "$BUILD_DIR"
source tools/sanitizer-env.sh
ctest --test-dir "$BUILD_DIR" --output-on-failure -j2
