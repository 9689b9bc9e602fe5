#!/usr/bin/env python3
"""End-to-end run of the real program: first start, the connection view with the virtual keyboard
plugged and unplugged, the language switch, the close choice with the tray item, a second start,
and the exit requests. Runs inside an X server (xvfb-run) and a private session bus
(dbus-run-session); every instance gets its own HOME and XDG folders in a temporary directory.

Screenshots of each state are kept in $TESSARIN_E2E_SHOTS (default /tmp/tessarin-e2e).
Prints 'N passed, N failed' at the end; exits non-zero on any failure.
"""

import argparse
import glob
import hashlib
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

SOFTWARE = "Tessarin"
WIDTH, HEIGHT = 1280, 720
SHOTS = os.environ.get("TESSARIN_E2E_SHOTS", "/tmp/tessarin-e2e")

# Regions of the main window (client coordinates): the tab strip and the home page's state line.
TAB_STRIP = (1, 75, 79, 400)
STATE_LINE = ((WIDTH - 360) // 2, 280, (WIDTH - 360) // 2 + 372, 318)

results = {"passed": 0, "failed": 0}


def check(condition, what):
    if condition:
        results["passed"] += 1
        print(f"  ok    {what}")
    else:
        results["failed"] += 1
        print(f"  FAIL  {what}")
    return condition


def wait_for(predicate, timeout=15.0, step=0.05):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


def run(*args, env=None, timeout=10):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)


class Screen:
    """The X screen: windows by title, screenshots, pixels and clicks."""

    @staticmethod
    def windows(title, visible_only=True):
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible_only else []) + ["--name", f"^{title}$"]
        out = run(*args).stdout.split()
        return [int(w) for w in out]

    @staticmethod
    def geometry(window):
        out = run("xdotool", "getwindowgeometry", "--shell", str(window)).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    @staticmethod
    def click(x, y):
        run("xdotool", "mousemove", "--sync", str(x), str(y))
        run("xdotool", "click", "1")

    @staticmethod
    def shot(name):
        """Saves a PNG of the whole screen and returns its pixels as (width, height, rgb bytes)."""
        os.makedirs(SHOTS, exist_ok=True)
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True, timeout=10).stdout
        if name:
            subprocess.run(["convert", "ppm:-", os.path.join(SHOTS, name + ".png")], input=raw, timeout=10)
        return parse_ppm(raw)


def parse_ppm(raw):
    # "P6\n<w> <h>\n<max>\n" then the pixels.
    fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", raw)
    width, height = int(fields.group(1)), int(fields.group(2))
    return width, height, raw[fields.end():]


def crop_digest(image, origin, region):
    """A digest of the pixels of `region` (client coordinates) of a window at `origin`."""
    width, _, pixels = image
    left, top, right, bottom = region
    ox, oy = origin
    digest = hashlib.sha1()
    for y in range(oy + top, oy + bottom):
        start = ((y * width) + ox + left) * 3
        digest.update(pixels[start:start + (right - left) * 3])
    return digest.hexdigest()


def bright_pixels(image, origin, region):
    """How many pixels of `region` are clearly brighter than the dark skin (drawn text)."""
    width, _, pixels = image
    left, top, right, bottom = region
    ox, oy = origin
    count = 0
    for y in range(oy + top, oy + bottom):
        row = ((y * width) + ox) * 3
        for x in range(left, right):
            r, g, b = pixels[row + x * 3], pixels[row + x * 3 + 1], pixels[row + x * 3 + 2]
            if max(r, g, b) > 120:
                count += 1
    return count


