#!/usr/bin/env bash
# desktop_bench.sh — runs one benchmark script of the whole program the way a desktop would host
# it: under its own Xvfb and session bus, with a tray host for the program's tray item.
# Usage: bench/desktop_bench.sh BUILD_DIR SCRIPT.py [ARGUMENTS…]   (the script gets --program and
# the arguments)
set -euo pipefail
build="$(cd "$1" && pwd)"
script="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
shift 2
work="$(mktemp -d /tmp/tessarin-desktop-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT

{
  echo "\"$build/tests/fake_tray_host\" > /dev/null &"
  echo 'tray=$!'
  echo 'sleep 0.5'
  printf 'python3 %q --program %q' "$script" "$build/Tessarin"
  # (printf repeats its format for no arguments too: an empty argument the script refuses)
  if (($#)); then printf ' %q' "$@"; fi
  echo
  echo 'status=$?'
  echo 'kill $tray'
  echo 'exit $status'
} > "$work/run.sh"
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" dbus-run-session -- bash "$work/run.sh"
