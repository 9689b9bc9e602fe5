#!/usr/bin/env python3
"""live_program_bench — the whole program's CPU time with the live lights, and its sound-to-LED
delay, against a private PulseAudio daemon and the X server it runs under, with the virtual
keyboard as the keyboard. Run it through its wrapper, which provides the X server, the session bus
and the tray host:

    bench/lighting/live_program_bench.sh [BUILD_DIR] [SECONDS]

Measures, each over SECONDS (default 10) of the program's own CPU time (all its threads, each
thread's exact run time from the scheduler's /proc/PID/task/TID/schedstat; user + system clock
ticks where the kernel keeps no schedstat):

  idle          the light page shown with an ordinary mode, nothing else happening
  music shown   the music mode, the window shown, music playing (a tone gliding up and down)
  music hidden  the same with the window hidden in the tray
  screen shown  the screen mode, the window shown, the screen around it changing colour 4 times a
                second
  screen hidden the same with the window hidden in the tray

with the live frames per second the keyboard received meanwhile and, while the window shows, the
frames per second the window showed (the keyboard view's repaints, counted by the X server's DAMAGE
extension; "-" when it is not there), and the sound-to-LED delay, ten
times: from the moment a tone played into the warmed-up default
output reaches its monitor (a recording of the bench's own hears it) to the first live frame with
a lit key, as the virtual keyboard's clock stamps it.
The virtual keyboard runs inside the program and writes a line per report to its reports.log:
that is part of the figures (a real keyboard costs one system call per report instead).
"""

import argparse
import array
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from e2e_light import LightPage, open_light_page  # noqa: E402
from e2e_support import WIDTH, Instance, Screen, keyboard_json, tray_items, wait_for  # noqa: E402
from live_support import LiveFrames, MonitorWitness, SoundServer  # noqa: E402
from window_repaints import WindowRepaints  # noqa: E402

MUSIC_MODE, SCREEN_MODE, ORDINARY_MODE = 25, 26, 1
TICKS = os.sysconf("SC_CLK_TCK")


