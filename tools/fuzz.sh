#!/usr/bin/env bash
# fuzz.sh — builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz/ (or
# $TESSARIN_FUZZ_BUILD_DIR) and fuzzes one of them.
#   tools/fuzz.sh                        lists the targets
#   tools/fuzz.sh markup_load 600        fuzzes markup_load for 600 seconds (default 60)
#   tools/fuzz.sh exchange 3600 -jobs=2  arguments after the seconds go to libFuzzer
# The working corpus grows in <build>/fuzz-corpus/<target>/, started from the target's seeds in the
# repository; each crash, leak, timeout or out-of-memory input is written to
# <build>/fuzz-findings/<target>/ and stops the run.
set -euo pipefail
cd "$(dirname "$0")/.."
TESSARIN_FUZZ=1 bash tools/install-deps.sh
BUILD_DIR="${TESSARIN_FUZZ_BUILD_DIR:-build-fuzz}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DTESSARIN_FUZZ=ON >/dev/null
fi
cmake --build "$BUILD_DIR" --target fuzz

target="${1:-}"
if [ -z "$target" ]; then
  echo "Targets:"
  for seeds in "$BUILD_DIR"/fuzz/*.seeds; do basename "$seeds" .seeds; done
  exit 0
fi
if [ ! -f "$BUILD_DIR/fuzz/$target.seeds" ]; then
  echo "No fuzz target '$target' (run tools/fuzz.sh for the list)" >&2
  exit 2
fi
seconds="${2:-60}"
shift $(($# < 2 ? $# : 2))

corpus="$BUILD_DIR/fuzz-corpus/$target"
findings="$BUILD_DIR/fuzz-findings/$target"
mkdir -p "$corpus" "$findings"
# libFuzzer takes folders as corpora; single seed files are copied into the working corpus.
folders=()
while read -r seed; do
  [ -z "$seed" ] && continue
  if [ -d "$seed" ]; then folders+=("$seed"); elif [ -f "$seed" ]; then cp -f "$seed" "$corpus/"; fi
done < <(cat "$BUILD_DIR/fuzz/$target.seeds" "$BUILD_DIR/fuzz/$target.crashes")
exec "$BUILD_DIR/fuzz/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$findings/" \
  -print_final_stats=1 "$@" "$corpus" "${folders[@]}"
