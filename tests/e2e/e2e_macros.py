#!/usr/bin/env python3
"""End-to-end run of the macro page with the virtual keyboard: a macro is recorded from keys typed
through XTest while another X client (a witness window that logs the keys it gets) has the focus;
the witness gets nothing while the recording runs and gets keys again afterwards; the database
holds the keys as recorded (right Shift, keypad 7 with Num Lock off, one press and one release for
a held key, the release of a key still down at the stop); a key bound to the macro gets it as the
three macro chunks, whose events the virtual keyboard decodes back to the recorded keys; export,
delete (the key is cleared on the keyboard) and import give the same records back; and a long
recording stops at the keyboard's limit of 60 events.

Screenshots go to $TESSARIN_E2E_SHOTS (default /tmp/tessarin-e2e). Prints 'N passed, N failed';
exits non-zero on any failure.
"""

import ctypes
import os
import subprocess
import sys
import time

from e2e_support import (Instance, Screen, answer_box, check, e2e_main, execute, first_window,
                         keyboard_json, query, run, wait_for, window_origin)

# Window coordinates of the macro page (its panel starts at 80, 65).
MACRO_TAB = (40, 277)
NEW, DUPLICATE = (161, 610), (299, 610)
DELETE = (299, 647)
IMPORT, EXPORT = (161, 684), (299, 684)
RECORD = (1079, 104)  # start and stop share the place
SAVE = (811, 684)
ROW = lambda index: (200, 129 + 32 * index)  # rows of the macro list
# Buttons of a 380 × 200 message box and of the 560 × 424 file dialog.
BOX_OK, BOX_CONFIRM = (190, 175), (120, 175)
FILE_NAME, FILE_OK = (327, 323), (392, 365)

# HID usages of the keys typed: A, right Shift, C, keypad 7, D, E.
USAGES = {65: 0x04, 161: 0xE5, 67: 0x06, 103: 0x5F, 68: 0x07, 69: 0x08}


class Keyboard:
    """Key events through XTest by key code, as a keyboard would send them (xdotool adds a left
    Shift to a right one)."""

    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtest = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                 ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)

    def key(self, name, down):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtest.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XFlush(self.display)

    def stroke(self, name, hold=0.04, after=0.08):
        self.key(name, True)
        time.sleep(hold)
        self.key(name, False)
        time.sleep(after)

    def close(self):
        self.x11.XCloseDisplay(self.display)


class Witness:
    """Another X client with the focus: xev in a window of its own, logging the keys it gets."""

    def __init__(self, log_path):
        self.log_path = log_path
        self.log = open(log_path, "w")
        self.process = subprocess.Popen(["xev", "-geometry", "260x120+1620+40", "-name", "Witness",
                                         "-event", "keyboard"], stdout=self.log,
                                        stderr=subprocess.DEVNULL)
        windows = wait_for(lambda: Screen.windows("Witness"), timeout=10)
        self.window = windows[0] if windows else None

    def focus(self):
        run("xdotool", "windowfocus", "--sync", str(self.window))

    def presses(self):
        self.log.flush()
        time.sleep(0.2)
        with open(self.log_path) as f:
            return f.read().count("KeyPress event")

    def close(self):
        self.process.kill()
        self.process.wait()
        self.log.close()


def settle():
    """Waits until no wait dialog is up (the window takes no clicks while the worker writes)."""
    time.sleep(0.3)
    wait_for(lambda: first_window("WaitDlg") is None, timeout=10)
    time.sleep(0.3)


def choose_file(title, name, shot):
    """Types `name` into the file dialog titled `title` and confirms it."""
    dialog = wait_for(lambda: first_window(title), timeout=10)
    if not dialog:
        return False
    x, y = window_origin(dialog)
    if shot:
        Screen.shot(shot)
    Screen.click(x + FILE_NAME[0], y + FILE_NAME[1])
    run("xdotool", "key", "ctrl+a", "BackSpace")
    run("xdotool", "type", "--delay", "20", name)
    time.sleep(0.2)
    Screen.click(x + FILE_OK[0], y + FILE_OK[1])
    return bool(wait_for(lambda: first_window(title) is None, timeout=10))


def records(app, macro_id):
    return query(app, "select type, value, delay_time, desc from t_macrorecord where macro_id = ? "
                      "order by record_index", macro_id)


def macros(app):
    return query(app, "select macro_id, name from t_macro_data order by macro_id")


def decoded_macro(app, key):
    for macro in keyboard_json(app).get("macros", []):
        if macro.get("key") == key:
            return [(int(usage, 16), int(action, 16)) for usage, action in macro.get("events", [])]
    return None


