#!/usr/bin/env python3
"""End-to-end run with a real screen reader, Orca, as the listener: the test starts the
accessibility bus, the program on a virtual keyboard and Orca with its speech going nowhere (no
speech server is started; Orca still writes every utterance to its debug file as 'SPEECH
OUTPUT'). Tab moves the keyboard focus to the key page's keyboard view and Right to the next key:
Orca says each key's name and what it does.

Runs inside an X server and a session bus (xvfb-run, dbus-run-session); prints 'N passed,
N failed'; exits 77 (skipped) where pyatspi, the accessibility bus or Orca is missing, or where
another Orca of this user runs (Orca refuses to start beside one, and its --replace would end
it).
"""

import os
import re
import shutil
import signal
import subprocess
import sys

# The accessibility run's helpers bring pyatspi (or skip where it is missing).
from e2e_access import find_app, start_accessibility_bus, Focus, key, tab_until
from e2e_support import Instance, Screen, check, e2e_main, ending, run, wait_for

# Orca writes its debug file through a buffer of several kilobytes; the test reads the file as
# Orca goes, so Orca is started with that one file opened line by line.
LINE_BUFFERED_ORCA = """
import builtins, runpy, sys
debug_file = sys.argv[sys.argv.index("--debug-file") + 1]
opened = builtins.open
def open_line_buffered(file, mode="r", *args, **kwargs):
    if file == debug_file and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return opened(file, mode, *args, **kwargs)
builtins.open = open_line_buffered
sys.argv[0] = "orca"
runpy.run_path(sys.argv.pop(1), run_name="__main__")
"""


def other_orcas():
    """Orcas of this user already running (Orca allows one per user)."""
    out = run("pgrep", "-u", str(os.getuid()), "-x", "orca").stdout
    return out.split()


class Orca:
    """Orca started for the test, with its own settings folder and no speech server: the speech
    client is pointed at a socket nobody serves and may not start a server of its own."""

    def __init__(self, root):
        self.folder = os.path.join(root, "orca")
        os.makedirs(self.folder, exist_ok=True)
        self.debug = os.path.join(self.folder, "debug.out")
        self.process = None

    def start(self):
        env = dict(os.environ,
                   HOME=self.folder,
                   SPEECHD_ADDRESS="unix_socket:" + os.path.join(self.folder, "no-speech-server"),
                   SPEECHD_CMD="/bin/false")
        with open(os.path.join(self.folder, "stderr.log"), "w") as log:
            self.process = subprocess.Popen(
                ["/usr/bin/python3", "-c", LINE_BUFFERED_ORCA, shutil.which("orca"),
                 "--user-prefs", os.path.join(self.folder, "prefs"), "--disable", "braille",
                 "--debug-file", self.debug],
                env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        return wait_for(lambda: "ATSPI registry initialized" in self.text() or self.process.poll() is not None,
                        timeout=60, step=0.5) and self.process.poll() is None

    def text(self):
        try:
            with open(self.debug, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def spoken(self):
        """What Orca said so far, one utterance a line."""
        return re.findall(r"SPEECH OUTPUT: '([^']*)'", self.text())

    def stop(self):
        if self.process and self.process.poll() is None:
            # Its own session: Orca and whatever it started end together.
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


def said_after(orca, mark, *words):
    """What Orca said after its first `mark` utterances, joined, when it holds all `words`."""
    said = " | ".join(orca.spoken()[mark:])
    return said if all(w in said for w in words) else None


def scenario_orca_speaks_keys(program, root):
    print("Orca says the keyboard view's keys: their names and what they do")
    app = Instance(program, root, "orca")
    orca = Orca(root)
    focus = None
    try:
        window = app.start_plugged()
        if not window:
            return None
        if not check(wait_for(find_app, timeout=20, step=0.3) is not None, "the program is on the bus"):
            return None
        if not orca.start():
            return f"Orca did not start here ({orca.text()[-300:]!r})"
        run("xdotool", "windowfocus", "--sync", str(window))
        focus = Focus()
        check(wait_for(lambda: orca.spoken(), timeout=30, step=0.5),
              f"Orca speaks once it runs ({orca.spoken()[:3]})")

        # The key page's keyboard view: Tab to its first key, then Right to the next one.
        check(tab_until(focus, lambda role, name: role == "table cell" and name == "Esc"),
              f"Tab reaches the keyboard view at its first key ({focus.last()})")
        esc = wait_for(lambda: said_after(orca, 0, "Esc", "Esc — its own function"), timeout=30, step=0.5)
        check(esc is not None, f"Orca says the focused key's name and function ({orca.spoken()[-4:]})")
        mark = len(orca.spoken())
        key("Right")
        f1 = wait_for(lambda: said_after(orca, mark, "F1", "F1 — its own function"), timeout=30, step=0.5)
        check(f1 is not None, f"after Right Orca says the next key and what it does ({orca.spoken()[mark:]})")
        Screen.shot("orca-keyboard-view")
        speech = re.findall(r"SPEECH: (Not available|Using speech server[^\n]*)", orca.text())
        print(f"  (Orca's speech server: {speech[-1] if speech else 'not reported'})")
    finally:
        if focus:
            focus.close()
        orca.stop()
        app.stop()
    return None


def scenarios(args, root):
    if not shutil.which("orca"):
        return "Orca (the orca package) is not installed"
    if other_orcas():
        return "another Orca of this user runs, and Orca starts only one per user"
    bus = start_accessibility_bus()
    if bus is None:
        return "the accessibility bus (at-spi2-core's at-spi-bus-launcher) cannot start here"
    run("gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
        "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "ScreenReaderEnabled", "<true>")
    with ending(bus):
        return scenario_orca_speaks_keys(args.program, root)


def main():
    return e2e_main("screen-reader", scenarios, tools=())


if __name__ == "__main__":
    sys.exit(main())
