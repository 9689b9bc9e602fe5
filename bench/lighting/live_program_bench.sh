#!/usr/bin/env bash
# live_program_bench.sh — the whole program's CPU time in the live-light modes (window shown and
# hidden) and when idle, and its sound-to-LED delay, under its own Xvfb, session bus and tray host
# with a private PulseAudio daemon (see live_program_bench.py).
# Usage: bench/lighting/live_program_bench.sh [BUILD_DIR] [SECONDS]   (defaults: build, 10)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
seconds="${2:-10}"
work="$(mktemp -d /tmp/tessarin-live-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT

cat > "$work/run.sh" <<INNER
"$build/tests/fake_tray_host" > /dev/null &
tray=\$!
sleep 0.5
python3 "$here/live_program_bench.py" --program "$build/Tessarin" --seconds "$seconds"
status=\$?
kill \$tray
exit \$status
INNER
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" dbus-run-session -- bash "$work/run.sh"