def scenario(program, root):
    app = Instance(program, root, "macros")
    app.start(f"--virtual-keyboard={app.keyboard}")
    keyboard = Keyboard()
    witness = None
    try:
        window = wait_for(app.main_window)
        if not check(window, "the main window appears"):
            return
        origin = window_origin(window)
        check(wait_for(lambda: keyboard_json(app).get("plugged")), "the virtual keyboard is plugged")
        wait_for(lambda: query(app, "select count(*) from t_profile_data")[0][0] >= 3)
        time.sleep(1.0)
        Screen.click_at(origin, MACRO_TAB)
        time.sleep(0.5)
        Screen.click_at(origin, NEW)
        if not check(wait_for(lambda: len(macros(app)) == 1), "New makes a macro"):
            return
        macro_id = macros(app)[0][0]
        Screen.shot("macro-1-idle")

        witness = Witness(os.path.join(root, "witness.log"))
        witness.focus()
        keyboard.stroke("x")
        check(wait_for(lambda: witness.presses() == 1, timeout=5), "the witness gets keys before")

        Screen.click_at(origin, RECORD)
        witness.focus()  # the click may have moved the focus: the witness must hold it
        time.sleep(0.3)
        before = witness.presses()
        keyboard.stroke("a", after=0.3)
        keyboard.key("Shift_R", True)
        time.sleep(0.05)
        keyboard.stroke("c")
        keyboard.key("Shift_R", False)
        time.sleep(0.08)
        keyboard.stroke("KP_Home")  # keypad 7, Num Lock off
        keyboard.stroke("d", hold=0.8)  # held long enough to repeat
        keyboard.key("e", True)  # still down when the recording stops
        time.sleep(0.3)
        Screen.shot("macro-2-recording")
        check(witness.presses() == before, "the witness gets no key while recording")
        Screen.click_at(origin, RECORD)  # stop
        time.sleep(0.3)
        keyboard.key("e", False)
        keyboard.stroke("y")
        check(wait_for(lambda: witness.presses() > before, timeout=5),
              "the witness gets keys again after the stop")
        Screen.shot("macro-3-recorded")

        rows = records(app, macro_id)
        expected = [(2, 65), (3, 65), (2, 161), (2, 67), (3, 67), (3, 161), (2, 103), (3, 103),
                    (2, 68), (3, 68), (2, 69), (3, 69)]
        check([(t, v) for t, v, _, _ in rows] == expected,
              f"the database holds the keys as typed ({[(t, v) for t, v, _, _ in rows]})")
        if len(rows) == len(expected):
            check(250 <= rows[1][2] <= 2000, f"the pause after A is recorded ({rows[1][2]} ms)")
            check(rows[2][3] == "RShift" and rows[6][3] == "Keypad 7",
                  f"keys are named as recorded ({rows[2][3]}, {rows[6][3]})")

        # A key bound to the macro (the key page's part, done here in the database) gets it
        # when the macro is saved.
        profile = query(app, "select profile from t_profile_data where status = 1")[0][0]
        execute(app, "insert into t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, "
                "macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
                "values (?, 0, 4, 0, 'A', 3, ?, 0, 0, 'Macro 1')", profile, macro_id)
        Screen.click_at(origin, SAVE)
        image = wait_for(lambda: decoded_macro(app, "0x04"), timeout=10)
        if check(image, "saving sends the macro to the key that plays it"):
            want = [(USAGES[v], 0x80 if t == 3 else 0) for t, v in expected]
            check([(u, a & 0x80) for u, a in image] == want,
                  "the virtual keyboard decodes the recorded keys from the three chunks")
            check(all(a & 0x7F for _, a in image), "every event carries its wait")
        settle()
        chunks = [line for line in app.keyboard_reports() if "MacroChunk" in line and "key 0x04" in line]
        check(chunks, "the chunks went to key 0x04")

        # Export, delete, import.
        export_name = "Recorded.xml"
        Screen.click_at(origin, EXPORT)
        check(choose_file("Export macro", export_name, "macro-4-export"),
              "the save dialog takes a name")
        exported = os.path.join(app.home, export_name)
        check(wait_for(lambda: os.path.exists(exported), timeout=5), "the macro file is written")
        Screen.click_at(origin, DELETE)
        check(answer_box("macro-5-delete", BOX_CONFIRM), "deleting asks first")
        check(wait_for(lambda: not macros(app), timeout=10), "the macro is deleted")
        check(not query(app, "select * from t_key_macro_data where macro_type = 3"),
              "its key row went with it")
        check(wait_for(lambda: decoded_macro(app, "0x04") is None, timeout=10),
              "the keyboard no longer plays it on the key")
        settle()
        Screen.click_at(origin, IMPORT)
        check(choose_file("Import macro", export_name, None), "the open dialog takes the name")
        imported = wait_for(lambda: macros(app), timeout=10)
        if check(imported and imported[0][1] == "Recorded", f"the macro comes back ({imported})"):
            again = records(app, imported[0][0])
            check([(t, v, d) for t, v, d, _ in again] == [(t, v, d) for t, v, d, _ in rows],
                  "with the same records")

        # A long recording stops at the keyboard's limit of 60 events.
        Screen.click_at(origin, NEW)
        wait_for(lambda: len(macros(app)) == 2)
        long_id = macros(app)[-1][0]
        Screen.click_at(origin, RECORD)
        witness.focus()
        for i in range(32):
            keyboard.stroke("abcdefghijklmnopqrstuvwxyz"[i % 26], hold=0.01, after=0.01)
        check(answer_box("macro-6-limit", BOX_OK), "the limit's message shows")
        count = len(records(app, long_id))
        check(count == 60, f"recording stopped at 60 events ({count})")
        for _ in range(14):
            Screen.click_at(origin, DUPLICATE)
        time.sleep(0.5)
        Screen.click_at(origin, ROW(1))
        time.sleep(0.5)
        Screen.shot("macro-7-long-list")
        check(len(macros(app)) == 16, "duplicates fill the list")
    finally:
        keyboard.close()
        if witness:
            witness.close()
        app.stop()


def main():
    return e2e_main("macros", lambda args, root: scenario(args.program, root),
                    tools=("xdotool", "xev", "import", "convert"))


if __name__ == "__main__":
    sys.exit(main())
