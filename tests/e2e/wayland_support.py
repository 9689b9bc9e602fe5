#!/usr/bin/env python3
"""A Wayland desktop of the test's own, for the Wayland end-to-end run and benchmark: sway's
headless backend (run as an ordinary user: sway refuses root, and CI runs as root), its XWayland,
a private session bus, PipeWire and WirePlumber, the desktop portal with its wlroots backend
(xdg-desktop-portal-wlr), whose output chooser is a script of ours that records each question
and answers with what the test wants (the headless output, or nothing: "cancel").

Each part is started by the test and ended with it; nothing is shared with other runs on the
machine (the folders are the session's own, the X display and Wayland socket are chosen free).

    session = WaylandSession()
    if not session.start():
        print(f"skipped: {session.why}")
    ... session.program_env(instance.env) ... session.swaymsg("[app_id=x] focus") ...
    session.stop()

Run as a program, this file is the Wayland relay the session puts between the portal backend
and sway (see DmabufAnnouncer).
"""

import fcntl
import glob
import json
import os
import pwd
import queue
import re
import selectors
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

from e2e_support import stop_processes

SESSION_USER = "tessarin-session"
PORTAL = "/usr/libexec/xdg-desktop-portal"
PORTAL_WLR = "/usr/libexec/xdg-desktop-portal-wlr"
OUTPUT = "HEADLESS-1"
WIDTH, HEIGHT = 1920, 1080
MONITOR = 1  # the portal's source type of a whole output


