#!/usr/bin/env python3
"""End-to-end run of the key page with the virtual keyboard as witness: a pick in the key function
list reaches that key's slot; a shortcut chosen in the custom-key dialog arrives as its six-event
macro image; restoring gives the key back; the dialog's other modes (combination, web page, text,
profile switch) store their rows; a web-page key carried out by `--key-action` calls
the desktop's opener (a stub on PATH records the address); a paste key types into the focused
window and gives the clipboard its text back; new and selected profiles reach the keyboard's
slots; a profile exported and imported into another profile brings the same rows. A profile file
with a Ctrl+Shift+T key and a "no delays" macro reaches the keyboard as macro images with the
modifiers and without the recorded waits.

Screenshots go to $TESSARIN_E2E_SHOTS (default /tmp/tessarin-e2e). Prints 'N passed, N failed';
exits non-zero on any failure.
"""

import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

from e2e_support import (Instance, Screen, check, e2e_main, keyboard_json, query, run, wait_for,
                         window_origin)

# Window coordinates of the key page (the page panel starts at 80, 65).
PAGE_LEFT, PAGE_TOP, PAGE_WIDTH = 80, 65, 1199
VIEW_TOP = PAGE_TOP + 12                        # the keyboard picture's top
NEW, DELETE, RENAME, IMPORT, EXPORT = range(5)
# Rows of a key's menu, in order.
KEY_MENU = ["restore", "macro", "shortcut", "combination", "program", "web", "text", "switch",
            "disable"]
# The custom-key dialog (660 × 360): OK, close, value combo, text box, capture box.
DLG_OK, DLG_CLOSE, DLG_VALUE, DLG_EDIT, DLG_CAPTURE = (550, 329), (625, 25), (510, 179), (405, 255), (510, 179)
# The file dialog: name box and OK.
FILE_NAME, FILE_OK = (320, 323), (392, 365)


