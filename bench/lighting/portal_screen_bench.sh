#!/usr/bin/env bash
# portal_screen_bench.sh — the screen mode through the desktop portal and PipeWire in a Wayland
# session of its own (sway headless, XWayland, the portal, PipeWire): the whole program's CPU with
# its window hidden while the screen changes on every frame, and the capture-to-LED delay (see
# portal_screen_bench.py). Run it as root or as a user who may start sway.
# Usage: bench/lighting/portal_screen_bench.sh [BUILD_DIR] [SECONDS]   (defaults: build, 10)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
exec python3 "$here/portal_screen_bench.py" --program "$build/Tessarin" \
  --colour-window "$build/tests/wayland_colour_window" --tray-host "$build/tests/fake_tray_host" \
  --seconds "${2:-10}"
