#!/usr/bin/env python3
"""Shared helpers of the end-to-end scripts: checks with a running tally, waiting, the X screen
(windows by title, screenshots, pixels, clicks), and one user's program instance with its own HOME,
XDG folders, request socket and virtual keyboard. Every script imports what it needs:

    from e2e_support import Instance, Screen, check, wait_for, window_origin, summary

Screenshots go to $TESSARIN_E2E_SHOTS (default /tmp/tessarin-e2e).
"""

import argparse
import contextlib
import glob
import hashlib
import json
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import tempfile
import time

SOFTWARE = "Tessarin"
WIDTH, HEIGHT = 1280, 720  # the main window
SHOTS = os.environ.get("TESSARIN_E2E_SHOTS", "/tmp/tessarin-e2e")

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
    def click_at(origin, point):
        """Clicks `point` of the window whose top left is `origin`, first moving the pointer off it
        (xdotool's --sync waits for the pointer to move: it must not be there already)."""
        x, y = origin[0] + point[0], origin[1] + point[1]
        run("xdotool", "mousemove", str(x + 3), str(y + 3))
        Screen.click(x, y)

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
            "LANG": "en_US.UTF-8",
        })
        self.env.pop("LC_ALL", None)
        self.env.pop("LC_MESSAGES", None)
        # The runs are X sessions (Xvfb) even when started from a Wayland desktop; the Wayland
        # run puts its own session in.
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("XDG_SESSION_TYPE", None)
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

    def start_shown(self, *args):
        """Starts the program and waits for its main window; returns it, or None (a failed check)."""
        self.start(*args)
        window = wait_for(self.main_window)
        check(window, "the main window appears")
        return window

    def start_plugged(self, *args):
        """Starts the program on its virtual keyboard and waits for its main window, then for the
        keyboard to be plugged; returns the window, or None (a failed check) when none appears."""
        os.makedirs(self.keyboard, exist_ok=True)
        window = self.start_shown(f"--virtual-keyboard={self.keyboard}", *args)
        if window:
            wait_for(lambda: keyboard_json(self).get("plugged"), timeout=10)
        return window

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
        return self.keyboard_file("state.json")

    def keyboard_file(self, name):
        """A file of the virtual keyboard's folder ("" while it is not written)."""
        try:
            with open(os.path.join(self.keyboard, name)) as f:
                return f.read()
        except OSError:
            return ""

    def keyboard_reports(self):
        """The reports the virtual keyboard received, a line each: time (monotonic seconds) and
        the decoded report."""
        return self.keyboard_file("reports.log").splitlines()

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




def program_copy(program, folder, config=None, layouts=None):
    """A program folder of a test's own at `folder`: the program itself (the folder of the running
    executable is its program folder), links to the build's shipped folders, and config.xml and
    the layout files passed through `config(text)` and `layouts(name, text)` when given. A test
    points the program at its own services this way; nothing a user runs can be redirected.
    Returns the copy's program path."""
    source = os.path.dirname(os.path.abspath(program))
    os.makedirs(folder)
    target = os.path.join(folder, os.path.basename(program))
    try:
        os.link(program, target)
    except OSError:
        shutil.copy2(program, target)
    for name in os.listdir(source):
        path = os.path.join(source, name)
        if name in ("config.xml", "layouts") or name == os.path.basename(program):
            continue
        if name.endswith(".so") or name in ("language", "skins", "icon", "logo", "font", "keyboard",
                                            "tessarin-upgrade"):
            os.symlink(path, os.path.join(folder, name))
    with open(os.path.join(source, "config.xml"), encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(folder, "config.xml"), "w", encoding="utf-8") as f:
        f.write(config(text) if config else text)
    os.makedirs(os.path.join(folder, "layouts"))
    for name in os.listdir(os.path.join(source, "layouts")):
        with open(os.path.join(source, "layouts", name), encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(folder, "layouts", name), "w", encoding="utf-8") as f:
            f.write(layouts(name, text) if layouts else text)
    return target


def summary():
    """Prints the tally; returns the exit code of the script."""
    print(f"{results['passed']} passed, {results['failed']} failed")
    return 0 if results["failed"] == 0 else 1


