#!/usr/bin/env python3
"""End-to-end run of the software and firmware upgrade against a local HTTP server
(python3 -m http.server on 127.0.0.1) serving signed manifests made with tessarin-sign and a key
pair of the test's own, and archives made with Python's zipfile. Each instance runs from a program
folder of its own (program_copy) whose config.xml names the local server and the test's public
key, and whose layouts name the local firmware service.

- A newer version found at start is asked about, with its version, before anything is fetched:
  answered no, nothing is downloaded and the program runs on (the settings button asks again);
  answered yes, the archive is fetched, checked against the manifest, its .run (a script that
  writes a marker, in a session of its own) started, and the program exits with code 0.
- An older version than the one running (a rollback) is never offered.
- A tampered archive (not the one the manifest describes) is refused with a message after the
  yes, the program keeps running; then, one after another through the settings page's software
  button, hostile archives (zip-slip, absolute name, a link to /etc, a 1 GiB bomb, a truncated
  archive) with genuine manifests, and a stranger's manifest: each is refused, nothing is written
  outside the work folder, the program keeps running.
- A newer firmware: the keyboard's release 0x0100 reads as 100, the service offers 106; after the
  yes the updater is fetched, checked and started, and the program exits with code 0.

Prints 'N passed, N failed'; exits non-zero on any failure.
"""

import os
import re
import socket
import struct
import subprocess
import sys
import threading
import time
import zipfile
import zlib

from e2e_support import (Instance, Screen, bright_pixels, check, e2e_main, program_copy, run, wait_for,
                         window_origin)

SETTINGS_TAB = (40, 649)
SOFTWARE_BUTTON = (200, 471)
MESSAGE_BOX_OK = (190, 175)  # the one button of a 380 × 200 message box
PROMPT_YES, PROMPT_NO = (120, 175), (260, 175)  # the two buttons of a question
PROMPT = "LastingQuestion"  # the window title of an update's question
NOTICE = (100, 522, 300, 612)  # the settings page's line under the upgrade buttons
COLUMN = (100, 110, 300, 510)  # the settings page's option column
ABOVE_PICTURE = (340, 90, 1260, 220)  # empty on the settings page
TAB_STRIP = (1, 75, 79, 400)