class Instance:
    """One user's program: its folders, its process, its request socket."""

    def __init__(self, program, root, name):
        self.program = program
        self.name = name
        self.root = os.path.join(root, name)
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "run")
        os.makedirs(os.path.join(self.home, ".config", SOFTWARE))
        os.makedirs(self.runtime, mode=0o700)
        self.env = dict(os.environ)
        self.env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_RUNTIME_DIR": self.runtime,
            "SDL_FRAMEBUFFER_ACCELERATION": "0",
            "LANG": "en_US.UTF-8",
        })
        self.env.pop("LC_ALL", None)
        self.env.pop("LC_MESSAGES", None)
        self.keyboard = os.path.join(self.root, "virtual-keyboard")
        self.process = None

    @property
    def data_folder(self):
        return os.path.join(self.home, ".local", "share", f"{SOFTWARE} Files")

    @property
    def settings_file(self):
        return os.path.join(self.home, ".config", SOFTWARE, "settings.ini")

    def start(self, *args):
        # What the program prints (sanitizer reports included) is kept beside the screenshots.
        os.makedirs(SHOTS, exist_ok=True)
        with open(os.path.join(SHOTS, f"{self.name}-stderr.log"), "a") as log:
            self.process = subprocess.Popen([self.program, *args], env=self.env, stdout=subprocess.DEVNULL, stderr=log)
        return self.process

    def second_start(self):
        return run(self.program, env=self.env, timeout=10)

    def request(self, line):
        path = os.path.join(self.runtime, f"{SOFTWARE}.sock")
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(3)
            s.connect(path)
            s.sendall((line + "\n").encode())
            return s.recv(64).decode().strip()

    def main_window(self, visible=True):
        windows = Screen.windows(SOFTWARE, visible_only=visible)
        return windows[0] if windows else None

    def wait_exit(self, timeout=5):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def keyboard_state(self):
        try:
            with open(os.path.join(self.keyboard, "state.json")) as f:
                return f.read()
        except OSError:
            return ""

    def set_setting(self, name, value):
        lines = []
        if os.path.exists(self.settings_file):
            with open(self.settings_file) as f:
                lines = [l.rstrip("\n") for l in f if not l.startswith(name + "=")]
        if "[Settings]" not in lines:
            lines.insert(0, "[Settings]")
        lines.append(f"{name}={value}")
        with open(self.settings_file, "w") as f:
            f.write("\n".join(lines) + "\n")

    def setting(self, name):
        if not os.path.exists(self.settings_file):
            return None
        with open(self.settings_file) as f:
            for line in f:
                if line.startswith(name + "="):
                    return line.strip().split("=", 1)[1]
        return None


def window_origin(window):
    """The window's top-left corner once it stopped moving (a new window is centred after it appears)."""
    last = None
    for _ in range(40):
        x, y, _, _ = Screen.geometry(window)
        if (x, y) == last:
            return x, y
        last = (x, y)
        time.sleep(0.1)
    return last


def tray_items():
    out = run("gdbus", "call", "--session", "--dest", "org.kde.StatusNotifierWatcher", "--object-path",
              "/StatusNotifierWatcher", "--method", "org.freedesktop.DBus.Properties.Get",
              "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems").stdout
    return re.findall(r"'([^']+)'", out)


