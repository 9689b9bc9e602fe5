#!/usr/bin/env bash
# scripting_bench.sh BUILD [rounds] — starts the program with the virtual keyboard on a private X
# server and session bus, and runs script_bench against it: the SetBrightness round trip and the
# time from a focus change to SelectProfile.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
rounds="${2:-200}"
inner="$(mktemp)"
cat > "$inner" <<'INNER'
set -euo pipefail
build="$1"; rounds="$2"
root="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$root"' EXIT
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share"
export XDG_RUNTIME_DIR="$root/run" LANG=en_US.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$build/Tessarin" --virtual-keyboard="$root/keyboard" 2>"$root/stderr.log" &
pid=$!
for _ in $(seq 100); do
  "$build/Tessarin" --ctl status >/dev/null 2>&1 && grep -q '"plugged": true' "$root/keyboard/state.json" 2>/dev/null && break
  sleep 0.2
done
sleep 1
"$build/script_bench" "$root/keyboard" "$rounds"
INNER
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" dbus-run-session -- bash "$inner" "$build" "$rounds"
status=$?
rm -f "$inner"
exit $status