class KeyPage:
    """The key page of one running instance: where its keys and controls are on the screen."""

    def __init__(self, app, window, layout_file):
        self.app = app
        self.origin = window_origin(window)
        root = ElementTree.parse(layout_file).getroot()
        board = root.find(".//Keyboard")
        self.picture_left = PAGE_LEFT + (PAGE_WIDTH - int(board.get("width"))) // 2
        # The profile and function cards sit under the picture, whatever its height.
        self.card_top = VIEW_TOP + int(board.get("height")) + 10
        self.functions = (PAGE_LEFT + 8 + 262 + 8 + 8, self.card_top + 40)  # the list's origin
        self.keys = {}
        for key in root.iter("key"):
            left, top, width, height = (int(v) for v in key.get("rect").split("#"))
            self.keys[int(key.get("code"), 16)] = (left + width // 2, top + height // 2)

    def screen(self, point):
        return self.origin[0] + point[0], self.origin[1] + point[1]

    def click(self, point, button=1):
        settle()
        x, y = self.screen(point)
        run("xdotool", "mousemove", str(x + 3), str(y + 3))  # --sync needs a move
        run("xdotool", "mousemove", "--sync", str(x), str(y))
        run("xdotool", "click", str(button))

    def key(self, code):
        x, y = self.keys[code]
        return self.picture_left + x, VIEW_TOP + y

    def function_cell(self, left, right, top, bottom):
        return self.functions[0] + (left + right) // 2, self.functions[1] + (top + bottom) // 2

    def profile_row(self, row):
        return PAGE_LEFT + 8 + 8 + 60, self.card_top + 40 + 32 * row + 16

    def profile_button(self, index):
        return PAGE_LEFT + 8 + 262 - 8 - 54, self.card_top + 40 + 37 * index + 15

    def key_menu(self, code, row, shot=None):
        """Right-clicks the key and chooses `row` of its menu. True when the menu came and went."""
        for attempt in range(3):
            settle()
            self.click(self.key(code), button=3)
            menu = wait_for(lambda: Screen.windows("Menu Window"), timeout=4 + 4 * attempt)
            if menu:
                break
            # On a busy machine a click can reach the window before it takes input again: the
            # pointer leaves the keyboard picture and the key is right-clicked once more.
            Screen.shot(f"keys-no-menu-{row}-{attempt}")
            run("xdotool", "mousemove", "--sync", *map(str, self.screen((PAGE_LEFT + 4, PAGE_TOP + 4))))
        else:
            return False
        time.sleep(0.3)
        if shot:
            Screen.shot(shot)
        x, y, _, _ = Screen.geometry(menu[0])
        row_y = y + 6 + 35 * KEY_MENU.index(row) + 17
        # A click that came before the menu took the mouse is lost on a busy machine: again.
        for _ in range(3):
            run("xdotool", "mousemove", str(x + 63), str(row_y + 2))  # --sync needs a move
            run("xdotool", "mousemove", "--sync", str(x + 60), str(row_y))
            run("xdotool", "click", "1")
            if wait_for(lambda: not Screen.windows("Menu Window"), timeout=3):
                return True
        Screen.shot(f"keys-menu-stays-{row}")
        return False

    def custom_key(self, code, row, what):
        """Chooses `row` of key `code`'s menu: the custom-key dialog it opens for `what`, or None
        (a failed check)."""
        self.key_menu(code, row)
        box = dialog("CustomKeyDlg")
        return box if check(box, f"the dialog opens for {what}") else None

    def profile_file(self, row, button, title, what, path):
        """Selects profile `row`, presses `button` and gives `path` in the file dialog titled
        `title`. False (a failed check, `what`) when the dialog does not open."""
        self.click(self.profile_row(row))
        wait_for(lambda: keyboard_json(self.app).get("selected_slot") == row + 1)
        self.click(self.profile_button(button))
        box = dialog(title)
        if not check(box, what):
            return False
        type_in(box, FILE_NAME, path)
        click_in(box, FILE_OK)
        return True


def settle():
    """Waits until the last dialog and the wait dialog of the last write are gone (they take the
    window's input)."""
    time.sleep(0.15)
    wait_for(lambda: not Screen.windows("CustomKeyDlg") and not Screen.windows("WaitDlg"), timeout=20)
    time.sleep(0.1)


def dialog(title, timeout=15):
    found = wait_for(lambda: Screen.windows(title), timeout=timeout)
    if not found:
        Screen.shot(f"keys-no-{title.replace(' ', '-')}")
        return None
    time.sleep(0.4)  # painted
    return found[0]


def click_in(window, point):
    Screen.click_at(Screen.geometry(window)[:2], point)


def type_in(window, point, text):
    click_in(window, point)
    run("xdotool", "key", "ctrl+a")
    run("xdotool", "type", "--delay", "5", text)


def slot(instance, index):
    slots = keyboard_json(instance).get("slots", [])
    return slots[index] if len(slots) > index else {}


# Ctrl+F5 as the keyboard plays it: Control, F5 pressed and released, Control released.
CTRL_F5 = [["0xE0", "0x01"], ["0x3E", "0x01"], ["0x3E", "0x81"], ["0xE0", "0x81"]]


def image_events(instance, slot_number, key):
    """The events of the macro image a key of a slot plays, or None."""
    for macro in keyboard_json(instance).get("macros", []):
        if macro.get("slot") == slot_number and macro.get("key") == key:
            return macro.get("events")
    return None


def key_rows(instance, profile):
    return query(instance, "select key_code, macro_type, macro_value, macro_value2, macro_desc "
                 "from t_key_macro_data where profile = ? and fn_layer = 0 order by key_code", profile)


def stored(instance, code, columns):
    """`columns` of key `code`'s rows in the database."""
    return query(instance, f"select {columns} from t_key_macro_data where key_code = ?", code)


def last_set_key(instance, slot_number, code):
    """The value of the last SetKey the keyboard received for the key in the slot, or None."""
    value = None
    for line in instance.keyboard_reports():
        reading = line.split(" ", 2)[-1]
        prefix = f"SetKey slot {slot_number} key 0x{code:02X} value 0x"
        if reading.startswith(prefix):
            value = int(reading[len(prefix):len(prefix) + 2], 16)
    return value


def give_shortcut_13(app, page, code, shots):
    """Right-clicks key `code`, chooses a shortcut and, in the custom-key dialog, shortcut 13
    (Alt+Space, X). Returns the macro image the keyboard then holds for the key in slot 1, or
    None. Screenshots are named after `shots`."""
    check(page.key_menu(code, "shortcut", shot=f"{shots}-3-key-menu"), "right-click opens the key's menu")
    box = dialog("CustomKeyDlg")
    if check(box, "the custom-key dialog opens"):
        Screen.shot(f"{shots}-4-dialog-shortcut")
        click_in(box, DLG_VALUE)
        popup = wait_for(lambda: Screen.windows("ComboWnd"), timeout=10)
        if check(popup, "the shortcut list opens"):
            px, py, _, _ = Screen.geometry(popup[0])
            run("xdotool", "mousemove", "--sync", str(px + 60), str(py + 60))
            # To the end of the list: rows 11 to 15 show.
            run("xdotool", "click", "--repeat", "80", "--delay", "2", "5")
            time.sleep(0.3)
            Screen.shot(f"{shots}-5-shortcut-list")
            Screen.click(px + 60, py + 6 + 30 * 2 + 15)  # the third shown: shortcut 13
        time.sleep(0.3)
        click_in(box, DLG_OK)

    def shortcut_image():
        for image in keyboard_json(app).get("macros", []):
            if image.get("slot") == 1 and image.get("key") == f"0x{code:02X}":
                return image
        return None
    return wait_for(shortcut_image, timeout=8)


def scenario_keys(program, root, layout_file):
    app = Instance(program, root, "keys")
    # The desktop's opener: a stub first on the program's PATH writes down what it was asked.
    tools = os.path.join(root, "bin")
    os.makedirs(tools)
    opened = os.path.join(root, "opened.txt")
    with open(os.path.join(tools, "xdg-open"), "w") as stub:
        stub.write(f"#!/bin/sh\necho \"$1\" >> '{opened}'\n")
    os.chmod(os.path.join(tools, "xdg-open"), 0o755)
    app.env["PATH"] = tools + os.pathsep + app.env.get("PATH", "")
    try:
        window = app.start_shown(f"--virtual-keyboard={app.keyboard}")
        if not window:
            return
        check(wait_for(lambda: keyboard_json(app).get("plugged")), "the virtual keyboard is connected")
        wait_for(lambda: len(query(app, "select profile from t_profile_data")) == 3)
        page = KeyPage(app, window, layout_file)
        time.sleep(1.0)  # the page shows after the connection's reload
        Screen.shot("keys-1-page")

        print("a pick in the key function list")
        page.click(page.key(0x04))                      # A
        page.click(page.function_cell(39, 75, 76, 104))  # "1", key code 30
        check(wait_for(lambda: slot(app, 1).get("0x04") == 30),
              "the key's value in the current slot is the picked key's code")
        check(key_rows(app, 1) == [(4, 2, 30, 0, "1")], "the database holds the key's row")

        print("a shortcut from the custom-key dialog")
        image = give_shortcut_13(app, page, 0x05, "keys")
        check(image and image.get("event_count") == 6 and len(image.get("events", [])) == 6,
              f"shortcut 13 arrives as a six-event macro image ({image and image.get('events')})")
        check(image and [e[0] for e in image["events"]] == ["0xE2", "0x2C", "0x1B", "0x1B", "0x2C", "0xE2"],
              "Alt, Space and X pressed, then released in reverse")
        check(stored(app, 5, "macro_type, macro_value") == [(7, 13)], "the database holds shortcut 13")
        print("restore")
        page.key_menu(0x04, "restore")
        check(wait_for(lambda: "0x04" not in slot(app, 1) and last_set_key(app, 1, 0x04) == 0),
              "restoring sends the key's own function (value 0)")
        check(stored(app, 4, "count(*)") == [(0,)], "the row is gone")

        print("the dialog's other modes")
        if box := page.custom_key(0x07, "combination", "a combination"):
            click_in(box, DLG_CAPTURE)
            run("xdotool", "key", "ctrl+F5")
            click_in(box, DLG_OK)
            check(wait_for(lambda: stored(app, 7, "macro_type, macro_value, macro_value2, macro_desc")
                           == [(2, 62, 1, "Ctrl+F5")]), "Ctrl+F5 is stored as key 62 with Control")
            check(wait_for(lambda: image_events(app, 1, "0x07") == CTRL_F5),
                  "and reaches the keyboard as an image with Control")

        if box := page.custom_key(0x06, "web", "a web page"):
            type_in(box, DLG_EDIT, "example.org/tessarin")
            click_in(box, DLG_OK)
            check(wait_for(lambda: stored(app, 6, "macro_type, macro_desc") == [(9, "example.org/tessarin")]),
                  "the address is stored")

        if box := page.custom_key(0x0A, "switch", "a profile switch"):
            click_in(box, DLG_OK)
            check(wait_for(lambda: query(app, "select k.macro_type, o.param from t_key_macro_data k "
                                         "join t_key_otherdata o on o.macro_value = k.macro_value "
                                         "where k.key_code = 10") == [(11, "2")]),
                  "the switch goes to the next profile")

        if box := page.custom_key(0x08, "text", "a text"):
            type_in(box, DLG_EDIT, "Pasted")
            click_in(box, DLG_OK)
            wait_for(lambda: not Screen.windows("CustomKeyDlg"))
        time.sleep(1.0)
        Screen.shot("keys-12-assigned")

        print("keys carried out on this computer")
        result = run(program, "--key-action=6", env=app.env)
        check(result.returncode == 0, "--key-action hands the key to the running instance")
        check(wait_for(lambda: os.path.exists(opened) and "https://example.org/tessarin" in open(opened).read()),
              "xdg-open is called with the address and https://")
        if shutil.which("xclip"):
            subprocess.run(["xclip", "-selection", "clipboard"], input="before", text=True,
                           env=app.env, timeout=5)
            def clipboard():
                return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                                      text=True, env=app.env, timeout=5).stdout
            page.click(page.profile_button(RENAME))  # the rename box has the keyboard focus
            time.sleep(0.4)
            run("xdotool", "key", "ctrl+a")
            check(run(program, "--key-action=8", env=app.env).returncode == 0, "the paste key is handed over")
            check(wait_for(lambda: clipboard() == "Pasted", timeout=10), "the text goes to the clipboard")
            check(wait_for(lambda: clipboard() == "before", timeout=10),
                  "after the paste the clipboard has its text back")
            run("xdotool", "key", "Return")
            check(wait_for(lambda: query(app, "select name from t_profile_data where profile = 1")
                           == [("Pasted",)]), "the text was pasted into the focused box")
        no_instance = subprocess.run([program, "--key-action=6"], env=dict(app.env, XDG_RUNTIME_DIR=root),
                                     capture_output=True, text=True, timeout=10)
        check(no_instance.returncode == 1 and "no running" in no_instance.stderr,
              "without a running instance --key-action says so")

        print("profiles")
        page.click(page.profile_button(NEW))
        check(wait_for(lambda: len(query(app, "select profile from t_profile_data")) == 4),
              "New makes a fourth profile")
        check(wait_for(lambda: keyboard_json(app).get("selected_slot") == 3), "it is selected on the keyboard")
        page.click(page.profile_row(1))
        check(wait_for(lambda: keyboard_json(app).get("selected_slot") == 2), "selecting Profile 2 selects slot 2")
        check(query(app, "select profile from t_profile_data where status = 1") == [(2,)],
              "and makes it the active profile")
        print("export and import")
        exported = os.path.join(root, "Gaming.xml")
        if page.profile_file(0, EXPORT, "Export profile", "Export opens the save dialog", exported):
            check(wait_for(lambda: os.path.exists(exported)), "the profile file is written")
        if page.profile_file(2, IMPORT, "Import profile", "Import opens the open dialog", exported):
            check(wait_for(lambda: query(app, "select name from t_profile_data where profile = 3")
                           == [("Gaming",)]), "the imported profile takes the file's name")

            def same(a, b):  # the rows apart from the extra data's ids
                return [(r[0], r[1], r[4]) for r in a] == [(r[0], r[1], r[4]) for r in b]
            check(wait_for(lambda: same(key_rows(app, 3), key_rows(app, 1)) and len(key_rows(app, 1)) == 5),
                  "profile 3 holds the same rows as the exported profile 1")
            check(wait_for(lambda: image_events(app, 3, "0x07") == CTRL_F5, timeout=20),
                  "the import writes the keys to the keyboard")
            confirm_imported_actions(app, program, page, opened)
        time.sleep(0.5)
        Screen.shot("keys-15-imported")
    finally:
        app.stop()