def scenario_connection_and_language(program, root):
    print("first start without a keyboard, plug, language, unplug, exit request")
    app = Instance(program, root, "connection")
    os.makedirs(app.keyboard)
    open(os.path.join(app.keyboard, "unplugged"), "w").close()
    app.start(f"--virtual-keyboard={app.keyboard}")
    try:
        window = wait_for(app.main_window)
        if not check(window, "the main window appears"):
            return
        origin = window_origin(window)

        databases = wait_for(lambda: glob.glob(os.path.join(app.data_folder, "db", "*_data_v1.db")))
        if check(databases, "the first start creates the keyboard's database"):
            def read_database():
                try:
                    with sqlite3.connect(databases[0]) as db:
                        tables = {row[0] for row in db.execute("select name from sqlite_master where type='table'")}
                        profiles = db.execute("select count(*) from t_profile_data").fetchone()[0]
                    return tables, profiles
                except sqlite3.Error:
                    return set(), 0
            # The profiles follow the schema a moment later.
            wait_for(lambda: read_database()[1] >= 3)
            tables, profiles = read_database()
            check({"t_profile_data", "t_key_macro_data", "t_macro_data", "t_light_data"} <= tables,
                  f"the schema's tables are there ({len(tables)} tables)")
            check(profiles == 3, f"three default profiles ({profiles})")

        # Without a keyboard: the state line shows its text and the tab strip is hidden.
        def settled_home():
            image = Screen.shot(None)
            line = bright_pixels(image, origin, STATE_LINE)
            return image if line > 30 and bright_pixels(image, origin, TAB_STRIP) == 0 else None
        image = wait_for(settled_home)
        check(image, "the home page shows the no-keyboard line")
        time.sleep(0.3)
        image = Screen.shot("1-no-keyboard")
        home_tabs = crop_digest(image, origin, TAB_STRIP)
        home_line = crop_digest(image, origin, STATE_LINE)
        check(bright_pixels(image, origin, TAB_STRIP) == 0, "no tab text while no keyboard is present")

        check(app.request("virtual plug") == "ok", "the socket takes 'virtual plug'")
        plugged = wait_for(lambda: '"plugged": true' in app.keyboard_state())
        check(plugged, "the virtual keyboard is plugged in")
        tabs_shown = wait_for(lambda: bright_pixels(Screen.shot(None), origin, TAB_STRIP) > 100)
        check(tabs_shown, "plugging the keyboard shows the tab strip")
        time.sleep(0.3)
        image = Screen.shot("2-keyboard-connected")
        english_tabs = crop_digest(image, origin, TAB_STRIP)
        check(english_tabs != home_tabs, "the tab strip differs from the no-keyboard view")

        app.set_setting("LCID", "1049")
        check(app.request("message 2022 0 0") == "ok", "the socket takes message 2022")
        changed = wait_for(lambda: crop_digest(Screen.shot(None), origin, TAB_STRIP) not in (english_tabs, home_tabs))
        check(changed, "message 2022 after changing LCID changes the tab texts")
        Screen.shot("3-language-1049")
        app.set_setting("LCID", "1033")
        app.request("message 2022 0 0")
        back = wait_for(lambda: crop_digest(Screen.shot(None), origin, TAB_STRIP) == english_tabs)
        check(back, "switching back to 1033 shows the English tab texts again")

        check(app.request("virtual unplug") == "ok", "the socket takes 'virtual unplug'")
        check(wait_for(lambda: '"plugged": false' in app.keyboard_state()), "the virtual keyboard is unplugged")
        gone = wait_for(lambda: crop_digest(Screen.shot(None), origin, TAB_STRIP) == home_tabs)
        check(gone, "unplugging takes the tab strip away")
        time.sleep(0.3)
        image = Screen.shot("4-unplugged")
        check(crop_digest(image, origin, STATE_LINE) == home_line, "the no-keyboard line is back")

        check(app.request("message 1092 0 4") == "ok", "a key action reaches the window")
        check(app.request("message 1691 0 609") == "ok", "the socket takes message 1691 with 609")
        time.sleep(0.5)
        check(app.process.poll() is None, "message 1691 with 609 is ignored")
        app.request("message 1691 0 610")
        check(app.wait_exit() == 0, "message 1691 with 610 ends the program with code 0")
    finally:
        app.stop()


