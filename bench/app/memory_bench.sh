#!/usr/bin/env bash
# memory_bench.sh — the program's resident memory after start and after visiting every page, under
# its own Xvfb, session bus and tray host (see memory_bench.py).
# Usage: bench/app/memory_bench.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
work="$(mktemp -d /tmp/tessarin-memory-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT

cat > "$work/run.sh" <<INNER
"$build/tests/fake_tray_host" > /dev/null &
tray=\$!
sleep 0.5
python3 "$here/memory_bench.py" --program "$build/Tessarin"
status=\$?
kill \$tray
exit \$status
INNER
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" dbus-run-session -- bash "$work/run.sh"
