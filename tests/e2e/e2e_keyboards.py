#!/usr/bin/env python3
"""End-to-end runs of the catalogue's keyboards, with virtual keyboards as witnesses.

A QL-65 alone: the key page shows the 65 % picture; a remap, a shortcut macro on a key, a light
mode with its brightness, per-key colours on three keys and screen sync with a red screen each
reach the keyboard, with LED positions inside the QL-65's 68; every page is photographed; after a
restart (in Chinese) the QL-65 is configured at once and a profile switch writes the same keys
again.

A QL-300 and a QL-65 plugged in together: the QL-300 is configured at start; choosing the QL-65 in
the home page's list shows its pages and a light change reaches only its folder; unplugging it
configures the QL-300 again with a notice; a click on the unplugged QL-65 opens nothing;
`--ctl keyboard select QL-65` does what the click does, and the next start configures it again.

Screenshots go to $TESSARIN_E2E_SHOTS (default /tmp/tessarin-e2e). Prints 'N passed, N failed';
exits non-zero on any failure.
"""

import json
import os
import sys
import time

from e2e_keys import KeyPage, give_shortcut_13, slot
from e2e_light import LightPage, open_light_page, offline, slider_x, BAND, LEVELS_X, WHEEL_X
from e2e_support import (Instance, Screen, bright_pixels, check, e2e_main, keyboard_json, rows_of, run,
                         wait_for, window_origin)
from live_support import LiveFrames, layout_keys, led

# Client coordinates of the tab strip's items and of the home page's device list rows.
TABS = {"home": (40, 125), "keys": (40, 205), "macros": (40, 285), "light": (40, 360),
        "settings": (40, 650)}
DEVICE_ROW = lambda row: (645, 337 + 50 * row)  # connected keyboards first, in catalogue order
NOTICE = (640 - 420, 50, 640 + 420, 66)         # the notice line under the title
# Right of the QL-65's picture on the key page, where the QL-300's keypad is.
KEYPAD = (1090, 97, 1260, 300)
QL65_LEDS = 68


def layout_path(program, name):
    return os.path.join(os.path.dirname(program), "layouts", name + ".xml")


def ctl(app, *words):
    result = run(app.program, "--ctl", *words, env=app.env, timeout=15)
    return result.returncode, result.stdout + result.stderr


def configured(app):
    """The configured keyboard's name as `keyboard list` marks it, or None."""
    code, out = ctl(app, "keyboard", "list")
    for line in out.splitlines():
        if line.startswith("*"):
            return line[1:].split(None, 1)[1].rsplit("  ", 1)[0].strip()
    return None


def db_rows(app, keyboard, sql, *args):
    """Rows of `sql` in the database of `keyboard` (its catalogue name)."""
    return rows_of(os.path.join(app.data_folder, "db", f"{keyboard}_data_v1.db"), sql, *args)


