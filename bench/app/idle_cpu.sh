#!/usr/bin/env bash
# idle_cpu.sh — CPU the whole program uses when left alone: the real binary under its own Xvfb
# and session bus, with its own HOME and XDG folders and the virtual keyboard plugged in, settles
# on its key page; then the CPU time of the process (/proc/PID/stat, utime + stime) is read over
# SECONDS seconds and given as a share of one core. The same interval is also read from every
# thread's schedstat (nanoseconds, and how often it ran), which shows what still wakes.
#
#   bench/app/idle_cpu.sh [BUILD_DIR] [SECONDS] [sdk|access]     (defaults: build, 20)
#
# With "sdk" the OpenRGB SDK server is switched on in the settings file, as the settings page
# leaves it (on a free port), and nobody connects. With "access" an assistive technology
# listens: the session's accessibility bus runs with IsEnabled on, and a client of the screen
# readers' library (pyatspi) reads the program's tree once and then waits for focus and state
# events, as a screen reader left alone does.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
seconds="${2:-20}"
sdk="${3:-}"
work="$(mktemp -d /tmp/tessarin-idle-XXXXXX)"
trap 'rm -rf "$work"' EXIT

cat > "$work/measure.sh" <<INNER
set -euo pipefail
home="$work/home"; mkdir -p "\$home/run" "\$home/.config" "\$home/.local/share"; chmod 700 "\$home/run"
if [ "$sdk" = sdk ]; then
  mkdir -p "\$home/.config/Tessarin"
  port=\$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  printf '[Settings]\\nsdk_server=1\\nsdk_port=%s\\n' "\$port" > "\$home/.config/Tessarin/settings.ini"
fi
if [ "$sdk" = access ]; then
  /usr/libexec/at-spi-bus-launcher --launch-immediately > /dev/null 2>&1 &
  for _ in \$(seq 100); do
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
      --method org.a11y.Bus.GetAddress > /dev/null 2>&1 && break
    sleep 0.1
  done
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' > /dev/null
fi
HOME="\$home" XDG_CONFIG_HOME="\$home/.config" XDG_DATA_HOME="\$home/.local/share" \
XDG_RUNTIME_DIR="\$home/run" LANG=en_US.UTF-8 \
  "$build/Tessarin" --virtual-keyboard="$work/keyboard" > "$work/program.log" 2>&1 &
pid=\$!
trap 'kill \$pid 2>/dev/null; wait \$pid 2>/dev/null || true' EXIT
for _ in \$(seq 100); do
  xdotool search --onlyvisible --name '^Tessarin\$' > /dev/null 2>&1 && break
  sleep 0.1
done
if [ "$sdk" = access ]; then
  /usr/bin/python3 - > "$work/listener.log" 2>&1 <<'PY' &
import time, pyatspi
from gi.repository import GLib
def count(node):
    return 1 + sum(count(node.getChildAtIndex(i)) for i in range(node.childCount))
deadline = time.monotonic() + 15
while time.monotonic() < deadline:
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
    app = next((a for a in apps if a is not None and a.name == "Tessarin"), None)
    if app is not None:
        print(f"the listener sees Tessarin with {count(app)} objects", flush=True)
        break
    time.sleep(0.3)
pyatspi.Registry.registerEventListener(lambda e: None, "focus:", "object:state-changed",
                                       "object:property-change", "object:children-changed")
GLib.MainLoop().run()
PY
fi
# Start-up work (database, first scan, the key page's first paint) is over well before this.
sleep 5
if [ "$sdk" = access ]; then
  sleep 5
  cat "$work/listener.log"
fi
if [ "$sdk" = sdk ]; then
  ss -ltnpH | grep -q "pid=\$pid," || { echo "the SDK server does not listen"; exit 1; }
  echo "SDK server on: \$(ss -ltnpH | grep "pid=\$pid," | awk '{print \$4}')"
fi
python3 - "\$pid" "$seconds" <<'PY'
import os, sys, time
pid, seconds = int(sys.argv[1]), float(sys.argv[2])
tick = os.sysconf("SC_CLK_TCK")

def process_ticks():
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime

def threads():
    found = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            name = open(f"/proc/{pid}/task/{tid}/comm").read().strip()
            ns, _, runs = map(int, open(f"/proc/{pid}/task/{tid}/schedstat").read().split())
            found[tid] = (name, ns, runs)
        except OSError:
            pass
    return found

t0, w0, th0 = process_ticks(), time.monotonic(), threads()
time.sleep(seconds)
t1, w1, th1 = process_ticks(), time.monotonic(), threads()
wall = w1 - w0
share = 100.0 * (t1 - t0) / tick / wall
total_ns = sum(th1[t][1] - th0[t][1] for t in th1 if t in th0)
print(f"idle CPU over {wall:.1f} s: {share:.3f} % of a core (/proc/PID/stat, {t1 - t0} ticks), "
      f"{100.0 * total_ns / 1e9 / wall:.4f} % by schedstat")
for tid in sorted(th1, key=lambda t: -(th1[t][1] - th0.get(t, th1[t])[1])):
    name, ns, runs = th1[tid]
    before = th0.get(tid, (name, 0, 0))
    print(f"  thread {tid:>7} {name:<16} {(ns - before[1]) / 1e6:8.2f} ms  {runs - before[2]:6d} wake-ups")
PY
INNER
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" dbus-run-session -- bash "$work/measure.sh"
