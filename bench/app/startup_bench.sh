#!/usr/bin/env bash
# startup_bench.sh — median start-up time of the program over cold starts (fresh process, fresh
# user folders each time, so the first start also creates its database) from spawn until the
# main window is mapped and painted, and the resident memory after start. Runs under its own
# Xvfb. Usage: bench/app/startup_bench.sh [BUILD_DIR] [RUNS]   (defaults: build, 10)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
runs="${2:-10}"
work="$(mktemp -d /tmp/tessarin-startup-XXXXXX)"
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/probe" "$here/StartupProbe.c" -lX11

cat > "$work/runs.sh" <<INNER
set -e
for i in \$(seq 1 $runs); do
  home="$work/home-\$i"; mkdir -p "\$home/run"; chmod 700 "\$home/run"
  HOME="\$home" XDG_CONFIG_HOME="\$home/.config" XDG_DATA_HOME="\$home/.local/share" \
  XDG_RUNTIME_DIR="\$home/run" \
    "$work/probe" Tessarin "$build/Tessarin" --virtual-keyboard="\$home/vk"
done
INNER
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$work/runs.sh" > "$work/results.txt"

python3 - "$work/results.txt" <<'PY'
import statistics, sys
rows = [list(map(float, line.split())) for line in open(sys.argv[1]) if line.strip()]
mapped = [r[0] for r in rows]; painted = [r[1] for r in rows]; rss = [r[2] / 1024 for r in rows]
print(f"runs: {len(rows)}")
print(f"mapped:  median {statistics.median(mapped):6.1f} ms  (min {min(mapped):.1f}, max {max(mapped):.1f})")
print(f"painted: median {statistics.median(painted):6.1f} ms  (min {min(painted):.1f}, max {max(painted):.1f})")
print(f"resident memory after start: median {statistics.median(rss):.1f} MB  (max {max(rss):.1f})")
PY
