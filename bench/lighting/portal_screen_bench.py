#!/usr/bin/env python3
"""portal_screen_bench — the screen mode in a Wayland session, where the screen comes through the
desktop portal and PipeWire: the whole program's CPU time with its window hidden in the tray
while a 1920 × 1080 screen changes colour on every frame (30 a second), and the capture-to-LED
delay. The session is sway's headless backend with XWayland, xdg-desktop-portal-wlr, PipeWire
and WirePlumber on a private bus (tests/e2e/wayland_support.py), the program runs in it as a
user's would, the virtual keyboard stands in for the keyboard.

    bench/lighting/portal_screen_bench.sh [BUILD_DIR] [SECONDS]

Figures:
  CPU         percent of one core the program used (user + system, all threads, from /proc)
              over SECONDS (default 10), window hidden, screen changing 30 times a second; and
              the live frames per second the keyboard received meanwhile
  delay       20 times: from asking a fullscreen Wayland window to change colour to the first
              live frame in which every key has the new colour, as the virtual keyboard's clock
              stamps it (so it holds the compositor's frame, the portal's copy, PipeWire, the
              program's sampling and its worker)
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from e2e_support import WIDTH, Instance, keyboard_json, wait_for  # noqa: E402
from live_program_bench import busiest, cpu_spent, thread_seconds  # noqa: E402
from live_support import LiveFrames, layout_keys  # noqa: E402
from wayland_support import ColourWindow, WaylandSession  # noqa: E402

SCREEN_MODE = 26
LIGHT_TAB = (40, 360)
COLOURS = [("#ff0000", (255, 0, 0)), ("#00ff00", (0, 255, 0)), ("#0000ff", (0, 0, 255)),
           ("#ffff00", (255, 255, 0))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--colour-window", required=True)
    parser.add_argument("--tray-host", required=True)
    parser.add_argument("--seconds", type=float, default=10)
    options = parser.parse_args()
    session = WaylandSession()
    if not session.start():
        print(f"the Wayland session cannot run here: {session.why}")
        session.stop()
        return 1
    root = tempfile.mkdtemp(prefix="tessarin-portal-bench-")
    app = Instance(options.program, root, "bench")
    app.env = session.program_env(app.env)
    app.set_setting("exit_mode", 1)  # the close button hides the window in the tray
    tray = subprocess.Popen([options.tray_host], env=session.base_env(), stdout=subprocess.DEVNULL)
    window = None
    keys, _, _ = layout_keys()
    positions = [position for _, position, _, _ in keys if position < 108]

    def x(*args):
        return subprocess.run(["xdotool", *args], env=app.env, capture_output=True, text=True,
                              timeout=10)

    def click(wx, wy):
        values = dict(l.split("=", 1) for l in x("getwindowgeometry", "--shell", str(window)).stdout.split()
                      if "=" in l)
        x("mousemove", str(int(values["X"]) + wx), str(int(values["Y"]) + wy))
        time.sleep(0.1)
        x("click", "1")

    def main_window():
        out = x("search", "--onlyvisible", "--name", "^Tessarin$").stdout.split()
        return int(out[0]) if out else None

    def ctl(*words):
        return subprocess.run([options.program, "--ctl", *words], env=app.env, capture_output=True,
                              text=True, timeout=15).stdout

    try:
        app.start(f"--virtual-keyboard={app.keyboard}")
        window = wait_for(main_window, timeout=30)
        wait_for(lambda: keyboard_json(app).get("plugged"), timeout=20)
        ctl("light", "mode", str(SCREEN_MODE))
        for _ in range(5):
            click(*LIGHT_TAB)
            if wait_for(lambda: "Screen:" in ctl("status") and ", " in ctl("status").split("Screen:")[1].split("\n")[0],
                        timeout=3):
                break
        screen = ColourWindow(options.colour_window, session.base_env(), "tessarin.bench", "#000000",
                              fullscreen=True)
        frames = LiveFrames(app.keyboard)
        wait_for(lambda: "running" in ctl("status"), timeout=15)
        click(WIDTH - 35, 35)  # hide in the tray
        hidden = wait_for(lambda: main_window() is None, timeout=5)
        pid = app.process.pid
        time.sleep(1)

        # CPU: the screen changes on every frame for the whole time.
        start_frames = len(frames.update())
        threads = thread_seconds(pid)
        start = time.monotonic()
        i = 0
        while time.monotonic() - start < options.seconds:
            screen.paint(COLOURS[i % len(COLOURS)][0])  # returns once the compositor shows it
            i += 1
        spent = time.monotonic() - start
        cpu = 100.0 * cpu_spent(threads, thread_seconds(pid)) / spent
        rate = (len(frames.update()) - start_frames) / spent
        repaints = i / spent
        per_thread = busiest(pid, threads, spent)

        # Capture to LED, from a black screen first (each run's colour differs from the last).
        screen.paint("#000000")
        delays = []
        for run in range(20):
            colour, rgb = COLOURS[run % len(COLOURS)]
            time.sleep(0.3)
            asked = time.monotonic()
            screen.paint(colour)
            got = wait_for(lambda: next((f for f in frames.since(asked)
                                         if all(tuple(f[1][3 * p:3 * p + 3]) == rgb for p in positions)),
                                        None), timeout=3)
            if got:
                delays.append((got[0] - asked) * 1000)
        screen.close()
    finally:
        app.stop()
        tray.terminate()
        tray.wait(5)
        session.stop()
        shutil.rmtree(root, ignore_errors=True)

    print("screen mode through the desktop portal and PipeWire, 1920 × 1080, sway headless:")
    print(f"  window {'hidden in the tray' if hidden else 'NOT hidden'}, screen changing "
          f"{repaints:.0f} times a second, {options.seconds:.0f} s: {cpu:.2f} % of one core "
          f"(target < 2 %)  {'ok' if cpu < 2 else 'OVER'}   live frames: {rate:.1f}/s")
    print(f"      threads: {per_thread}")
    if delays:
        print(f"  capture to LED, {len(delays)} runs: median {statistics.median(delays):.1f} ms, "
              f"max {max(delays):.1f} ms (target < 100 ms)  "
              f"{'ok' if max(delays) < 100 else 'OVER'}")
    else:
        print("  capture to LED: no frame showed the new colour")
    return 0


if __name__ == "__main__":
    sys.exit(main())