def _task_seconds(pid, tid):
    """(name, CPU seconds) of one thread: the scheduler's exact run time (nanoseconds, from
    schedstat) where the kernel keeps it, else user + system time in clock ticks, which are
    sampled and move by a whole tick (10 ms, 0.1 % over 10 s) at a time."""
    with open(f"/proc/{pid}/task/{tid}/stat") as f:
        text = f.read()
    name = text[text.index("(") + 1:text.rindex(")")]
    try:
        with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
            return name, int(f.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        fields = text.rsplit(")", 1)[1].split()
        return name, (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def thread_seconds(pid):
    """CPU seconds of each thread of the process, by thread id: (name, seconds)."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            threads[tid] = _task_seconds(pid, tid)
        except OSError:
            continue  # the thread ended meanwhile
    return threads


def cpu_spent(before, after):
    """CPU seconds spent between two thread_seconds readings: each thread's growth, a thread that
    began meanwhile counted from zero."""
    return sum(seconds - before.get(tid, (name, 0.0))[1] for tid, (name, seconds) in after.items())


def busiest(pid, before, spent):
    """The threads that used CPU since `before`, busiest first, as 'name 0.00 %'."""
    after = thread_seconds(pid)
    used = []
    for tid, (name, seconds) in after.items():
        share = 100.0 * (seconds - before.get(tid, (name, 0.0))[1]) / spent
        if share > 0:
            used.append((share, name))
    return ", ".join(f"{name} {share:.2f} %" for share, name in sorted(used, reverse=True)[:4])


def measure(pid, seconds, frames, during=None, window=None):
    """Percent of one core the process used over `seconds`, the live frames per second the
    keyboard received meanwhile, the busiest threads and, when `window` is given, the frames per
    second it showed (None when they cannot be counted). `during(end)`, when given, runs instead
    of a plain wait."""
    repaints = WindowRepaints.open(window) if window else None
    if repaints:
        repaints.start()
    start_frames = len(frames.update())
    threads, start = thread_seconds(pid), time.monotonic()
    if during:
        during(start + seconds)
    else:
        time.sleep(seconds)
    spent = time.monotonic() - start
    cpu = 100.0 * cpu_spent(threads, thread_seconds(pid)) / spent
    shown = None
    if repaints:
        shown = repaints.stop() / spent
        repaints.close()
    return (cpu, (len(frames.update()) - start_frames) / spent, busiest(pid, threads, spent),
            shown)


def gliding_tone(seconds):
    """A tone gliding between 200 Hz and 2 kHz and back every 4 s, so the bars keep moving."""
    count = int(48000 * seconds)
    samples = array.array("f", bytes(8 * count))
    phase = 0.0
    for i in range(count):
        hertz = 200 + 1800 * (0.5 - 0.5 * math.cos(2 * math.pi * i / 48000 / 4))
        phase += 2 * math.pi * hertz / 48000
        samples[2 * i] = samples[2 * i + 1] = 0.4 * math.sin(phase)
    return samples.tobytes()


def hide(app, window):
    """Hides the window in the tray (close button with exit_mode 1)."""
    x, y = Screen.geometry(window)[:2]
    Screen.click(x + WIDTH - 35, y + 35)
    return wait_for(lambda: app.main_window() is None, timeout=5)


def bring_back(app):
    item = tray_items()[0]
    subprocess.run(["gdbus", "call", "--session", "--dest", item, "--object-path",
                    "/StatusNotifierItem", "--method", "org.kde.StatusNotifierItem.Activate", "0",
                    "0"], capture_output=True, timeout=10)
    return wait_for(app.main_window, timeout=5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--seconds", type=float, default=10)
    options = parser.parse_args()
    root = tempfile.mkdtemp(prefix="tessarin-live-bench-")
    app = Instance(options.program, root, "bench")
    app.set_setting("exit_mode", 1)
    sound = SoundServer(app)
    results = []
    delays, from_start = [], []
    try:
        if not sound.start():
            print("the sound server did not start")
            return 1
        app.start(f"--virtual-keyboard={app.keyboard}")
        window = wait_for(app.main_window)
        wait_for(lambda: keyboard_json(app).get("plugged"), timeout=10)
        wait_for(lambda: len(tray_items()) == 1, timeout=10)
        page = LightPage(app, window)
        if not open_light_page(page) or not page.choose_mode(ORDINARY_MODE):
            print("the light page did not open")
            return 1
        pid = app.process.pid
        frames = LiveFrames(app.keyboard)
        time.sleep(2)
        results.append(("idle, light page with an ordinary mode",
                         *measure(pid, options.seconds, frames, window=window), 0.1))

        page.choose_mode(MUSIC_MODE)
        time.sleep(2.5)  # the null output's idle pre-rendering passes
        player = sound.play_samples("one", gliding_tone(3 * options.seconds + 10))
        time.sleep(1)
        results.append(("music mode, window shown, music playing",
                         *measure(pid, options.seconds, frames, window=window), 3))
        hide(app, window)
        time.sleep(1)
        results.append(("music mode, window hidden, music playing",
                         *measure(pid, options.seconds, frames), 1))
        window = bring_back(app)
        player.terminate()

        page.choose_mode(SCREEN_MODE)
        colours = ["#ff0000", "#00ff00", "#0000ff", "#ffff00"]

        def changing_screen(end):
            """The screen around the window (the root window) changes colour 4 times a second."""
            i = 0
            while time.monotonic() < end:
                subprocess.run(["xsetroot", "-solid", colours[i % 4]], timeout=5)
                time.sleep(0.25)
                i += 1

        time.sleep(1)
        results.append(("screen mode, window shown, screen changing",
                        *measure(pid, options.seconds, frames, changing_screen, window), 3))
        hide(app, window)
        time.sleep(1)
        results.append(("screen mode, window hidden, screen changing",
                        *measure(pid, options.seconds, frames, changing_screen), 1))
        window = bring_back(app)

        # Sound to LED: a short tone into the warmed-up output, ten times, timed from when it
        # reaches the output's monitor (a recording of our own hears that) and from pacat's start.
        page.choose_mode(MUSIC_MODE)
        witness = MonitorWitness(sound, "one.monitor")
        time.sleep(2.5)
        for _ in range(10):
            wait_for(lambda: frames.latest() and not any(frames.latest()[1]), timeout=3)
            witness.arm()
            started = time.monotonic()
            player = sound.play("one", 0.3)
            first = wait_for(lambda: [f for f in frames.since(started) if any(f[1])], timeout=3)
            if first and witness.heard:
                delays.append((first[0][0] - witness.heard) * 1000)
                from_start.append((first[0][0] - started) * 1000)
            player.wait(5)
            time.sleep(0.7)
        witness.close()
    finally:
        app.stop()
        sound.stop()
        shutil.rmtree(root, ignore_errors=True)

    print(f"the whole program, {options.seconds:.0f} s each (percent of one core):")
    for name, value, rate, threads, shown, target in results:
        verdict = "ok" if value < target else "OVER"
        window = f"   window frames: {shown:5.1f}/s" if shown is not None else ""
        print(f"  {name:<48} {value:6.2f} %   (target < {target} %)  {verdict}   "
              f"live frames: {rate:5.1f}/s{window}")
        if threads:
            print(f"      threads: {threads}")
    if delays:
        print(f"sound to LED (tone at the output's monitor → first lit live frame), {len(delays)} "
              f"runs: median {statistics.median(delays):.1f} ms, max {max(delays):.1f} ms "
              f"(target < 50 ms)")
        print(f"  (from starting pacat: median {statistics.median(from_start):.1f} ms, "
              f"max {max(from_start):.1f} ms)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
