#!/usr/bin/env python3
"""screenshots.py — takes the pictures a software centre shows of the program (AppStream
metadata, data/org.tessarin.Tessarin.metainfo.xml): the key page with a key chosen, the light page
in a colourful mode, and the macro page with a macro just recorded. The program runs from a build
folder with the virtual keyboard, on a private X server and session bus, in a home folder of its
own; xdotool clicks and types as a user does.

    tools/screenshots.py [BUILD FOLDER] [OUTPUT FOLDER]     (default: build data/screenshots)

Needs xvfb-run, dbus-run-session, xdotool and ImageMagick's import (tools/install-deps.sh).
"""

import json
import os
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NAME = "Tessarin"
# Places in the main window (client coordinates).
KEY_TAB, MACRO_TAB, LIGHT_TAB = (40, 183), (40, 277), (40, 360)
KEY_W = (282, 217)  # the W key of the keyboard picture
MACRO_NEW, MACRO_RECORD, MACRO_SAVE = (161, 610), (1079, 104), (811, 684)


def run(*args, env=None):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=20)


def wait_for(predicate, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return None


def take(program, output):
    root = tempfile.mkdtemp(prefix="tessarin-screenshots-")
    home = os.path.join(root, "home")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_RUNTIME_DIR=os.path.join(root, "run"), LANG="en_US.UTF-8")
    env.pop("LC_ALL", None)
    env.pop("LC_MESSAGES", None)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    keyboard = os.path.join(root, "virtual-keyboard")
    process = subprocess.Popen([program, f"--virtual-keyboard={keyboard}"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def window():
            found = run("xdotool", "search", "--onlyvisible", "--name", f"^{NAME}$").stdout.split()
            return int(found[0]) if found else None

        def plugged():
            try:
                with open(os.path.join(keyboard, "state.json")) as f:
                    return json.load(f).get("plugged")
            except (OSError, ValueError):
                return False

        main = wait_for(window)
        if not main or not wait_for(plugged) or not wait_for(
                lambda: run(program, "--ctl", "status", env=env).returncode == 0):
            print("screenshots.py: the program did not start with its virtual keyboard", file=sys.stderr)
            return 1
        time.sleep(1.5)  # the first paint and the reload after plugging
        main = window()  # the window of the running program, once it settled
        geometry = dict(line.split("=", 1) for line in
                        run("xdotool", "getwindowgeometry", "--shell", str(main)).stdout.split())
        left, top = int(geometry["X"]), int(geometry["Y"])

        def click(place, settle=0.6):
            run("xdotool", "mousemove", "--sync", str(left + place[0]), str(top + place[1]))
            run("xdotool", "click", "1")
            time.sleep(settle)

        def shot(name):
            # Away from the controls, so that no hover or tooltip is in the picture.
            run("xdotool", "mousemove", "--sync", str(left + 1270), str(top + 40))
            time.sleep(1.0)
            path = os.path.join(output, name + ".png")
            run("import", "-window", str(main), path)
            print(path)

        click(KEY_TAB)
        click(KEY_W)
        shot("keys")

        run(program, "--ctl", "light", "mode", "Wave", env=env)
        time.sleep(1.5)  # the keyboard takes the mode while the window waits
        click(LIGHT_TAB, settle=2.0)
        shot("light")

        click(MACRO_TAB)
        click(MACRO_NEW)
        click(MACRO_RECORD)
        run("xdotool", "key", "--delay", "160", "g", "l", "h", "f")
        click(MACRO_RECORD)
        click(MACRO_SAVE)
        shot("macros")
        return 0
    finally:
        process.kill()
        process.wait()
        subprocess.run(["rm", "-rf", root])


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build"))
    output = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(SOURCE, "data", "screenshots"))
    os.makedirs(output, exist_ok=True)
    if os.environ.get("TESSARIN_SCREENSHOTS_INNER") != "1":
        # A private X server of the program's window size plus a margin, and a private session bus.
        return subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", "dbus-run-session", "--",
                                sys.executable, os.path.abspath(__file__), build, output],
                               env=dict(os.environ, TESSARIN_SCREENSHOTS_INNER="1"))
    return take(os.path.join(build, NAME), output)


if __name__ == "__main__":
    sys.exit(main())