def wait_until(predicate, timeout, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def tail(path, lines=6):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return " | ".join(l.strip() for l in f.readlines()[-lines:] if l.strip()) or "(empty log)"
    except OSError:
        return "(no log)"


def session_user():
    """(uid, gid) sway runs as: ours when we are not root; as root an ordinary system user made
    once on this machine (under a lock: another run may be making it at the same moment)."""
    if os.getuid() != 0:
        return os.getuid(), os.getgid()
    with open(os.path.join(tempfile.gettempdir(), "tessarin-session-user.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            entry = pwd.getpwnam(SESSION_USER)
        except KeyError:
            if not shutil.which("useradd"):
                return None
            made = subprocess.run(["useradd", "--system", "--user-group", "--no-create-home",
                                   "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin",
                                   SESSION_USER], capture_output=True, text=True)
            if made.returncode != 0 and "already exists" not in made.stderr:
                return None
            entry = pwd.getpwnam(SESSION_USER)
    return entry.pw_uid, entry.pw_gid


class WaylandSession:
    """sway, XWayland, a session bus, PipeWire, WirePlumber and the desktop portal."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="tessarin-wayland-")
        os.chmod(self.folder, 0o755)  # sway's user reads its configuration here
        self.runtime = os.path.join(self.folder, "run")
        self.home = os.path.join(self.folder, "home")
        self.processes = []
        self.why = ""
        self.wayland = None  # the compositor's socket (absolute path)
        self.display = None  # XWayland's DISPLAY
        self.bus = f"unix:path={os.path.join(self.folder, 'bus')}"
        self.swaysock = None
        self.relay = None
        self.chooser_log = os.path.join(self.folder, "chooser.log")
        self.chooser_answer = os.path.join(self.folder, "chooser.answer")

    # --- the parts ----------------------------------------------------------------------------

    def start(self):
        """True when every part runs; otherwise self.why says which did not."""
        missing = [tool for tool in ("sway", "swaymsg", "dbus-daemon", "pipewire", "wireplumber",
                                     "setpriv", "xhost") if not shutil.which(tool)]
        missing += [path for path in (PORTAL, PORTAL_WLR) if not os.access(path, os.X_OK)]
        if missing:
            self.why = "not installed: " + ", ".join(missing)
            return False
        user = session_user()
        if not user:
            self.why = f"no ordinary user to run sway as ({SESSION_USER} could not be made)"
            return False
        return (self._start_sway(*user) and self._start_relay() and self._start_bus()
                and self._start_pipewire() and self._start_portal())

    def _spawn(self, name, args, env, user=None):
        log = open(os.path.join(self.folder, f"{name}.log"), "w")
        prefix = []
        if user and os.getuid() == 0:
            prefix = ["setpriv", f"--reuid={user[0]}", f"--regid={user[1]}", "--clear-groups"]
        process = subprocess.Popen(prefix + args, env=env, stdout=log, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, cwd=self.folder)
        self.processes.append((name, process))
        return process


    def _alive(self, name):
        return all(p.poll() is None for n, p in self.processes if n == name)

    def _start_sway(self, uid, gid):
        os.makedirs(self.runtime, mode=0o700)
        os.makedirs(self.home, mode=0o700)
        for path in (self.runtime, self.home):
            os.chown(path, uid, gid)
        config = os.path.join(self.folder, "sway.conf")
        with open(config, "w") as f:
            f.write(f"output {OUTPUT} resolution {WIDTH}x{HEIGHT} position 0 0 bg #202020 solid_color\n"
                    "default_border none\n"
                    "default_floating_border none\n"
                    "focus_on_window_activation focus\n"
                    "xwayland force\n")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
               "XDG_RUNTIME_DIR": self.runtime, "WLR_BACKENDS": "headless",
               "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        self._spawn("sway", ["sway", "-c", config], env, user=(uid, gid))
        sockets = wait_until(lambda: (glob.glob(os.path.join(self.runtime, "wayland-[0-9]")) and
                                      glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock")))
                             or not self._alive("sway"), 15)
        if not self._alive("sway") or not sockets:
            self.why = f"sway did not start: {tail(os.path.join(self.folder, 'sway.log'))}"
            return False
        self.wayland = sorted(glob.glob(os.path.join(self.runtime, "wayland-[0-9]")))[0]
        self.swaysock = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))[0]
        # XWayland lets only its own user in; the program (root in CI) is let in by name.
        note = os.path.join(self.runtime, "xwayland")
        script = os.path.join(self.folder, "let-in.sh")
        with open(script, "w") as f:
            f.write(f"#!/bin/sh\nxhost +si:localuser:{pwd.getpwuid(os.getuid()).pw_name} >/dev/null 2>&1\n"
                    f"echo \"$DISPLAY\" > '{note}'\n")
        os.chmod(script, 0o755)
        self.swaymsg("exec", script)
        self.display = wait_until(lambda: self._read(note), 10)
        if not self.display:
            self.why = f"sway's XWayland did not start: {tail(os.path.join(self.folder, 'sway.log'))}"
            return False
        return True

    @staticmethod
    def _read(path):
        try:
            with open(path) as f:
                return f.read().strip()
        except OSError:
            return ""

    def base_env(self):
        """The environment of the session's services and of programs run in it."""
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "PULSE_SERVER"):
            env.pop(name, None)
        env.update({"XDG_RUNTIME_DIR": self.runtime, "HOME": self.home,
                    "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
                    "XDG_DATA_HOME": os.path.join(self.folder, "data"),
                    "XDG_CURRENT_DESKTOP": "sway", "XDG_SESSION_TYPE": "wayland",
                    "DBUS_SESSION_BUS_ADDRESS": self.bus, "WAYLAND_DISPLAY": self.wayland,
                    "DISPLAY": self.display, "SWAYSOCK": self.swaysock})
        return env

    def _start_relay(self):
        """The Wayland relay the portal's wlroots backend reaches sway through (DmabufAnnouncer)."""
        self.relay = os.path.join(self.folder, "relay-wayland")
        self._spawn("relay", [sys.executable, os.path.abspath(__file__), "--relay", self.relay,
                              self.wayland], self.base_env())
        if not wait_until(lambda: os.path.exists(self.relay), 5):
            self.why = f"the Wayland relay did not start: {tail(os.path.join(self.folder, 'relay.log'))}"
            return False
        return True

    def _start_bus(self):
        # The bus starts the portal's wlroots backend when the portal first needs it, as on a
        # desktop, and again after it went away; the backend reaches sway through the relay.
        env = self.base_env()
        env["WAYLAND_DISPLAY"] = self.relay
        self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                             f"--address={self.bus}"], env)
        if not wait_until(lambda: self._bus_has("org.freedesktop.DBus"), 10):
            self.why = f"no session bus: {tail(os.path.join(self.folder, 'dbus.log'))}"
            return False
        return True

    def _bus_has(self, name):
        out = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                              "--object-path", "/org/freedesktop/DBus", "--method",
                              "org.freedesktop.DBus.NameHasOwner", name],
                             env=self.base_env(), capture_output=True, text=True, timeout=5)
        return "true" in out.stdout

    def _start_pipewire(self):
        env = self.base_env()
        self._spawn("pipewire", ["pipewire"], env)
        if not wait_until(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0"))
                          or not self._alive("pipewire"), 10) or not self._alive("pipewire"):
            self.why = f"PipeWire did not start: {tail(os.path.join(self.folder, 'pipewire.log'))}"
            return False
        self._spawn("wireplumber", ["wireplumber"], env)
        time.sleep(0.3)
        if not self._alive("wireplumber"):
            self.why = f"WirePlumber did not start: {tail(os.path.join(self.folder, 'wireplumber.log'))}"
            return False
        return True

    def _start_portal(self):
        # The backend's chooser: a script that notes each question and answers from a file.
        chooser = os.path.join(self.folder, "chooser.sh")
        with open(chooser, "w") as f:
            f.write(f"#!/bin/sh\ncat > /dev/null\necho asked >> '{self.chooser_log}'\n"
                    f"cat '{self.chooser_answer}'\n")
        os.chmod(chooser, 0o755)
        self.answer(OUTPUT)
        config = os.path.join(self.folder, "config", "xdg-desktop-portal-wlr", "config")
        os.makedirs(os.path.dirname(config))
        with open(config, "w") as f:
            f.write(f"[screencast]\nchooser_type=dmenu\nchooser_cmd={chooser}\nmax_fps=30\n")
        # The bus starts the portal on the first call, and the portal its backend. The portal
        # asks the backend which sources it casts once, when it starts; a backend slow to come
        # up (a busy machine) leaves it saying "none" for good, so such a portal is started anew.
        for _ in range(2):
            if wait_until(lambda: self.portal_sources() & MONITOR, 20, step=0.2):
                return True
            self._end_bus_service("org.freedesktop.portal.Desktop")
        self.why = f"the desktop portal offers no monitor to cast: {tail(os.path.join(self.folder, 'dbus.log'))}"
        return False

    # --- what the test does with it -----------------------------------------------------------

    def stop_backend(self):
        """Ends the portal's wlroots backend, as a crash or an update would: the screen casts it
        serves end with it. The bus starts it again when the portal next needs it."""
        return self._end_bus_service("org.freedesktop.impl.portal.desktop.wlr")

    def _end_bus_service(self, name):
        """Kills the process that owns `name` on the session bus; True once the name is free."""
        out = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                              "--object-path", "/org/freedesktop/DBus", "--method",
                              "org.freedesktop.DBus.GetConnectionUnixProcessID", name],
                             env=self.base_env(), capture_output=True, text=True, timeout=5)
        digits = re.search(r"uint32 (\d+)", out.stdout)
        if not digits:
            return False
        os.kill(int(digits.group(1)), signal.SIGKILL)
        return wait_until(lambda: not self._bus_has(name), 5)

    def _screencast_property(self, name):
        out = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                              "--object-path", "/org/freedesktop/portal/desktop", "--method",
                              "org.freedesktop.DBus.Properties.Get", "org.freedesktop.portal.ScreenCast",
                              name], env=self.base_env(), capture_output=True, text=True, timeout=30)
        value = re.search(r"uint32 (\d+)", out.stdout)
        return int(value.group(1)) if out.returncode == 0 and value else 0

    def portal_version(self):
        return self._screencast_property("version")

    def portal_sources(self):
        """The kinds of source the portal casts (bit 1: a monitor); 0 while it knows none."""
        return self._screencast_property("AvailableSourceTypes")

    def answer(self, output):
        """What the output chooser answers from now on: an output's name, or "" to cancel."""
        with open(self.chooser_answer, "w") as f:
            f.write(output + ("\n" if output else ""))

    def questions(self):
        """How many times the portal asked which output to share."""
        try:
            with open(self.chooser_log) as f:
                return len(f.read().split())
        except OSError:
            return 0

    def video_nodes(self):
        """The names of PipeWire's video nodes: a screen cast's source and its reader."""
        out = subprocess.run(["pw-dump"], env=self.base_env(), capture_output=True, text=True, timeout=10)
        try:
            objects = json.loads(out.stdout)
        except ValueError:
            return None
        props = [((o.get("info") or {}).get("props") or {}) for o in objects
                 if o.get("type") == "PipeWire:Interface:Node"]
        return [p.get("node.name", "?") for p in props if "Video" in p.get("media.class", "")]

    def swaymsg(self, *words):
        return subprocess.run(["swaymsg", "-s", self.swaysock, *words], capture_output=True,
                              text=True, timeout=10)

    def program_env(self, env):
        """`env` (an Instance's) made to run in this session."""
        session = self.base_env()
        env = dict(env)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "DISPLAY", "SWAYSOCK",
                     "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE"):
            env[name] = session[name]
        env.pop("XAUTHORITY", None)
        return env

    def log(self, name):
        return os.path.join(self.folder, f"{name}.log")

    def stop(self):
        if self.relay and self._alive("dbus"):
            self.stop_backend()  # the bus started it: it is not among ours
        stop_processes([process for _, process in self.processes])
        self.processes = []
        shutil.rmtree(self.folder, ignore_errors=True)


