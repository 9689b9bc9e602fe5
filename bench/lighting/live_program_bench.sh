#!/usr/bin/env bash
# live_program_bench.sh — the whole program's CPU time in the live-light modes (window shown and
# hidden) and when idle, and its sound-to-LED delay, under its own Xvfb, session bus and tray host
# with a private PulseAudio daemon (see live_program_bench.py).
# Usage: bench/lighting/live_program_bench.sh [BUILD_DIR] [SECONDS]   (defaults: build, 10)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exec "$here/../desktop_bench.sh" "${1:-$here/../../build}" "$here/live_program_bench.py" \
  --seconds "${2:-10}"
