#!/usr/bin/env python3
"""End-to-end run of the settings page with the virtual keyboard: the page and its prompts, the
language list (Русский язык stores "LCID" 1049 and every text switches), starting with the
session (the autostart entry comes and goes), the upgrade buttons without a newer version, reset
keys (the keyboard gets every key back) and restore defaults ("exit_mode" 0, the user's language,
a fresh database, the keyboard reset).

Screenshots go to $TESSARIN_E2E_SHOTS (default /tmp/tessarin-e2e). Prints 'N passed, N failed';
exits non-zero on any failure.
"""

import os
import sys
import time

from e2e_support import (Instance, Screen, answer_box, bright_pixels, check, crop_digest, e2e_main, execute,
                         keyboard_json, query, wait_for, window_origin)

# Window coordinates of the settings page.
SETTINGS_TAB = (40, 649)
LANGUAGE_LIST = (200, 169)
LANGUAGE_ROW = lambda index: (200, 210 + 30 * index)  # rows of the open list
START_WITH_SESSION = (200, 219)
RESET_KEYS = (200, 371)
RESTORE_DEFAULTS = (200, 421)
SOFTWARE_UPGRADE = (200, 471)
FIRMWARE_UPGRADE = (200, 521)
COLUMN = (100, 110, 300, 510)
ABOVE_PICTURE = (340, 90, 1260, 220)  # empty on the settings page, the key page's picture there
TAB_STRIP = (1, 75, 79, 700)
# Buttons of a 380 × 200 message box: one button, or confirm and cancel.
BOX_OK, BOX_CONFIRM, BOX_CANCEL = (190, 175), (120, 175), (260, 175)


def settings_shown(origin):
    image = Screen.shot(None)
    return bright_pixels(image, origin, COLUMN) > 2000 and bright_pixels(image, origin, ABOVE_PICTURE) < 50



def wait_idle(app):
    """Until no wait dialog is open (the worker finished the task)."""
    time.sleep(0.3)
    return wait_for(lambda: not Screen.windows("WaitDlg"), timeout=30)


def scenario_settings_page(program, root):
    app = Instance(program, root, "settings")
    try:
        window = app.start_shown(f"--virtual-keyboard={app.keyboard}")
        if not window:
            return
        origin = window_origin(window)
        check(wait_for(lambda: '"plugged": true' in app.keyboard_state()), "the virtual keyboard is connected")
        check(wait_for(lambda: len(query(app, "select profile from t_profile_data")) == 3), "the database is ready")
        time.sleep(1.0)

        print("the page")
        check(wait_for(lambda: bright_pixels(Screen.shot(None), origin, TAB_STRIP) > 100, timeout=40),
              "the connection view shows the tabs")
        time.sleep(0.5)

        def opened():
            Screen.click_at(origin, SETTINGS_TAB)
            return wait_for(lambda: settings_shown(origin), timeout=2)
        check(wait_for(opened, timeout=30, step=0.5), "the settings page shows its column")
        time.sleep(0.3)
        image = Screen.shot("settings-1-page")
        english = (crop_digest(image, origin, COLUMN), crop_digest(image, origin, TAB_STRIP))

        print("the language")
        Screen.click_at(origin, LANGUAGE_LIST)
        check(wait_for(lambda: Screen.windows("ComboWnd")), "the language list opens")
        time.sleep(0.3)
        Screen.shot("settings-2-language-list")
        Screen.click_at(origin, LANGUAGE_ROW(2))  # Chinese, English, Русский язык, …
        check(wait_for(lambda: app.setting("LCID") == "1049"), "choosing Русский язык stores LCID 1049")
        time.sleep(0.5)
        image = Screen.shot("settings-3-russian")
        check(crop_digest(image, origin, COLUMN) != english[0], "the page's texts switch")
        check(crop_digest(image, origin, TAB_STRIP) != english[1], "the tab texts switch with them")

        print("starting with the session")
        entry = os.path.join(app.home, ".config", "autostart", "Tessarin.desktop")
        Screen.click_at(origin, START_WITH_SESSION)
        if check(wait_for(lambda: os.path.exists(entry), timeout=5), "checking the box writes the autostart entry"):
            with open(entry) as f:
                text = f.read()
            check(f'Exec="{os.path.realpath(program)}"' in text, "it starts this program by its absolute path")
        Screen.click_at(origin, START_WITH_SESSION)
        check(wait_for(lambda: not os.path.exists(entry), timeout=5), "unchecking it takes the entry away")

        print("the upgrade buttons without a newer version and without an update server")
        Screen.click_at(origin, SOFTWARE_UPGRADE)
        check(answer_box("settings-4-software-check-failed", BOX_OK),
              "software upgrade checks again and says the check could not be made")
        Screen.click_at(origin, FIRMWARE_UPGRADE)
        check(answer_box("settings-5-firmware-check-failed", BOX_OK),
              "firmware upgrade checks again and says the check could not be made")
        check(app.process.poll() is None, "the program keeps running")

        print("reset keys")
        execute(app, "insert into t_key_macro_data (profile, fn_layer, key_code, macro_type, macro_value) "
                "values (1, 0, 4, 2, 5)")
        before = keyboard_json(app).get("received_reports", 0)
        Screen.click_at(origin, RESET_KEYS)
        check(answer_box("settings-6-reset-keys-prompt", BOX_CONFIRM), "reset keys asks first")
        wait_idle(app)
        check(not query(app, "select key_id from t_key_macro_data where profile = 1"), "the current profile's keys are gone")
        sent = wait_for(lambda: keyboard_json(app).get("received_reports", 0) - before >= 100, timeout=15)
        check(sent, f"every key of the layer went to the keyboard ({keyboard_json(app).get('received_reports', 0) - before} reports)")

        print("restore defaults")
        app.set_setting("exit_mode", 2)
        execute(app, "insert into t_profile_data (name, status, app, type) values ('Marker', 0, '', 0)")
        resets = keyboard_json(app).get("resets", 0)
        Screen.click_at(origin, RESTORE_DEFAULTS)
        check(answer_box("settings-7-restore-prompt", BOX_CONFIRM), "restore defaults asks first")
        wait_idle(app)
        check(wait_for(lambda: app.setting("exit_mode") == "0"), "exit_mode is 0 again")
        check(app.setting("LCID") == "1033", "the user's language (English here) is current and stored")
        names = wait_for(lambda: [row[0] for row in query(app, "select name from t_profile_data")], timeout=10)
        check(names and "Marker" not in names and len(names) == 3, f"a fresh database with its default profiles ({names})")
        check(wait_for(lambda: keyboard_json(app).get("resets", 0) > resets, timeout=10), "the keyboard was reset")
        time.sleep(0.5)
        image = Screen.shot("settings-8-after-restore")
        check(crop_digest(image, origin, TAB_STRIP) == english[1], "the texts are English again")
        check(app.process.poll() is None, "the program keeps running")
        app.request("message 1691 0 610")
        check(app.wait_exit() == 0, "the exit request ends it with code 0")
    finally:
        app.stop()


def main():
    return e2e_main("settings", lambda args, root: scenario_settings_page(args.program, root))


if __name__ == "__main__":
    sys.exit(main())
