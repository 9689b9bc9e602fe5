#!/usr/bin/env python3
"""memory_bench — the program's resident memory as a user meets it: started as a user starts it
(no drawing or driver variables, the virtual keyboard plugged in) on its key page, then after
each page is visited once (macros, lighting, settings, keys again), and in the tray. After each
step: resident memory, split into anonymous memory, shared memory (the window's framebuffer) and
mapped files, and the largest owners (/proc/PID/smaps) after start and at the end. Run it through its wrapper,
which provides the X server, the session bus and the tray host:

    bench/app/memory_bench.sh [BUILD_DIR]
"""

import argparse
import collections
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from e2e_support import WIDTH, Instance, Screen, keyboard_json, tray_items, wait_for, window_origin  # noqa: E402

# Client points of the tabs.
TABS = [("macro page", (40, 280)), ("light page", (40, 360)), ("settings page", (40, 640)),
        ("key page again", (40, 200))]


def rollup(pid):
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0].endswith(":") and parts[1].isdigit():
                values[parts[0][:-1]] = int(parts[1])
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(("RssAnon", "RssFile", "RssShmem")):
                name, value = line.split(":")
                values[name] = int(value.split()[0])
    return values


def owners(pid):
    """Resident kB by mapping owner: each file, [heap], anonymous, shared memory."""
    found = collections.Counter()
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            parts = line.split()
            if "-" in parts[0] and len(parts) >= 5 and ":" in parts[3]:
                name = parts[5] if len(parts) > 5 else "anonymous (images, caches, heaps of threads)"
            elif parts[0] == "Rss:":
                found[name] += int(parts[1])
    return found


def report(step, pid):
    v = rollup(pid)
    print(f"  {step:<28} {v['Rss'] / 1024:6.1f} MB   anonymous {v['RssAnon'] / 1024:5.1f}  "
          f"shared {v['RssShmem'] / 1024:4.1f}  files {v['RssFile'] / 1024:5.1f}")
    return v["Rss"]


def settle():
    time.sleep(1.5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    options = parser.parse_args()
    root = tempfile.mkdtemp(prefix="tessarin-memory-bench-")
    app = Instance(options.program, root, "bench")
    app.set_setting("exit_mode", 1)
    try:
        app.start(f"--virtual-keyboard={app.keyboard}")
        window = wait_for(app.main_window)
        if not window or not wait_for(lambda: keyboard_json(app).get("plugged"), timeout=10):
            print("the program did not come up with its keyboard")
            return 1
        wait_for(lambda: len(tray_items()) == 1, timeout=10)
        origin = window_origin(window)
        pid = app.process.pid
        settle()
        print("resident memory of the whole program (targets: under 40 MB after start, under 45 MB "
              "after every page):")
        first = report("after start (key page)", pid)
        after_start = owners(pid)
        last = first
        for name, (x, y) in TABS:
            Screen.click(origin[0] + x, origin[1] + y)
            settle()
            last = report(f"after the {name}", pid)
        Screen.click(origin[0] + WIDTH - 35, origin[1] + 35)
        wait_for(lambda: app.main_window() is None, timeout=5)
        settle()
        report("hidden in the tray", pid)
        print(f"  verdict: start {'ok' if first < 40 * 1024 else 'OVER'}, every page "
              f"{'ok' if last < 45 * 1024 else 'OVER'}")
        for when, found in (("after start", after_start), ("now, in the tray", owners(pid))):
            print(f"largest owners {when} (resident kB):")
            for owner, kb in found.most_common(16):
                print(f"  {kb:7d}  {owner}")
    finally:
        app.stop()
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
