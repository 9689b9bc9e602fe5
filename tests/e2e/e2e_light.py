#!/usr/bin/env python3
"""End-to-end run of the light page with the virtual keyboard as witness: pick three light modes,
move brightness and speed, turn the direction, pick a palette colour — the keyboard's light state
follows each; pick the custom mode, paint three keys and frame-paint a row — its custom frame holds
exactly those colours at those keys' LED positions; a restart shows the same painted keys; the
music mode sends no light setting. Screenshots of an ordinary, the custom and the music mode.

Runs inside an X server (xvfb-run); prints 'N passed, N failed' and exits non-zero on a failure.
"""

import os
import re
import sys
import time

from e2e_support import (Instance, Screen, bright_pixels, check, e2e_main, keyboard_json, program_copy,
                         query, run, wait_for, window_origin)

SOURCE = os.path.dirname(os.path.abspath(__file__))
LAYOUT = os.path.join(SOURCE, "..", "..", "data", "layouts", "QL-300.xml")

# The page in window coordinates (the pages' panel starts at 80, 65 and is 1200 × 655), and its
# band of controls along the bottom (see LightPageControls.cpp).
PANEL_X, PANEL_Y, PANEL_H = 80, 65, 655
BAND = PANEL_Y + PANEL_H - 292 - 8
LIST_X, LIST_TOP, ROW = PANEL_X + 28 + 100, BAND + 26, 32
LEVELS_X = PANEL_X + 292
COLOURS_X = PANEL_X + 624
WHEEL_X = PANEL_X + 958
LIGHT_TAB = (40, 360)

# Modes as the layout lists them (row = position in the mode list).
MODES = {1: 0, 2: 1, 4: 3, 24: 14, 25: 15, 26: 16}