IMPORTED_PROFILE = """<?xml version="1.0" encoding="UTF-8"?>
<profile>
  <profileinfo name="Shortcuts"/>
  <keyitems>
    <item fn_layer="0" key_code="4" layout_value="0" layout_desc="" macro_type="2" macro_value="23"
          macro_value2="3" macro_value3="0" macro_desc="Ctrl+Shift+T"/>
    <item fn_layer="0" key_code="5" layout_value="0" layout_desc="" macro_type="3" macro_value="7"
          macro_value2="0" macro_value3="0" macro_desc="Quick"/>
  </keyitems>
  <macroinfo name="Quick" macro_id="7" times="1" type="2" delaytime="0"/>
  <macroitems>
    <item desc="A" type="2" value="65" delay_time="300"/>
    <item desc="A" type="3" value="65" delay_time="2000"/>
  </macroitems>
</profile>
"""


def scenario_imported_images(program, root):
    print("an imported profile's combination and no-delay macro on the keyboard")
    app = Instance(program, root, "images")
    app.start(f"--virtual-keyboard={app.keyboard}")
    try:
        window = wait_for(app.main_window)
        if not check(window, "the main window appears"):
            return
        check(wait_for(lambda: keyboard_json(app).get("plugged")), "the virtual keyboard is connected")
        wait_for(lambda: len(query(app, "select profile from t_profile_data")) == 3)
        path = os.path.join(root, "Shortcuts.xml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(IMPORTED_PROFILE)
        result = run(program, "--ctl", "import", path, env=app.env, timeout=30)
        check(result.returncode == 0, f"--ctl import loads the file ({result.stderr.strip()})")

        combination = wait_for(lambda: image_events(app, 1, "0x04"), timeout=30)
        check(combination == [["0xE0", "0x01"], ["0xE1", "0x01"], ["0x17", "0x01"], ["0x17", "0x81"],
                              ["0xE1", "0x81"], ["0xE0", "0x81"]],
              f"Ctrl+Shift+T arrives as an image with its modifiers ({combination})")
        check(slot(app, 1).get("0x04") is None, "and not as a SetKey of T alone")
        macro = wait_for(lambda: image_events(app, 1, "0x05"), timeout=10)
        check(macro == [["0x04", "0x01"], ["0x04", "0x81"]],
              f"the no-delay macro arrives without its recorded waits ({macro})")
    finally:
        app.stop()


def confirm_imported_actions(app, program, page, opened):
    """The imported web-page and paste keys wait for one confirmation that lists them: declined,
    the web-page key opens nothing; asked again when the page shows again and allowed, it does."""
    print("imported actions wait for the user's yes")

    def question():
        boxes = Screen.windows("MessageBox")
        return boxes[0] if boxes else None

    def answer(box, confirm):
        x, y, width, height = Screen.geometry(box)
        Screen.click(x + width // 2 + (-70 if confirm else 70), y + height - 25)
        return wait_for(lambda: question() is None, timeout=10)

    def opened_text():
        return open(opened).read() if os.path.exists(opened) else ""

    box = wait_for(question, timeout=20)
    if not check(box, "the key page asks about the imported actions"):
        Screen.shot("keys-no-confirmation")
        return
    time.sleep(0.5)
    Screen.shot("keys-16-confirm-imported")
    check(answer(box, confirm=False), "the question can be declined")
    before = opened_text()
    run(program, "--key-action=6", env=app.env)
    time.sleep(1.5)
    check(opened_text() == before, "declined, the imported web-page key opens nothing")
    Screen.shot("keys-17-action-waits")

    page.click((40, 285))  # the macro page, then the key page again
    time.sleep(1.0)
    page.click((40, 205))
    box = wait_for(question, timeout=20)
    if check(box, "shown again, the key page asks again"):
        check(answer(box, confirm=True), "the question can be confirmed")
        run(program, "--key-action=6", env=app.env)
        check(wait_for(lambda: opened_text().count("https://example.org/tessarin") > before.count(
            "https://example.org/tessarin")), "allowed, the imported web-page key opens its page")
    check(query(app, "select count(*) from t_configdata where key = 'unconfirmed_action'") == [(0,)],
          "nothing waits any more")


def scenarios(args, root):
    layout_file = os.path.join(os.path.dirname(args.program), "layouts", "QL-300.xml")
    scenario_keys(args.program, root, layout_file)
    scenario_imported_images(args.program, root)


def main():
    return e2e_main("keys", scenarios)


if __name__ == "__main__":
    sys.exit(main())