SKIPPED = 77  # ctest's code for a skipped run


def e2e_main(name, scenarios, tools=("xdotool", "import", "convert"), options=()):
    """The whole of a script's main(): reads --program and the further required options named in
    `options`, checks that `tools` are on PATH, then runs scenarios(args, root) with a fresh folder it
    removes afterwards. scenarios may return why part of the run was skipped; when all that ran
    passed, the script then ends as skipped. Returns the script's exit code."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    for option in options:
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    if not require_tools(*tools):
        return 1
    root = tempfile.mkdtemp(prefix=f"tessarin-e2e-{name}-")
    started = time.monotonic()
    try:
        skipped = scenarios(args, root)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f"took {time.monotonic() - started:.1f} s; screenshots in {SHOTS}")
    status = summary()
    if status == 0 and skipped:
        print(f"SKIPPED: {skipped}")
        return SKIPPED
    return status


def require_tools(*tools):
    """True when every tool is on PATH; prints the first one missing."""
    for tool in tools:
        if not shutil.which(tool):
            print(f"missing tool: {tool}")
            return False
    return True


def database_path(instance):
    """The keyboard's database of an instance, once the first start has made it."""
    found = glob.glob(os.path.join(instance.data_folder, "db", "*_data_v1.db"))
    return found[0] if found else None


def rows_of(path, sql, *args):
    """Rows of `sql` in the database file at `path` (an empty list while it does not exist)."""
    if not path or not os.path.exists(path):
        return []
    try:
        with sqlite3.connect(path) as db:
            return db.execute(sql, args).fetchall()
    except sqlite3.Error:
        return []


def query(instance, sql, *args):
    """Rows of `sql` in the instance's database (an empty list while it does not exist yet)."""
    return rows_of(database_path(instance), sql, *args)


def execute(instance, sql, *args):
    """Changes the instance's database behind the program's back, as another writer would."""
    with sqlite3.connect(database_path(instance)) as db:
        db.execute(sql, args)


def first_window(title):
    """The first window titled `title`, or None."""
    windows = Screen.windows(title)
    return windows[0] if windows else None


def answer_box(name, button):
    """Waits for the program's message box, keeps a screenshot named `name`, presses `button` (box
    coordinates). True when the box came and went."""
    box = wait_for(lambda: first_window("MessageBox"), timeout=20)
    if not box:
        return False
    time.sleep(0.3)
    Screen.shot(name)
    x, y, _, _ = Screen.geometry(box)
    Screen.click(x + button[0], y + button[1])
    return bool(wait_for(lambda: first_window("MessageBox") is None, timeout=10))


@contextlib.contextmanager
def ending(process):
    """Kills `process` and waits for it when the block ends, however it ends."""
    try:
        yield process
    finally:
        process.kill()
        process.wait()


def stop_processes(processes):
    """Ends `processes` in the reverse order of their start: asked first, killed after 5 s."""
    for process in reversed(processes):
        if process.poll() is None:
            process.terminate()
    for process in reversed(processes):
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(5)


OPENGL_LIBRARY = re.compile(r"/lib(GL|GLX|GLX_\w+|EGL|EGL_\w+|GLdispatch|LLVM)[-.]\S*\.so")


def opengl_libraries(pid):
    """The OpenGL libraries (libGL, libGLX, libEGL, Mesa's libLLVM) mapped into process `pid`."""
    with open(f"/proc/{pid}/maps") as f:
        return sorted({line.split()[-1] for line in f if OPENGL_LIBRARY.search(line)})


def keyboard_json(instance):
    """The virtual keyboard's state.json as a dict ({} while it is not written)."""
    try:
        return json.loads(instance.keyboard_state())
    except ValueError:
        return {}


def select_profile_after(instance, start_seconds, slot):
    """Milliseconds from `start_seconds` (monotonic) to the first SelectProfile of `slot` after it,
    or None."""
    for line in instance.keyboard_reports():
        fields = line.split(" ", 2)
        if len(fields) == 3 and float(fields[0]) >= start_seconds and fields[2] == f"SelectProfile slot {slot}":
            return (float(fields[0]) - start_seconds) * 1000
    return None
