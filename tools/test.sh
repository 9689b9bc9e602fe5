#!/usr/bin/env bash
# test.sh — installs what is missing, builds, checks that clang++ compiles the sources too, and runs
# every test; ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh "$@"
BUILD_DIR="${TESSARIN_BUILD_DIR:-build}"
python3 tools/clang_check.py "$BUILD_DIR"
source tools/sanitizer-env.sh
# The thread sanitizer's dlopen searches without the test programs' run path, so the music module
# they open by name is found through the library path instead.
if grep -q '^TESSARIN_SANITIZE:STRING=.*thread' "$BUILD_DIR/CMakeCache.txt"; then
  export LD_LIBRARY_PATH="$(cd "$BUILD_DIR" && pwd)${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
fi
ctest --test-dir "$BUILD_DIR" --output-on-failure -j2