def read_layout(layout=LAYOUT):
    """The layout's picture place and its keys: code → (key_index, rect)."""
    with open(layout, encoding="utf-8") as f:
        text = f.read()
    board = re.search(r'<Keyboard xpos="(\d+)" ypos="(\d+)" width="(\d+)" height="(\d+)"', text)
    width, height = int(board.group(3)), int(board.group(4))
    keys = {}
    for m in re.finditer(r'<key code="0x([0-9A-Fa-f]+)" name="[^"]*" desc="[^"]*" key_index="(\d+)"'
                         r'[^>]*rect="(\d+)#(\d+)#(\d+)#(\d+)"', text):
        x, y, w, h = (int(v) for v in m.groups()[2:])
        keys[int(m.group(1), 16)] = (int(m.group(2)), (x, y, x + w, y + h))
    view_x = PANEL_X + int(board.group(1))
    view_y = PANEL_Y + max(0, (PANEL_H - 292 - 8 - height) // 2)
    return (view_x, view_y), keys


class LightPage:
    def __init__(self, app, window, layout=LAYOUT):
        self.app = app
        self.window = window
        self.origin = window_origin(window)
        self.view, self.keys = read_layout(layout)

    def at(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def click(self, x, y, settle=0.15):
        run("xdotool", "windowfocus", "--sync", str(self.window))
        Screen.click(*self.at(x, y))
        time.sleep(settle)

    def wheel(self, x, y, notches):
        """Turns the wheel over (x, y): down for positive notches, up for negative."""
        px, py = self.at(x, y)
        run("xdotool", "mousemove", "--sync", str(px), str(py))
        run("xdotool", "click", "--repeat", str(abs(notches)), "--delay", "2",
            "5" if notches > 0 else "4")
        time.sleep(0.2)

    def idle(self):
        """Waits until the wait dialog is gone and the keyboard got nothing for a moment."""
        wait_for(lambda: not Screen.windows("WaitDlg"), timeout=15)
        last = None
        for _ in range(40):
            count = keyboard_json(self.app).get("received_reports")
            if count == last:
                return
            last = count
            time.sleep(0.15)

    def light(self):
        return keyboard_json(self.app).get("light", {})

    def selected_mode(self):
        rows = query(self.app, "select mode from t_light_data where status = 1")
        return rows[0][0] if rows else None

    def choose_mode(self, mode):
        row = MODES[mode]
        if row < 8:
            self.wheel(LIST_X, LIST_TOP + 40, -100)
            y = LIST_TOP + ROW // 2 + ROW * row
        else:
            # Scrolled to the end, the list shows its last rows at the foot of its whole rows.
            self.wheel(LIST_X, LIST_TOP + 40, 100)
            y = LIST_TOP + 266 // ROW * ROW - ROW // 2 - ROW * (16 - row)
        self.click(LIST_X, y)
        self.idle()
        return wait_for(lambda: self.selected_mode() == mode, timeout=10)

    def key_point(self, code):
        _, (left, top, right, bottom) = self.keys[code]
        return self.view[0] + (left + right) // 2, self.view[1] + (top + bottom) // 2

    def paint(self, code):
        self.click(*self.key_point(code))
        self.idle()

    def drag(self, start, end):
        sx, sy = self.at(*start)
        ex, ey = self.at(*end)
        run("xdotool", "mousemove", "--sync", str(sx), str(sy))
        run("xdotool", "mousedown", "1")
        run("xdotool", "mousemove", "--sync", str((sx + ex) // 2), str((sy + ey) // 2))
        run("xdotool", "mousemove", "--sync", str(ex), str(ey))
        run("xdotool", "mouseup", "1")
        self.idle()

    def custom_leds(self):
        frame = keyboard_json(self.app).get("custom_frame", {})
        leds = bytes.fromhex(frame.get("leds", ""))
        return frame.get("complete_frames", 0), leds

    def led(self, leds, code):
        index = self.keys[code][0]
        return tuple(leds[3 * index:3 * index + 3]) if 3 * index + 3 <= len(leds) else None


def open_light_page(page):
    """Clicks the Lighting tab once the tab strip shows, until the tab shows selected (its label
    turns the accent blue). True when it did."""
    def tabs_shown():
        return bright_pixels(Screen.shot(None), page.origin, (10, 120, 70, 400)) > 100

    if not wait_for(tabs_shown, timeout=30):
        Screen.shot("light-no-tab-strip")
        return False

    def selected():
        width, _, pixels = Screen.shot(None)
        ox, oy = page.origin
        for y in range(oy + LIGHT_TAB[1] + 8, oy + LIGHT_TAB[1] + 30):
            for x in range(ox + 10, ox + 75):
                r, g, b = pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]
                if b > 180 and r < 120:
                    return True
        return False

    for _ in range(5):
        page.click(*LIGHT_TAB, settle=0.3)
        if wait_for(selected, timeout=4):
            time.sleep(0.5)
            return True
    Screen.shot("light-tab-not-selected")
    return False


def slider_x(position, maximum, width=280):
    """The x inside a slider where a click sets `position` (the toolkit's drag arithmetic)."""
    free = width - 20
    return int((position - 1 + 0.5) * free / maximum)


def offline(program, root):
    """A program folder whose upgrade and firmware addresses are refused at once: the start's
    version checks must not keep the worker (and so the first scan) waiting on the network."""
    refused = "http://127.0.0.1:9/"
    return program_copy(
        program, os.path.join(root, "program"),
        lambda text: re.sub(r'(<upgrade [^>]*url=")[^"]*"', lambda m: m.group(1) + refused + '"', text),
        lambda name, text: re.sub(r'(<firmware [^>]*url=")[^"]*"', lambda m: m.group(1) + refused + '"',
                                  text))


def scenario_light_page(program, root):
    print("light modes, levels, colours, per-key painting, restart")
    app = Instance(offline(program, root), root, "light")
    try:
        window = app.start_plugged()
        if not window:
            return
        page = LightPage(app, window)
        check(open_light_page(page), "the Lighting tab opens the light page")
        check(wait_for(lambda: len(query(app, "select * from t_light_data")) == 17),
              "showing the light page made the 17 modes of the layout")

        # Three modes: the keyboard's light follows each.
        for mode in (1, 2, 4):
            chosen = page.choose_mode(mode)
            check(chosen and wait_for(lambda: page.light().get("mode") == mode, timeout=10),
                  f"picking mode {mode} sends it ({page.light().get('mode')})")
        Screen.shot("light-1-wave")

        # Brightness and speed of the wave (the first two rows of the levels column).
        page.click(LEVELS_X + slider_x(2, 5), BAND + 24 + 15)
        page.idle()
        check(wait_for(lambda: page.light().get("brightness") == 2, timeout=10),
              f"brightness 2 reaches the keyboard ({page.light().get('brightness')})")
        page.click(LEVELS_X + slider_x(5, 5), BAND + 62 + 24 + 15)
        page.idle()
        check(wait_for(lambda: page.light().get("speed") == 5, timeout=10),
              f"speed 5 reaches the keyboard ({page.light().get('speed')})")
        page.click(LEVELS_X + 110 + 10, BAND + 2 * 62 + 26 + 12)  # right
        page.idle()
        check(wait_for(lambda: page.light().get("direction") == 1, timeout=10),
              f"the right button sends direction 1 ({page.light().get('direction')})")

        # Breathing in green from the palette.
        page.choose_mode(2)
        page.click(COLOURS_X + 36 * 1 + 15, BAND + 32 + 15)
        page.idle()
        light = page.light()
        check(light.get("mode") == 2 and light.get("colour_index") == 1,
              f"the green palette button sends colour index 1 ({light})")
        time.sleep(0.4)
        Screen.shot("light-2-breathing-green")

        # The custom mode: paint three keys blue, then a row green with a dragged frame.
        check(page.choose_mode(24), "the custom mode is chosen")
        check(wait_for(lambda: page.light().get("mode") == 24 and
                       keyboard_json(app).get("custom_colour_mode"), timeout=10),
              "choosing it sends SetLight 24 and the custom colour mode")
        page.click(WHEEL_X + 24 * 3 + 10, BAND + 142 + 10)  # blue preset: the painting colour
        page.idle()
        blue, green = (0, 0, 255), (0, 255, 0)
        painted = {}
        for code in (0x29, 0x3A, 0x04):  # Esc, F1, A
            page.paint(code)
            painted[code] = blue
        frames, leds = page.custom_leds()
        check(frames >= 4, f"each paint click sent a frame ({frames} frames)")
        check(all(page.led(leds, code) == colour for code, colour in painted.items()),
              "the three keys are blue at their LED positions")

        page.click(WHEEL_X + 24 * 2 + 10, BAND + 142 + 10)  # green preset
        page.idle()
        frames_before = page.custom_leds()[0]
        # A frame over the digit row (picture y 80 … 105, x 5 … 900).
        start = (page.view[0] + 5, page.view[1] + 80)
        end = (page.view[0] + 900, page.view[1] + 105)
        page.drag(start, end)
        for code, (_, (left, top, right, bottom)) in page.keys.items():
            if left < 900 and right > 5 and top < 105 and bottom > 80:
                painted[code] = green
        frames, leds = page.custom_leds()
        check(frames == frames_before + 1, f"the frame paint sent one frame ({frames - frames_before})")
        lit = {code for code in page.keys if page.led(leds, code) not in ((0, 0, 0), None)}
        check(lit == set(painted), f"exactly the painted keys are lit ({len(lit)} of {len(painted)})")
        check(all(page.led(leds, code) == colour for code, colour in painted.items()),
              "each holds its colour at its LED position")
        check(len(query(app, "select * from t_key_light_data where light_id = 128")) == len(page.keys),
              "the stored colours were rewritten whole")
        time.sleep(0.3)
        image = Screen.shot("light-3-custom")

        # Restart: the custom mode comes back with the same painted keys.
        app.request("message 1691 0 610")
        check(app.wait_exit(timeout=20) == 0, "the program ends on the exit request")
        # The keyboard's state file is written anew by the next run: wait for that one.
        os.remove(os.path.join(app.keyboard, "state.json"))
        app.start(f"--virtual-keyboard={app.keyboard}")
        window = wait_for(app.main_window)
        if not check(window, "the program starts again"):
            return
        page = LightPage(app, window)
        wait_for(lambda: keyboard_json(app).get("plugged"), timeout=10)
        check(open_light_page(page), "the Lighting tab opens the light page again")
        check(page.selected_mode() == 24, "the custom mode is still selected")
        image = Screen.shot("light-4-custom-after-restart")
        width, _, pixels = image

        def ring(code):
            # The key's ring, just inside its left edge, at half its height.
            _, (left, top, right, bottom) = page.keys[code]
            x, y = page.at(page.view[0] + left + 1, page.view[1] + (top + bottom) // 2)
            at = (y * width + x) * 3
            return tuple(pixels[at:at + 3])

        def near(actual, expected):
            return all(abs(a - e) < 60 for a, e in zip(actual, expected))

        shown = [code for code, colour in painted.items() if near(ring(code), colour)]
        check(len(shown) == len(painted), f"the view shows the painted keys again ({len(shown)} of {len(painted)})")
        check(not near(ring(0x05), blue) and not near(ring(0x05), green), "an unpainted key stays dark")

        # The music mode sends no light setting.
        mode_before = page.light().get("mode")
        check(page.choose_mode(25), "the music mode is chosen")
        time.sleep(0.6)
        check(page.light().get("mode") == mode_before, "the music mode sends no SetLight")
        Screen.shot("light-5-music")
    finally:
        app.stop()


def main():
    return e2e_main("light", lambda args, root: scenario_light_page(args.program, root))


if __name__ == "__main__":
    sys.exit(main())
