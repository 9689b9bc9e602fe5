#!/usr/bin/env python3
"""End-to-end run of the real program: first start, the connection view with the virtual keyboard
plugged and unplugged, the language switch, the close choice with the tray item, a second start,
and the exit requests. Runs inside an X server (xvfb-run) and a private session bus
(dbus-run-session); every instance gets its own HOME and XDG folders in a temporary directory.

Screenshots of each state are kept in $TESSARIN_E2E_SHOTS (default /tmp/tessarin-e2e).
Prints 'N passed, N failed' at the end; exits non-zero on any failure.
"""

import glob
import os
import signal
import sqlite3
import subprocess
import sys
import time

from e2e_support import (Instance, SOFTWARE, Screen, WIDTH, bright_pixels, check, crop_digest, e2e_main,
                         ending, run, tray_items, wait_for, window_origin)

# Regions of the main window (client coordinates): the tab strip and the home page's state line.
TAB_STRIP = (1, 75, 79, 400)
STATE_LINE = ((WIDTH - 360) // 2, 280, (WIDTH - 360) // 2 + 372, 318)


def scenario_connection_and_language(program, root):
    print("first start without a keyboard, plug, language, unplug, exit request")
    app = Instance(program, root, "connection")
    os.makedirs(app.keyboard)
    open(os.path.join(app.keyboard, "unplugged"), "w").close()
    try:
        window = app.start_shown(f"--virtual-keyboard={app.keyboard}")
        if not window:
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
        # Only the documented messages pass: a window's close message (16) or the exit request
        # without its code would end the program past its exit sequence.
        for line in ("message 1691 0 609", "message 16 0 0", "message 2 0 0"):
            check(app.request(line) == "error", f"the socket refuses '{line}'")
        time.sleep(0.5)
        check(app.process.poll() is None, "the program runs on after the refused messages")
        app.request("message 1691 0 610")
        check(app.wait_exit() == 0, "message 1691 with 610 ends the program with code 0")
    finally:
        app.stop()


def tooltip_window(main):
    """A shown window of the program other than the main window, small as a tooltip is."""
    found = []
    for window in run("xdotool", "search", "--onlyvisible", "--class", SOFTWARE).stdout.split():
        try:
            if int(window) != main and Screen.geometry(int(window))[3] < 100:
                found.append(int(window))
        except (KeyError, ValueError):
            pass  # gone between the search and the question
    return found


def scenario_close_choice_and_tray(program, root):
    print("close choice, tray item, second start, tray activate and exit")
    app = Instance(program, root, "tray")
    try:
        window = app.start_shown(f"--virtual-keyboard={app.keyboard}")
        if not window:
            return
        x, y = window_origin(window)
        check(wait_for(lambda: len(tray_items()) == 1), "the tray item is registered")
        wait_for(lambda: '"plugged": true' in app.keyboard_state())
        time.sleep(0.5)
        Screen.shot("5-before-close")

        # The first rest over the close button shows its tooltip, and the window keeps the focus
        # (without a window manager X hands a newly shown window the focus; the tooltip gives it
        # back instead of deactivating the window, which used to hide the tooltip at once).
        run("xdotool", "mousemove", "--sync", str(x + WIDTH - 35), str(y + 35))
        tip = wait_for(lambda: tooltip_window(window), timeout=3)
        check(tip, "the first rest over the close button shows its tooltip")
        check(wait_for(lambda: run("xdotool", "getwindowfocus").stdout.strip() == str(window),
                       timeout=2), "the main window keeps the focus while the tooltip shows")
        run("xdotool", "mousemove", "--sync", str(x + 300), str(y + 25))
        check(wait_for(lambda: not tooltip_window(window), timeout=3),
              "leaving the button hides the tooltip")

        # A press on the window's background drags the window.
        run("xdotool", "mousemove", "--sync", str(x + 480), str(y + 25))
        run("xdotool", "mousedown", "1")
        run("xdotool", "mousemove", "--sync", str(x + 530), str(y + 55))
        run("xdotool", "mousemove", "--sync", str(x + 540), str(y + 65))
        run("xdotool", "mouseup", "1")
        moved = wait_for(lambda: window_origin(window) == (x + 60, y + 40), timeout=3)
        check(moved, "dragging the background moves the window")
        x, y = window_origin(window)

        # The close choice left without an answer changes nothing: Escape, or the program
        # closing the dialog itself as it does when the keyboard goes or comes.
        for how in ("Escape", "unplug"):
            Screen.click(x + WIDTH - 35, y + 35)  # close button
            if not check(wait_for(lambda: Screen.windows("CloseWindowTipDlg")),
                         f"{how}: the close button with exit_mode 0 opens the close-choice dialog"):
                return
            time.sleep(0.3)
            if how == "Escape":
                run("xdotool", "key", "Escape")
            else:
                app.request("virtual unplug")
            check(wait_for(lambda: not Screen.windows("CloseWindowTipDlg"), timeout=5),
                  f"{how}: the dialog goes")
            run("xdotool", "mousemove", "--sync", str(x + 300), str(y + 25))  # off the button
            time.sleep(0.5)
            check(app.process.poll() is None and app.main_window() is not None,
                  f"{how}: the program keeps running with its window shown")
            check(app.setting("exit_mode") in (None, "", "0"), f"{how}: no choice is stored")
            if how == "unplug":
                app.request("virtual plug")
                wait_for(lambda: '"plugged": true' in app.keyboard_state())
                time.sleep(0.5)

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


def bus_processes_of(env):
    """The D-Bus daemons, their launchers and the accessibility bus's processes started for the
    instance whose environment is `env` (they inherit its private runtime folder)."""
    mark = f"XDG_RUNTIME_DIR={env['XDG_RUNTIME_DIR']}".encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
            if not any(name in command for name in ("dbus-daemon", "dbus-launch", "at-spi")):
                continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if mark in f.read().split(b"\0"):
                    found.append(f"{pid} {command}")
        except OSError:
            continue
    return found


def scenario_without_tray_host(program, root):
    print("no session bus: the close button quits, also for a user who chose the tray, and no bus "
          "is left behind")
    app = Instance(program, root, "notray")
    app.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    app.set_setting("exit_mode", "1")
    try:
        window = app.start_shown(f"--virtual-keyboard={app.keyboard}")
        if not window:
            return
        time.sleep(0.5)
        x, y = window_origin(window)
        # Hidden with no tray item to bring it back, the program could only be killed.
        Screen.click(x + WIDTH - 35, y + 35)  # close button, exit_mode 1
        check(app.wait_exit() == 0, "the close button ends the program with code 0")
        # D-Bus libraries that find no bus start one of their own on X11, which outlives the
        # program together with the accessibility bus it starts.
        left = bus_processes_of(app.env)
        check(not left, f"no session or accessibility bus of the run is left ({left})")
        for line in left:
            os.kill(int(line.split()[0]), signal.SIGTERM)
    finally:
        app.stop()


def scenario_termination_signals(program, root):
    print("SIGTERM, SIGINT and SIGHUP run the orderly exit")
    for number, name in ((signal.SIGTERM, "SIGTERM"), (signal.SIGINT, "SIGINT"), (signal.SIGHUP, "SIGHUP")):
        app = Instance(program, root, "signal-" + name.lower())
        app.start(f"--virtual-keyboard={app.keyboard}")
        try:
            if not check(wait_for(app.main_window), f"{name}: the main window appears"):
                continue
            check(wait_for(lambda: len(tray_items()) == 1), f"{name}: the tray item is registered")
            app.process.send_signal(number)
            check(app.wait_exit() == 0, f"{name} ends the program with code 0")
            check(wait_for(lambda: not tray_items(), timeout=3), f"{name}: the tray item is gone")
        finally:
            app.stop()


def scenarios(args, root):
    with ending(subprocess.Popen([args.tray_host], stdout=subprocess.PIPE, text=True)) as host:
        if not check(host.stdout.readline().strip() == "ready", "the tray host starts"):
            return None
        scenario_connection_and_language(args.program, root)
        scenario_close_choice_and_tray(args.program, root)
        scenario_without_tray_host(args.program, root)
        scenario_termination_signals(args.program, root)
    return None


def main():
    return e2e_main("program", scenarios, tools=("xdotool", "import", "convert", "gdbus"),
                    options=("--tray-host",))


if __name__ == "__main__":
    sys.exit(main())
