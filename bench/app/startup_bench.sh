#!/usr/bin/env bash
# startup_bench.sh — the program's start against the floor: PAIRS times, alternating, a bare SDL2
# + cairo window of the same size (build/bare_window) and the program as a user starts it (no
# drawing or driver variables; a fresh HOME each time, so every start is a first start that also
# creates the database; the virtual keyboard plugged in, so the key page is what shows), each
# timed from spawn until its window is mapped and until it shows painted pixels; then the
# medians, the program's ratio to the floor, the processor time each main thread had used by
# then (on a busy machine the times follow the load; this less so), and the resident memory of
# both 0.5 s after the first paint. Runs under its own Xvfb.
#   bench/app/startup_bench.sh [BUILD_DIR] [PAIRS]   (defaults: build, 10)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
pairs="${2:-10}"
work="$(mktemp -d /tmp/tessarin-startup-XXXXXX)"
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/probe" "$here/StartupProbe.c" -lX11

cat > "$work/runs.sh" <<INNER
set -e
for i in \$(seq 1 $pairs); do
  echo "bare \$("$work/probe" BareWindow "$build/bare_window" 2>/dev/null || echo -1 -1 -1 -1)"
  home="$work/home-\$i"; mkdir -p "\$home/run"; chmod 700 "\$home/run"
  echo "program \$(HOME="\$home" XDG_CONFIG_HOME="\$home/.config" XDG_DATA_HOME="\$home/.local/share" \
    XDG_RUNTIME_DIR="\$home/run" \
    "$work/probe" Tessarin "$build/Tessarin" --virtual-keyboard="\$home/vk" 2>/dev/null || echo -1 -1 -1 -1)"
done
INNER
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$work/runs.sh" > "$work/results.txt"

python3 - "$work/results.txt" "$pairs" <<'PY'
import statistics, sys
rows = {"bare": [], "program": []}
for line in open(sys.argv[1]):
    name, *values = line.split()
    if float(values[1]) >= 0:
        rows[name].append([float(v) for v in values])
print(f"{sys.argv[2]} pairs, alternating (failed starts left out: "
      f"bare {int(sys.argv[2]) - len(rows['bare'])}, program {int(sys.argv[2]) - len(rows['program'])})")
medians = {}
for name, label in (("bare", "bare SDL2 + cairo window"), ("program", "Tessarin, key page")):
    r = rows[name]
    if not r:
        print(f"{label}: no start succeeded")
        continue
    mapped, painted, rss, main_cpu = ([row[i] for row in r] for i in range(4))
    medians[name] = (statistics.median(mapped), statistics.median(painted))
    print(f"{label}:")
    print(f"  mapped:  median {medians[name][0]:6.1f} ms  (min {min(mapped):.1f}, max {max(mapped):.1f})")
    print(f"  painted: median {medians[name][1]:6.1f} ms  (min {min(painted):.1f}, max {max(painted):.1f})")
    print(f"  main thread's processor time by then: median {statistics.median(main_cpu):5.1f} ms")
    print(f"  resident memory after start: median {statistics.median(rss) / 1024:.1f} MB  (max {max(rss) / 1024:.1f})")
if len(medians) == 2:
    print(f"ratio program / bare: mapped {medians['program'][0] / medians['bare'][0]:.2f}x, "
          f"painted {medians['program'][1] / medians['bare'][1]:.2f}x  (target <= 1.3x)")
PY