class ColourWindow:
    """A native Wayland window of one colour with an app id (tests/e2e/WaylandColourWindow.cpp).
    `activations` holds the monotonic moments at which the compositor made it the focused window,
    as the window heard them."""

    def __init__(self, program, env, app_id, colour, fullscreen=False):
        self.process = subprocess.Popen([program, app_id, colour] + (["--fullscreen"] if fullscreen else []),
                                        env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        self.app_id = app_id
        self.activations = []
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.ready = self._read_line(10) == "ready"

    def _read(self):
        for line in self.process.stdout:
            words = line.split()
            if len(words) == 2 and words[0] == "activated":
                self.activations.append(float(words[1]))
            else:
                self.lines.put(line.strip())

    def _read_line(self, timeout):
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            return None

    def activated_after(self, seconds):
        """The first moment after `seconds` (monotonic) at which the window was made the focused
        one, or None."""
        return next((t for t in self.activations if t >= seconds), None)

    def paint(self, colour):
        """Repaints the window; True once the compositor has shown the new colour."""
        self.process.stdin.write(colour + "\n")
        self.process.stdin.flush()
        return self._read_line(10) == "painted"

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)


# --- the relay ------------------------------------------------------------------------------------

class DmabufAnnouncer:
    """A Wayland relay between xdg-desktop-portal-wlr and sway that passes every message through
    unchanged but for one addition: with each screen-copy frame's buffer announcement it also
    announces a DMA-BUF format (zwlr_screencopy_frame_v1.linux_dmabuf) before buffer_done.

    Why: xdg-desktop-portal-wlr 0.7 (Debian 12) refuses to cast when the compositor offers no
    DMA-BUF format, and sway offers none without a GPU (its software renderer copies into shared
    memory only). The portal then still offers shared-memory buffers to PipeWire beside the
    DMA-BUF ones, and the program asks for shared memory only, so the announced format is never
    used: every picture travels through shared memory, as it would on a machine without a GPU
    under a newer portal backend."""

    DRM_FORMAT_XRGB8888 = 0x34325258

    def __init__(self, client, upstream):
        self.client, self.upstream = client, upstream
        self.registries, self.managers, self.frames = set(), set(), {}

    def _from_client(self, obj, opcode, message):
        size = len(message)
        if obj == 1 and opcode == 1:  # wl_display.get_registry(new_id)
            self.registries.add(struct.unpack_from("=I", message, 8)[0])
        elif obj in self.registries and opcode == 0:  # wl_registry.bind(name, interface, version, id)
            length = struct.unpack_from("=I", message, 12)[0]
            if bytes(message[16:16 + length - 1]) == b"zwlr_screencopy_manager_v1":
                self.managers.add(struct.unpack_from("=I", message, size - 4)[0])
        elif obj in self.managers and opcode in (0, 1):  # capture_output(_region)(new_id frame, …)
            self.frames[struct.unpack_from("=I", message, 8)[0]] = None

    def _from_server(self, obj, opcode, message):
        """Returns what goes to the client in place of `message`."""
        if obj == 1 and opcode == 1:  # wl_display.delete_id: the id may be reused for anything
            self.frames.pop(struct.unpack_from("=I", message, 8)[0], None)
        elif obj in self.frames and opcode == 0 and len(message) >= 24:  # buffer(format, w, h, stride)
            self.frames[obj] = struct.unpack_from("=II", message, 12)
        elif obj in self.frames and opcode == 6 and self.frames[obj]:  # buffer_done
            width, height = self.frames[obj]
            announce = struct.pack("=IIIII", obj, (20 << 16) | 5, self.DRM_FORMAT_XRGB8888, width, height)
            return announce + bytes(message)
        return bytes(message)

    def run(self):
        pending = {self.client: b"", self.upstream: b""}
        held = {self.client: [], self.upstream: []}  # descriptors waiting for their bytes
        other = {self.client: self.upstream, self.upstream: self.client}
        selector = selectors.DefaultSelector()
        for end in (self.client, self.upstream):
            selector.register(end, selectors.EVENT_READ)
        while True:
            for key, _ in selector.select():
                source = key.fileobj
                try:
                    data, fds, _, _ = socket.recv_fds(source, 65536, 28)
                except OSError:
                    return
                if not data:
                    return
                buffer = pending[source] + data
                out, position = bytearray(), 0
                while len(buffer) - position >= 8:
                    obj, word = struct.unpack_from("=II", buffer, position)
                    size, opcode = word >> 16, word & 0xFFFF
                    if size < 8 or len(buffer) - position < size:
                        break
                    message = buffer[position:position + size]
                    if source is self.client:
                        self._from_client(obj, opcode, message)
                        out += message
                    else:
                        out += self._from_server(obj, opcode, message)
                    position += size
                pending[source] = buffer[position:]
                held[source] += fds
                if not out:
                    continue  # descriptors go with the next bytes (never after their message)
                if held[source]:
                    socket.send_fds(other[source], [bytes(out)], held[source])
                    for fd in held[source]:
                        os.close(fd)
                    held[source] = []
                else:
                    other[source].sendall(out)


def serve_relay(listen_path, upstream_path):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(listen_path)
    server.listen(8)
    while True:
        client, _ = server.accept()
        upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        upstream.connect(upstream_path)
        threading.Thread(target=DmabufAnnouncer(client, upstream).run, daemon=True).start()


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--relay":
        serve_relay(sys.argv[2], sys.argv[3])