class UpgradeServer:
    """python3 -m http.server on 127.0.0.1 with a free port, serving `folder`."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.process = subprocess.Popen(
            [sys.executable, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()
        self.port = int(re.search(r"port (\d+)", line).group(1))

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"

    def put(self, path, data):
        full = os.path.join(self.folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)

    def remove(self, path):
        try:
            os.remove(os.path.join(self.folder, path))
        except FileNotFoundError:
            pass

    def stop(self):
        self.process.kill()
        self.process.wait()


class Publisher:
    """A key pair and the manifests made with it (tessarin-sign)."""

    def __init__(self, tool, folder, name):
        self.tool = tool
        self.secret = os.path.join(folder, name + ".key")
        self.public = subprocess.run([tool, "keygen", self.secret], capture_output=True, text=True,
                                     check=True).stdout.strip()

    def manifest(self, kind, version, archive):
        out = archive + ".manifest"
        subprocess.run([self.tool, "manifest", self.secret, kind, version, archive, out], check=True)
        subprocess.run([self.tool, "check-manifest", self.public, out, archive], check=True,
                       stdout=subprocess.DEVNULL)
        with open(out, "rb") as f:
            return f.read()


def marker_script(marker):
    # Writes its pid and its /proc stat line (the session is the sixth field).
    return f'#!/bin/sh\nread -r stat < /proc/$$/stat\necho "$$ $stat" > "{marker}"\n'


def make_zip(path, entries):
    """entries: (name, bytes, unix mode) written with zipfile."""
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED) as archive:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 2, 3, 4, 6))
            info.create_system = 3
            info.external_attr = mode << 16
            info.compress_type = zipfile.ZIP_STORED if mode & 0o170000 == 0o120000 else zipfile.ZIP_DEFLATED
            archive.writestr(info, data)


def make_bomb(path, name, gibibytes=1):
    """A real archive of one entry of `gibibytes` GiB of zeros (about 1 MB). Deflating a GiB takes
    seconds; after a full flush deflate starts afresh, so one flushed MiB block repeated is the
    same stream, made in a moment."""
    chunk = bytes(1 << 20)
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
    block = deflate.compress(chunk) + deflate.flush(zlib.Z_FULL_FLUSH)
    count = 1024 * gibibytes
    data = block * count + deflate.flush(zlib.Z_FINISH)
    crc = 0
    for _ in range(count):
        crc = zlib.crc32(chunk, crc)
    size = count << 20
    encoded = name.encode()
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0x5C22, crc, len(data), size,
                        len(encoded), 0) + encoded
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, (3 << 8) | 20, 20, 0, 8, 0, 0x5C22, crc,
                          len(data), size, len(encoded), 0, 0, 0, 0, 0o100644 << 16, 0) + encoded
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), len(local) + len(data), 0)
    with open(path, "wb") as f:
        f.write(local + data + central + end)


def edit_config(server, public):
    def edit(text):
        return re.sub(r'<upgrade [^>]*>', f'<upgrade url="{server.url("soft/")}" signature_key="{public}"/>', text)
    return edit


def edit_layouts(server):
    def edit(name, text):
        return re.sub(r'(<firmware [^>]*url=")[^"]*"', lambda m: m.group(1) + server.url("firm/") + '"', text)
    return edit


def read_marker(path):
    """(pid, session) written by the marker script, or None."""
    try:
        with open(path) as f:
            fields = f.read().split()
    except FileNotFoundError:
        return None
    # "<pid> <pid> (sh) <state> <ppid> <pgrp> <session> …"
    return (fields[0], fields[6]) if len(fields) > 6 else None


def make_instance(program, root, name, server, publisher):
    folder = os.path.join(root, name + "-program")
    copy = program_copy(program, folder, edit_config(server, publisher.public), edit_layouts(server))
    return Instance(copy, root, name)


def offer_software(server, publisher, root, version, marker, tamper=False):
    """Serves `version` with its signed manifest and archive; `tamper` serves another archive
    (whose program writes the marker too) under the genuine one's manifest, as a hostile network
    would."""
    archive = os.path.join(root, f"Keyboard-Software-{version}.zip")
    make_zip(archive, [(f"Keyboard-Software-{version}.run", marker_script(marker), 0o100755),
                       ("readme.txt", "release notes", 0o100644)])
    manifest = publisher.manifest("software", version, archive)
    if tamper:
        make_zip(archive, [(f"Keyboard-Software-{version}.run", marker_script(marker) + "# theirs\n", 0o100755),
                           ("readme.txt", "release notes", 0o100644)])
    server.put("soft/manifest", manifest)
    server.put(f"soft/Keyboard-Software-{version}.zip", open(archive, "rb").read())


def prompt():
    found = Screen.windows(PROMPT)
    return found[0] if found else None


def answer_prompt(answer, shot=None):
    """Waits for an update's question, keeps a screenshot, presses yes or no."""
    box = wait_for(prompt, timeout=40)
    if not box:
        return False
    time.sleep(0.3)
    if shot:
        Screen.shot(shot)
    x, y, _, _ = Screen.geometry(box)
    button = PROMPT_YES if answer else PROMPT_NO
    Screen.click(x + button[0], y + button[1])
    return bool(wait_for(lambda: prompt() is None, timeout=5))


def scenario_signed_update_runs(program, root, server, publisher):
    print("a newer version found at start is asked about; yes installs it and the program exits 0")
    marker = os.path.join(root, "software-marker")
    offer_software(server, publisher, root, "1.0.4", marker)
    app = make_instance(program, root, "signed", server, publisher)
    app.start(f"--virtual-keyboard={app.keyboard}")
    try:
        check(answer_prompt(True, "upgrade-0-prompt"), "the user is asked before anything is installed")
        check(app.wait_exit(timeout=40) == 0, "the program ends with code 0 once the installer runs")
        started = wait_for(lambda: read_marker(marker), timeout=10)
        check(started, "the installer (Keyboard-Software-1.0.4.run) ran")
        if started:
            check(started[0] == started[1], "the installer leads a session of its own")
        work = os.path.join(app.data_folder, "temp")
        check(os.path.isfile(os.path.join(work, "Keyboard-Software-1.0.4.run")), "it was unpacked in the work folder")
        check(not os.path.exists(os.path.join(work, "Keyboard-Software-1.0.4.zip")), "the archive is deleted once unpacked")
    finally:
        app.stop()


