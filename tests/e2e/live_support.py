#!/usr/bin/env python3
"""Helpers of the live-lighting end-to-end run and benchmark: a private PulseAudio daemon with two
null outputs for one program instance, the live frames the virtual keyboard received (read from its
reports.log with their times), the shipped layout's keys, and plain coloured test windows.
"""

import array
import math
import os
import re
import subprocess
import threading
import time

from e2e_support import stop_processes

SOURCE = os.path.dirname(os.path.abspath(__file__))
LAYOUT = os.path.join(SOURCE, "..", "..", "data", "layouts", "QL-300.xml")
LED_POSITIONS = 108  # a live frame carries LED positions 0 to 107


class SoundServer:
    """A PulseAudio daemon in the instance's runtime folder, where the program looks for it, with
    the null outputs "one" (the default) and "two"."""

    def __init__(self, instance):
        self.env = dict(instance.env)
        self.folder = instance.root
        self.log = os.path.join(instance.root, "pulseaudio.log")
        self.process = None
        self.played = 0

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True,
                              timeout=10)

    def start(self):
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             f"--log-target=file:{self.log}",
             "-L", "module-native-protocol-unix auth-anonymous=1",
             "-L", "module-null-sink sink_name=one", "-L", "module-null-sink sink_name=two"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 15
        while time.monotonic() < end and self.process.poll() is None:
            if self.pactl("info").returncode == 0:
                return True
            time.sleep(0.05)
        self.stop()
        return False

    def why_not(self):
        """The last lines of the daemon's log: why it did not start."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return "".join(f.readlines()[-5:]).strip() or "(its log is empty)"
        except OSError:
            return "(it wrote no log)"

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)

    def set_default(self, sink):
        return self.pactl("set-default-sink", sink).returncode == 0

    def default_sink(self):
        return self.pactl("get-default-sink").stdout.strip()

    def recording(self):
        """The sources the program records from (its record streams)."""
        out = self.pactl("list", "source-outputs").stdout
        sources = dict(re.findall(r"^(\d+)\t(\S+)", self.pactl("list", "short", "sources").stdout, re.M))
        return [sources.get(index, index) for index in re.findall(r"Source: (\d+)", out)]

    def play(self, sink, seconds, hertz=440.0, amplitude=0.5):
        """Starts playing a tone into `sink` (pacat reads it from a file, so this returns at
        once); returns the pacat process."""
        return self.play_samples(sink, tone(seconds, hertz, amplitude))

    def play_samples(self, sink, samples):
        """Starts playing interleaved stereo float32 samples (bytes) into `sink`."""
        self.played += 1
        path = os.path.join(self.folder, f"sound-{self.played}.raw")
        with open(path, "wb") as f:
            f.write(samples)
        return subprocess.Popen(
            ["pacat", "-p", "--raw", "--format=float32le", "--rate=48000", "--channels=2",
             "--latency-msec=10", "-d", sink, path], env=self.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class PipeWireSoundServer(SoundServer):
    """PipeWire with its pulse server (pipewire-pulse) and WirePlumber in the instance's runtime
    folder, where the program looks for a sound server, with the null outputs "one" (the
    default) and "two": the program's PulseAudio client talks to PipeWire as on a desktop that
    runs it."""

    PARTS = ("pipewire", "wireplumber", "pipewire-pulse")

    def __init__(self, instance):
        super().__init__(instance)
        self.processes = []
        self.log = os.path.join(instance.root, "pipewire.log")

    def start(self):
        with open(self.log, "w") as log:
            for part in self.PARTS:
                self.processes.append(subprocess.Popen([part], env=self.env, stdout=log,
                                                       stderr=subprocess.STDOUT))
                if part == "pipewire":
                    end = time.monotonic() + 10
                    socket_path = os.path.join(self.env["XDG_RUNTIME_DIR"], "pipewire-0")
                    while time.monotonic() < end and not os.path.exists(socket_path):
                        time.sleep(0.05)
        end = time.monotonic() + 15
        while time.monotonic() < end and all(p.poll() is None for p in self.processes):
            if "PipeWire" in self.pactl("info").stdout:
                break
            time.sleep(0.05)
        else:
            self.stop()
            return False
        made = [self.pactl("load-module", "module-null-sink", f"sink_name={name}",
                           f"sink_properties=device.description={name}").returncode == 0
                for name in ("one", "two")]
        # WirePlumber takes the outputs in; then "one" is made the default.
        end = time.monotonic() + 10
        while time.monotonic() < end and not self.set_default("one"):
            time.sleep(0.1)
        if not all(made) or "Default Sink: one" not in self.pactl("info").stdout:
            self.stop()
            return False
        return True

    def stop(self):
        stop_processes(self.processes)
        self.processes = []


def tone(seconds, hertz=440.0, amplitude=0.5):
    """A sine tone as interleaved stereo float32 samples at 48 kHz."""
    step = 2 * math.pi * hertz / 48000
    one = array.array("f", (amplitude * math.sin(step * i) for i in range(int(48000 * seconds))))
    both = array.array("f", bytes(8 * len(one)))
    both[0::2] = one
    both[1::2] = one
    return both.tobytes()


class MonitorWitness:
    """A recording of an output's monitor of our own (parec, 5 ms fragments) that tells when sound
    first reaches it: the moment the program could hear it, too."""

    def __init__(self, sound, monitor):
        self.process = subprocess.Popen(
            ["parec", "-d", monitor, "--raw", "--format=float32le", "--rate=48000",
             "--channels=2", "--latency-msec=5"], env=sound.env, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        self.heard = None
        self.armed = False
        self.thread = threading.Thread(target=self._listen, daemon=True)
        self.thread.start()

    def arm(self):
        """Forgets what was heard; the next loud sample is the onset."""
        self.heard = None
        self.armed = True

    def _listen(self):
        while True:
            data = self.process.stdout.read1(4096)
            if not data:
                return
            now = time.monotonic()
            if not self.armed or self.heard is not None:
                continue
            samples = array.array("f")
            samples.frombytes(data[:len(data) // 4 * 4])
            if any(abs(v) > 0.05 for v in samples):
                self.heard = now

    def close(self):
        self.process.terminate()
        self.process.wait(5)


class LiveFrames:
    """The complete live frames in the virtual keyboard's reports.log, as (time in seconds of the
    monotonic clock, 324 LED bytes), read as the file grows."""

    def __init__(self, keyboard_folder):
        self.path = os.path.join(keyboard_folder, "reports.log")
        self.offset = 0
        self.partial = b""
        self.chunks = {}
        self.frames = []

    def update(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = f.read()
        except OSError:
            return self.frames
        self.offset += len(data)
        lines = (self.partial + data).split(b"\n")
        self.partial = lines.pop()
        for line in lines:
            fields = line.split(b" ", 2)
            if len(fields) < 3 or not fields[2].startswith(b"LiveFrame chunk"):
                continue
            report = bytes.fromhex(fields[1].decode())
            chunk = report[5] - 0xF0
            if chunk == 0:
                self.chunks = {}
            self.chunks[chunk] = report[6:60]
            if chunk == 5 and len(self.chunks) == 6:
                leds = b"".join(self.chunks[c] for c in range(6))
                self.frames.append((float(fields[0]), leds))
        return self.frames

    def latest(self):
        self.update()
        return self.frames[-1] if self.frames else None

    def since(self, when):
        return [frame for frame in self.update() if frame[0] >= when]


def led(leds, position):
    return tuple(leds[3 * position:3 * position + 3])


def layout_keys(layout=LAYOUT):
    """A shipped layout's keys (the full-size one's unless told): (code, LED position, row,
    column), and its rows and columns."""
    with open(layout, encoding="utf-8") as f:
        text = f.read()
    keys = []
    for m in re.finditer(r'<key code="0x([0-9A-Fa-f]+)"[^>]*key_index="(\d+)"[^>]*row_col="(\d)\D(\d+)"', text):
        keys.append((int(m.group(1), 16), int(m.group(2)), int(m.group(3)), int(m.group(4))))
    grid = re.search(r'row_count="(\d+)" col_count="(\d+)"', text)
    return keys, int(grid.group(1)), int(grid.group(2))


class ColourWindows:
    """Plain coloured windows above everything else (tests/e2e/ColourWindows.cpp)."""

    def __init__(self, program, *specs):
        self.process = subprocess.Popen([program, *specs], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self.ready = self.process.stdout.readline().strip() == "ready"

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(5)