def state(folder):
    """The state.json of the virtual keyboard in `folder` ({} while it is not written)."""
    try:
        with open(os.path.join(folder, "state.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def click(app, window, point, settle=0.4):
    origin = window_origin(window)
    run("xdotool", "windowfocus", "--sync", str(window))
    run("xdotool", "mousemove", str(origin[0] + point[0] + 3), str(origin[1] + point[1] + 3))
    Screen.click(origin[0] + point[0], origin[1] + point[1])
    time.sleep(settle)


def keypad_pixels(window):
    """The bright pixels (key labels) where the full-size keyboard has its keypad: about 200
    for it, none for the 65 % keyboard."""
    return bright_pixels(Screen.shot(None), window_origin(window), KEYPAD)


def notice_shown(window):
    return bright_pixels(Screen.shot(None), window_origin(window), NOTICE) > 60


def shoot_every_page(app, window, prefix):
    # Home last: it hides the tab strip.
    for name in ("keys", "macros", "light", "settings", "home"):
        click(app, window, TABS[name], settle=1.0)
        Screen.shot(f"{prefix}-{name}")


def scenario_compact_keyboard(program, root):
    print("a QL-65 alone: its picture, keys, macro, light, per-key colours, screen sync, restart")
    app = Instance(program, root, "ql65")
    args = (f"--virtual-keyboard={app.keyboard}", "--virtual-keyboard-model=QL-65")
    ql65 = layout_path(program, "QL-65")
    try:
        window = app.start_shown(*args)
        if not window:
            return
        check(wait_for(lambda: keyboard_json(app).get("model") == "Quenla QL-65"),
              "the virtual keyboard is a QL-65 (state.json names the model)")
        check(wait_for(lambda: configured(app) == "Quenla QL-65"), "the QL-65 is configured")
        page = KeyPage(app, window, ql65)
        time.sleep(1.0)
        Screen.shot("keyboards-1-ql65-keys")
        check(keypad_pixels(window) < 20, "the key page shows the 65 % picture (no keypad)")

        page.click(page.key(0x04))                       # A
        page.click(page.function_cell(39, 75, 76, 104))  # "1", key code 30
        check(wait_for(lambda: slot(app, 1).get("0x04") == 30), "a remapped key reaches the QL-65")
        image = give_shortcut_13(app, page, 0x05, "keyboards")
        check(image and image.get("event_count") == 6,
              f"a shortcut macro on a key arrives as its macro image ({image and image.get('events')})")

        light = LightPage(app, window, ql65)
        check(open_light_page(light), "the Lighting tab opens the light page")
        check(light.choose_mode(4) and wait_for(lambda: light.light().get("mode") == 4),
              "a light mode reaches the QL-65")
        light.click(LEVELS_X + slider_x(2, 5), BAND + 24 + 15)
        light.idle()
        check(wait_for(lambda: light.light().get("brightness") == 2), "and its brightness")

        check(light.choose_mode(24), "the per-key mode is chosen")
        light.click(WHEEL_X + 24 * 3 + 10, BAND + 142 + 10)  # the blue preset
        light.idle()
        painted = (0x29, 0x1E, 0x04)  # Esc, 1, A
        for code in painted:
            light.paint(code)
        frames, leds = light.custom_leds()
        positions = [light.keys[code][0] for code in painted]
        check(all(light.led(leds, code) == (0, 0, 255) for code in painted),
              f"three painted keys are blue at their LED positions {positions}")
        lit = [i for i in range(len(leds) // 3) if any(leds[3 * i:3 * i + 3])]
        check(lit == sorted(positions) and max(positions) < QL65_LEDS,
              f"no other LED is lit, all inside the QL-65's {QL65_LEDS} ({lit})")
        time.sleep(0.3)
        Screen.shot("keyboards-2-ql65-per-key")

        keys, _, _ = layout_keys(ql65)
        leds_of_keys = sorted(position for _, position, _, _ in keys)
        check(leds_of_keys == list(range(QL65_LEDS)), "the layout's keys are LEDs 0 to 67")
        frames = LiveFrames(app.keyboard)
        check(light.choose_mode(26), "the screen mode is chosen")
        run("xdotool", "windowmove", str(window), "1920", "0")  # the whole root window is seen
        run("xsetroot", "-solid", "red")
        changed = time.monotonic() + 0.1

        def red_frame():
            recent = frames.since(changed)
            if not recent:
                return False
            leds = recent[-1][1]
            return all(led(leds, p) == (255, 0, 0) for p in leds_of_keys) and \
                not any(leds[3 * QL65_LEDS:])
        check(wait_for(red_frame, timeout=10),
              "screen sync of a red screen lights the 68 LEDs red and no LED beyond them")
        run("xdotool", "windowmove", str(window), "320", "180")
        time.sleep(0.8)
        Screen.shot("keyboards-3-ql65-screen")
        run("xsetroot", "-solid", "black")
        check(light.choose_mode(4), "an ordinary mode again")
        shoot_every_page(app, window, "keyboards-4-ql65-en")

        print("restart in Chinese: the QL-65 at once, its keys written again")
        app.request("message 1691 0 610")
        check(app.wait_exit(timeout=20) == 0, "the program ends on the exit request")
        check(app.setting("device_type") is None,
              "configured for want of another, the QL-65 is not remembered as chosen")
        app.set_setting("LCID", 2052)
        os.remove(os.path.join(app.keyboard, "state.json"))
        app.start(*args)
        window = wait_for(app.main_window)
        if not check(window, "the program starts again"):
            return
        check(wait_for(lambda: configured(app) == "Quenla QL-65"), "the QL-65 is configured again")
        check(db_rows(app, "Quenla QL-65", "select key_code, macro_type, macro_value from "
                      "t_key_macro_data where profile = 1 order by key_code") == [(4, 2, 30), (5, 7, 13)],
              "its database keeps the remap and the shortcut")
        code, _ = ctl(app, "profile", "set", "2")
        code, _ = ctl(app, "profile", "set", "1")
        check(code == 0 and wait_for(lambda: slot(app, 1).get("0x04") == 30, timeout=20),
              "switching back to the profile writes the remap again")
        check(wait_for(lambda: any(m.get("key") == "0x05" and m.get("slot") == 1
                                   for m in keyboard_json(app).get("macros", [])), timeout=20),
              "and the shortcut's macro image")
        time.sleep(0.5)
        shoot_every_page(app, window, "keyboards-5-ql65-zh")
    finally:
        app.stop()
        run("xsetroot", "-solid", "black")


def scenario_two_keyboards(program, root):
    print("a QL-300 and a QL-65: start, the device list, unplugging, keyboard select, restart")
    app = Instance(program, root, "two")
    full, compact = os.path.join(app.root, "ql300"), os.path.join(app.root, "ql65")
    args = (f"--virtual-keyboard={full}", f"--virtual-keyboard={compact}",
            "--virtual-keyboard-model=QL-300", "--virtual-keyboard-model=QL-65")
    try:
        window = app.start_shown(*args)
        if not window:
            return
        check(wait_for(lambda: state(full).get("plugged") and state(compact).get("plugged")),
              "both virtual keyboards are plugged in")
        listed = wait_for(lambda: ctl(app, "keyboard", "list")[1].count("  connected") == 2)
        check(listed, f"both show as connected ({ctl(app, 'keyboard', 'list')[1].strip()})")
        check(wait_for(lambda: configured(app) == "Quenla QL-300"), "the QL-300 is configured at start")
        time.sleep(1.0)
        check(wait_for(lambda: keypad_pixels(window) > 80, timeout=5),
              "its key page shows the full-size picture")

        # The QL-65 chosen in the device list.
        click(app, window, TABS["home"])
        Screen.shot("keyboards-6-two-home")
        click(app, window, DEVICE_ROW(1))
        check(wait_for(lambda: configured(app) == "Quenla QL-65"), "a click on the QL-65 configures it")
        time.sleep(1.0)
        check(wait_for(lambda: keypad_pixels(window) < 20, timeout=5), "the key page shows its picture")
        Screen.shot("keyboards-7-two-ql65-keys")
        full_reports = state(full).get("received_reports")
        light = LightPage(app, window, layout_path(program, "QL-65"))
        check(open_light_page(light), "its light page opens")
        check(light.choose_mode(2) and wait_for(lambda: state(compact).get("light", {}).get("mode") == 2),
              "a light change reaches the QL-65's folder")
        time.sleep(0.5)
        check(state(full).get("received_reports") == full_reports, "and nothing reaches the QL-300's")

        # Unplugged, the QL-65 gives way to the QL-300, with a notice.
        open(os.path.join(compact, "unplugged"), "w").close()
        check(wait_for(lambda: configured(app) == "Quenla QL-300"), "unplugging it configures the QL-300")
        check(wait_for(lambda: notice_shown(window), timeout=5), "a notice under the title says so")
        Screen.shot("keyboards-8-two-unplugged")
        code, _ = ctl(app, "light", "mode", "1")
        check(code == 0 and wait_for(lambda: state(full).get("light", {}).get("mode") == 1),
              "the QL-300 receives the next light change")

        # A click on the QL-65 while it is out opens nothing.
        time.sleep(0.5)
        click(app, window, TABS["home"], settle=1.0)
        click(app, window, DEVICE_ROW(1), settle=1.0)
        Screen.shot("keyboards-9-two-not-connected")
        check(notice_shown(window), "a click on the unplugged QL-65 says it is not connected")
        check(bright_pixels(Screen.shot(None), window_origin(window), (10, 180, 70, 420)) < 100,
              "and the home page stays (no tab strip)")
        check(configured(app) == "Quenla QL-300", "the QL-300 stays configured")

        # Plugged in again, the command line chooses it as the click does.
        os.remove(os.path.join(compact, "unplugged"))
        check(wait_for(lambda: "not connected" not in ctl(app, "keyboard", "list")[1]),
              "the QL-65 is back")
        code, out = ctl(app, "keyboard", "select", "QL-65")
        check(code == 0 and "Quenla QL-65" in out, f"keyboard select QL-65 answers once done ({out.strip()})")
        check(configured(app) == "Quenla QL-65", "and the QL-65 is configured")
        code, _ = ctl(app, "light", "mode", "4")
        check(code == 0 and wait_for(lambda: state(compact).get("light", {}).get("mode") == 4),
              "its light follows the command line")
        code, out = ctl(app, "status")
        check("Quenla QL-65 (type 302), configured" in out and "Also:      Quenla QL-300" in out,
              "status says which keyboard is configured and which other one is there")
        code, out = ctl(app, "keyboard", "select", "QL-99")
        check(code == 1, f"an unknown keyboard is refused ({out.strip()})")

        app.request("message 1691 0 610")
        check(app.wait_exit(timeout=20) == 0, "the program ends")
        for folder in (full, compact):
            os.remove(os.path.join(folder, "state.json"))
        app.start(*args)
        window = wait_for(app.main_window)
        check(window and wait_for(lambda: configured(app) == "Quenla QL-65"),
              "the next start configures the keyboard chosen last")
    finally:
        app.stop()


def scenarios(args, root):
    # The start's version checks must not keep the worker (and so the first scan) waiting.
    program = offline(args.program, root)
    scenario_compact_keyboard(program, root)
    scenario_two_keyboards(program, root)


def main():
    return e2e_main("keyboards", scenarios, tools=("xdotool", "xsetroot", "import", "convert"))


if __name__ == "__main__":
    sys.exit(main())