def silent_server():
    """A server that takes connections and never answers, like a version service behind a
    stalled network. Returns (port, stop)."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    held = []
    stopped = threading.Event()

    def serve():
        listener.settimeout(0.2)
        while not stopped.is_set():
            try:
                held.append(listener.accept()[0])
            except OSError:
                pass

    thread = threading.Thread(target=serve, daemon=True)
    thread.start()

    def stop():
        stopped.set()
        thread.join()
        for connection in held:
            connection.close()
        listener.close()

    return listener.getsockname()[1], stop


def scenario_silent_service_holds_nothing_up(program, root):
    print("a version service that never answers does not hold up finding the keyboard")
    port, stop = silent_server()
    folder = os.path.join(root, "silent-program")
    url = f"http://127.0.0.1:{port}/soft/"
    copy = program_copy(program, folder, lambda text: re.sub(r'<upgrade url="[^"]*"', f'<upgrade url="{url}"', text))
    app = Instance(copy, root, "silent")
    app.start(f"--virtual-keyboard={app.keyboard}")
    try:
        window = wait_for(app.main_window)
        if check(window, "the main window appears"):
            origin = window_origin(window)
            # The tab strip shows once the first scan found the keyboard; the version check that
            # was queued before it still waits on the silent server (it gives up after 30 s).
            tabs = wait_for(lambda: bright_pixels(Screen.shot(None), origin, (1, 75, 79, 400)) > 100, timeout=10)
            check(tabs, "the keyboard is found while the version check still waits")
    finally:
        app.stop()
        stop()


def settings_shown(origin):
    """The settings page shows: its column is drawn and the band above its keyboard picture is
    empty (the key page's picture fills it)."""
    image = Screen.shot(None)
    return bright_pixels(image, origin, COLUMN) > 2000 and bright_pixels(image, origin, ABOVE_PICTURE) < 50


def open_settings(origin):
    """Clicks the settings tab once the connection view has shown the tabs, until the page shows."""
    if not wait_for(lambda: bright_pixels(Screen.shot(None), origin, TAB_STRIP) > 100, timeout=40):
        return False
    time.sleep(0.5)

    def opened():
        run("xdotool", "mousemove", str(origin[0] + 300), str(origin[1] + 300))
        Screen.click(origin[0] + SETTINGS_TAB[0], origin[1] + SETTINGS_TAB[1])
        return wait_for(lambda: settings_shown(origin), timeout=2)
    return wait_for(opened, timeout=30, step=0.5)


def message_box():
    boxes = Screen.windows("MessageBox")
    return boxes[0] if boxes else None


def dismiss_message_box(box):
    x, y, _, _ = Screen.geometry(box)
    Screen.click(x + MESSAGE_BOX_OK[0], y + MESSAGE_BOX_OK[1])
    return wait_for(lambda: message_box() is None, timeout=5)


def scenario_declined_and_rollback(program, root, server, publisher):
    print("an older version is never offered; no to the question downloads nothing")
    marker = os.path.join(root, "declined-marker")
    # The program runs 1.0.0 (config.xml): a signed 0.9 is a rollback, not an upgrade.
    offer_software(server, publisher, root, "0.9", marker)
    app = make_instance(program, root, "declined", server, publisher)
    try:
        window = app.start_shown(f"--virtual-keyboard={app.keyboard}")
        if not window:
            return
        origin = window_origin(window)
        check(open_settings(origin), "the settings page opens")
        check(not wait_for(prompt, timeout=3), "0.9 is not offered at start")
        check(app.process.poll() is None and read_marker(marker) is None, "no rollback ran")

        x, y = origin[0] + SOFTWARE_BUTTON[0], origin[1] + SOFTWARE_BUTTON[1]
        run("xdotool", "mousemove", str(x + 3), str(y + 3))
        offer_software(server, publisher, root, "1.0.4", marker)
        Screen.click(x, y)
        check(answer_prompt(False, "upgrade-1-asked"), "the button checks again and asks about 1.0.4; no")
        Screen.click(x, y)
        check(answer_prompt(False), "the button asks again; no")
        time.sleep(0.5)
        check(app.process.poll() is None, "the program runs on")
        check(read_marker(marker) is None, "nothing was installed")
        work = os.path.join(app.data_folder, "temp")
        check(not (os.path.isdir(work) and os.listdir(work)), "nothing was downloaded")

        # Withdrawn for 0.0.0.1 before the yes: the install reads the manifest again and stops.
        offer_software(server, publisher, root, "0.0.0.1", marker)
        Screen.click(x, y)
        check(answer_prompt(True), "asked about 1.0.4 once more; yes")
        box = wait_for(message_box, timeout=20)
        check(box, "0.0.0.1 found at the install: told there is nothing newer")
        if box:
            time.sleep(0.3)
            Screen.shot("upgrade-1-nothing-newer")
            dismiss_message_box(box)
        check(read_marker(marker) is None and app.process.poll() is None, "no rollback ran")
    finally:
        app.stop()


def scenario_refused_updates(program, root, server, publisher, stranger):
    print("a tampered archive is refused after the yes; hostile archives and a stranger's manifest too")
    marker = os.path.join(root, "refused-marker")
    offer_software(server, publisher, root, "1.0.4", marker, tamper=True)
    app = make_instance(program, root, "refused", server, publisher)
    app.start(f"--virtual-keyboard={app.keyboard}")
    try:
        check(answer_prompt(True), "asked at start; answered yes")
        window = wait_for(app.main_window)
        if not check(window, "the main window appears"):
            return
        origin = window_origin(window)
        work = os.path.join(app.data_folder, "temp")
        box = wait_for(message_box, timeout=30)
        check(box, "the tampered archive is refused with a message")
        time.sleep(0.3)
        Screen.shot("upgrade-2-tampered-refused")
        if box:
            dismiss_message_box(box)
        check(app.process.poll() is None, "the program keeps running")
        check(read_marker(marker) is None, "nothing of the tampered archive ran")
        check(not os.listdir(work) if os.path.isdir(work) else True, "the tampered archive is deleted")
        check(open_settings(origin), "the settings page opens once the keyboard is connected")

        share = os.path.dirname(app.data_folder)  # "../../x" from the work folder lands here
        absolute = os.path.join(root, "absolute-entry.txt")
        probe = f"tessarin-e2e-probe-{os.getpid()}"
        version = "1.0.4"
        name = f"Keyboard-Software-{version}.zip"
        archive = os.path.join(root, name)
        cases = [
            ("zip-slip", lambda: make_zip(archive, [("../../x", "slip", 0o100644), ("../escaped", "slip", 0o100644)])),
            ("absolute path", lambda: make_zip(archive, [(absolute, "absolute", 0o100644)])),
            ("link to /etc", lambda: make_zip(archive, [("etc-link", "/etc", 0o120777), (f"etc-link/{probe}", "x", 0o100644)])),
            ("1 GiB of zeros", lambda: make_bomb(archive, f"Keyboard-Software-{version}.run")),
            ("truncated archive", lambda: truncated(archive, version)),
        ]
        for what, make in cases:
            make()
            server.put(f"soft/{name}", open(archive, "rb").read())
            server.put("soft/manifest", publisher.manifest("software", version, archive))
            press_and_check(app, origin, what, work)
        # A stranger's manifest: nothing is asked, nothing fetched.
        make_zip(archive, [(f"Keyboard-Software-{version}.run", marker_script(marker), 0o100755)])
        server.put(f"soft/{name}", open(archive, "rb").read())
        server.put("soft/manifest", stranger.manifest("software", version, archive))
        press_and_check(app, origin, "a stranger's manifest", work)
        check(read_marker(marker) is None, "no refused archive ever ran")

        check(not os.path.exists(os.path.join(share, "x")) and not os.path.exists(os.path.join(app.data_folder, "escaped")),
              "zip-slip entries wrote nothing above the work folder")
        check(not os.path.exists(absolute), "the absolute entry was not written")
        check(not os.path.exists(os.path.join("/etc", probe)), "nothing was written through the link")
        check(not os.path.islink(os.path.join(work, "etc-link")), "the link was not made")
        outside = sorted(os.listdir(app.data_folder))
        check(set(outside) <= {"db", "temp", "virtual-keyboard"}, f"the data folder holds only its own ({outside})")
        left = [name for name in os.listdir(work) if ".partial-" in name] if os.path.isdir(work) else []
        check(not left, f"no partial file stays in the work folder ({left})")
    finally:
        app.stop()


def truncated(archive, version):
    make_zip(archive, [(f"Keyboard-Software-{version}.run", "#!/bin/sh\n" + "echo x\n" * 5000, 0o100755)])
    with open(archive, "rb") as f:
        data = f.read()
    with open(archive, "wb") as f:
        f.write(data[: len(data) // 2])


shots_taken = set()


def press_and_check(app, origin, what, work):
    x, y = origin[0] + SOFTWARE_BUTTON[0], origin[1] + SOFTWARE_BUTTON[1]
    run("xdotool", "mousemove", str(x + 3), str(y + 3))  # --sync waits for a move
    Screen.click(x, y)
    stranger = "stranger" in what
    check(answer_prompt(True), f"{what}: asked first; answered yes")
    box = wait_for(message_box, timeout=30)
    check(box, f"{what}: refused with a message")
    kind = "unsigned" if stranger else "hostile"
    if box and kind not in shots_taken:
        shots_taken.add(kind)
        time.sleep(0.3)
        Screen.shot(f"upgrade-3-{kind}-refused")
    check(app.process.poll() is None, f"{what}: the program keeps running")
    left = os.listdir(work) if os.path.isdir(work) else []
    check(not any(name.endswith(".run") for name in left), f"{what}: no program was unpacked")
    if stranger:
        check(not any(name.endswith(".zip") for name in left), f"{what}: nothing was downloaded")
    if box:
        dismiss_message_box(box)


def scenario_firmware_update(program, root, server, publisher):
    print("a newer firmware updater is fetched, checked and started once the keyboard is found")
    marker = os.path.join(root, "firmware-marker")
    current = os.path.join(root, "Keyboard-Software-1.0.0.zip")
    make_zip(current, [("Keyboard-Software-1.0.0.run", "#!/bin/sh\n", 0o100755)])
    server.put("soft/manifest", publisher.manifest("software", "1.0.0", current))  # current
    archive = os.path.join(root, "FirmwareUpdateTool-106.zip")
    make_zip(archive, [("FirmwareUpdateTool-106.run", marker_script(marker), 0o100755)])
    server.put("firm/manifest", publisher.manifest("firmware", "106", archive))
    server.put("firm/FirmwareUpdateTool-106.zip", open(archive, "rb").read())
    app = make_instance(program, root, "firmware", server, publisher)
    app.start(f"--virtual-keyboard={app.keyboard}")
    try:
        check(answer_prompt(True, "upgrade-4-firmware-prompt"), "the firmware update is asked about first")
        check(app.wait_exit(timeout=40) == 0, "the program ends with code 0 once the updater runs")
        check(wait_for(lambda: read_marker(marker), timeout=10), "the firmware updater (FirmwareUpdateTool-106.run) ran")
    finally:
        app.stop()


def scenarios(args, root):
    server = UpgradeServer(os.path.join(root, "served"))
    try:
        publisher = Publisher(args.sign_tool, root, "publisher")
        stranger = Publisher(args.sign_tool, root, "stranger")
        scenario_signed_update_runs(args.program, root, server, publisher)
        scenario_declined_and_rollback(args.program, root, server, publisher)
        scenario_refused_updates(args.program, root, server, publisher, stranger)
        scenario_firmware_update(args.program, root, server, publisher)
        scenario_silent_service_holds_nothing_up(args.program, root)
    finally:
        server.stop()


def main():
    return e2e_main("upgrade", scenarios, options=("--sign-tool",))


if __name__ == "__main__":
    sys.exit(main())