def scenario_close_choice_and_tray(program, root):
    print("close choice, tray item, second start, tray activate and exit")
    app = Instance(program, root, "tray")
    app.start(f"--virtual-keyboard={app.keyboard}")
    try:
        window = wait_for(app.main_window)
        if not check(window, "the main window appears"):
            return
        x, y = window_origin(window)
        check(wait_for(lambda: len(tray_items()) == 1), "the tray item is registered")
        wait_for(lambda: '"plugged": true' in app.keyboard_state())
        time.sleep(0.5)
        Screen.shot("5-before-close")

        # A press on the window's background drags the window.
        run("xdotool", "mousemove", "--sync", str(x + 480), str(y + 25))
        run("xdotool", "mousedown", "1")
        run("xdotool", "mousemove", "--sync", str(x + 530), str(y + 55))
        run("xdotool", "mousemove", "--sync", str(x + 540), str(y + 65))
        run("xdotool", "mouseup", "1")
        moved = wait_for(lambda: window_origin(window) == (x + 60, y + 40), timeout=3)
        check(moved, "dragging the background moves the window")
        x, y = window_origin(window)

        Screen.click(x + WIDTH - 35, y + 35)  # close button
        dialog = wait_for(lambda: Screen.windows("CloseWindowTipDlg"))
        if not check(dialog, "the close button with exit_mode 0 opens the close-choice dialog"):
            return
        time.sleep(0.3)
        Screen.shot("6-close-choice")
        dx, dy, dw, dh = Screen.geometry(dialog[0])
        Screen.click(dx + dw - 70, dy + dh - 35)  # confirm; hiding is preselected
        check(wait_for(lambda: app.main_window() is None), "choosing to hide hides the main window")
        check(app.setting("exit_mode") == "1", "the choice is stored as exit_mode 1")
        time.sleep(0.3)
        check(app.process.poll() is None, "the program keeps running")
        check(len(tray_items()) == 1, "its tray item stays")
        Screen.shot("7-hidden-in-tray")

        second = app.second_start()
        check(second.returncode == 0, "a second start ends with code 0")
        check(wait_for(app.main_window), "a second start brings the window back")
        Screen.shot("8-brought-back")

        Screen.click(x + WIDTH - 35, y + 35)  # exit_mode 1: hides at once
        check(wait_for(lambda: app.main_window() is None), "with exit_mode 1 the close button hides at once")
        item = tray_items()[0]
        run("gdbus", "call", "--session", "--dest", item, "--object-path", "/StatusNotifierItem", "--method",
            "org.kde.StatusNotifierItem.Activate", "0", "0")
        check(wait_for(app.main_window), "a click on the tray item brings the window back")

        run("gdbus", "call", "--session", "--dest", item, "--object-path", "/MenuBar", "--method",
            "com.canonical.dbusmenu.Event", "100", "clicked", "<0>", "0")
        check(app.wait_exit() == 0, "the tray menu's exit ends the program with code 0")
        check(wait_for(lambda: not tray_items()), "the tray item is gone")
    finally:
        app.stop()


def scenario_without_tray_host(program, root):
    print("no session bus: hiding to the tray minimises instead")
    app = Instance(program, root, "notray")
    app.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    app.set_setting("exit_mode", "1")
    app.start(f"--virtual-keyboard={app.keyboard}")
    try:
        window = wait_for(app.main_window)
        if not check(window, "the main window appears"):
            return
        x, y = window_origin(window)
        Screen.click(x + WIDTH - 35, y + 35)  # close button, exit_mode 1
        time.sleep(0.5)
        # Without a window manager a minimised window stays on screen; what matters is that it
        # was not hidden away with no tray item to bring it back.
        check(app.main_window() is not None, "the window is not hidden when no tray host can show an item")
        check(app.process.poll() is None, "the program keeps running")
        app.request("message 1691 0 610")
        check(app.wait_exit() == 0, "the exit request ends it with code 0")
    finally:
        app.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--tray-host", required=True)
    options = parser.parse_args()
    for tool in ("xdotool", "import", "convert", "gdbus"):
        if not shutil.which(tool):
            print(f"missing tool: {tool}")
            return 1

    root = tempfile.mkdtemp(prefix="tessarin-e2e-")
    host = subprocess.Popen([options.tray_host], stdout=subprocess.PIPE, text=True)
    try:
        if host.stdout.readline().strip() != "ready":
            print("the tray host did not start")
            return 1
        started = time.monotonic()
        scenario_connection_and_language(options.program, root)
        scenario_close_choice_and_tray(options.program, root)
        scenario_without_tray_host(options.program, root)
        print(f"took {time.monotonic() - started:.1f} s; screenshots in {SHOTS}")
    finally:
        host.kill()
        host.wait()
        shutil.rmtree(root, ignore_errors=True)
    print(f"{results['passed']} passed, {results['failed']} failed")
    return 0 if results["failed"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
