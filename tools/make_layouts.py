#!/usr/bin/env python3
"""make_layouts.py — writes the keyboard layout files data/layouts/<name>.xml.

Each keyboard is described here once, row by row, in key units; the script turns the units into
the pixel rectangles of the keyboard picture, numbers the LED positions in the order the keys are
listed, and gives every key its matrix cell. Run it after changing a keyboard and commit the XML:

    python3 tools/make_layouts.py            # rewrites data/layouts/*.xml
    python3 tools/make_layouts.py --check    # fails when the committed files are out of date
"""
import os
import sys
from xml.sax.saxutils import quoteattr

UNIT = 48     # pixels per key unit
MARGIN = 10   # picture border around the keys
GAP = 2       # free pixels between neighbouring keys

# Feature bits of a light mode.
LF_BRIGHTNESS, LF_SPEED, LF_DIRECTION_LR, LF_DIRECTION_UD = 0x001, 0x002, 0x004, 0x008
LF_RGB, LF_COLOR, LF_PALETTE, LF_GRADIENT = 0x010, 0x020, 0x040, 0x080
LF_CUSTOM, LF_MUSIC, LF_SCREEN = 0x100, 0x200, 0x400

# (mode number, language text number of its name, feature bits)
LIGHT_MODES = [
    (1, 380, LF_BRIGHTNESS | LF_RGB | LF_COLOR | LF_PALETTE),                        # static
    (2, 381, LF_BRIGHTNESS | LF_SPEED | LF_COLOR | LF_PALETTE),                      # breathing
    (3, 382, LF_BRIGHTNESS | LF_SPEED),                                              # spectrum cycle
    (4, 383, LF_BRIGHTNESS | LF_SPEED | LF_DIRECTION_LR | LF_GRADIENT),              # wave
    (5, 384, LF_BRIGHTNESS | LF_SPEED | LF_COLOR | LF_PALETTE),                      # ripple
    (6, 385, LF_BRIGHTNESS | LF_SPEED | LF_COLOR | LF_PALETTE),                      # reactive
    (7, 386, LF_BRIGHTNESS | LF_SPEED | LF_DIRECTION_UD | LF_COLOR | LF_PALETTE),    # raindrops
    (8, 387, LF_BRIGHTNESS | LF_SPEED | LF_DIRECTION_LR | LF_COLOR | LF_PALETTE),    # snake
    (9, 388, LF_BRIGHTNESS | LF_SPEED | LF_COLOR | LF_PALETTE),                      # starlight
    (10, 389, LF_BRIGHTNESS | LF_SPEED | LF_DIRECTION_UD | LF_GRADIENT),             # flow
    (11, 390, LF_BRIGHTNESS | LF_SPEED | LF_DIRECTION_LR),                           # aurora
    (12, 391, LF_BRIGHTNESS | LF_SPEED | LF_COLOR | LF_PALETTE),                     # fireworks
    (13, 392, LF_BRIGHTNESS | LF_SPEED | LF_COLOR | LF_PALETTE),                     # crosshair
    (14, 393, LF_BRIGHTNESS | LF_SPEED | LF_DIRECTION_UD),                           # tide
    (24, 394, LF_BRIGHTNESS | LF_CUSTOM),                                            # per-key colours
    (25, 395, LF_MUSIC),                                                             # music rhythm
    (26, 396, LF_SCREEN),                                                            # screen sync
]

# A key: (device key code, label, description, width in units[, height in units]).
# A row: (top in units, [(left in units, [keys placed one after another]), …]).
def k(code, name, desc, width=1.0, height=1.0):
    return (code, name, desc, width, height)

LETTERS = {c: 4 + i for i, c in enumerate("ABCDEFGHIJKLMNOPQRSTUVWXYZ")}
def letters(text):
    return [k(LETTERS[c], c, "Letter " + c) for c in text]

DIGITS = [k(30 + i, str(i + 1), "Digit %d" % (i + 1)) for i in range(9)] + [k(39, "0", "Digit 0")]
FUNCTION = [k(58 + i, "F%d" % (i + 1), "Function key F%d" % (i + 1)) for i in range(12)]

FULL_SIZE = [
    (0.0, [(0, [k(41, "Esc", "Escape")]),
           (2, FUNCTION[0:4]), (6.5, FUNCTION[4:8]), (11, FUNCTION[8:12]),
           (15.25, [k(70, "PrtSc", "Print Screen"), k(71, "ScrLk", "Scroll Lock"), k(72, "Pause", "Pause")])]),
    (1.25, [(0, [k(53, "~", "Grave accent and tilde")] + DIGITS +
             [k(45, "-", "Minus and underscore"), k(46, "=", "Equals and plus"), k(42, "Back", "Backspace", 2)]),
            (15.25, [k(73, "Ins", "Insert"), k(74, "Home", "Home"), k(75, "PgUp", "Page Up")]),
            (18.5, [k(83, "Num", "Num Lock"), k(84, "/", "Keypad divide"), k(85, "*", "Keypad multiply"),
                    k(86, "-", "Keypad minus")])]),
    (2.25, [(0, [k(43, "Tab", "Tab", 1.5)] + letters("QWERTYUIOP") +
             [k(47, "[", "Left bracket"), k(48, "]", "Right bracket"), k(49, "\\", "Backslash", 1.5)]),
            (15.25, [k(76, "Del", "Delete"), k(77, "End", "End"), k(78, "PgDn", "Page Down")]),
            (18.5, [k(95, "7", "Keypad 7"), k(96, "8", "Keypad 8"), k(97, "9", "Keypad 9"),
                    k(87, "+", "Keypad plus", 1, 2)])]),
    (3.25, [(0, [k(57, "Caps", "Caps Lock", 1.75)] + letters("ASDFGHJKL") +
             [k(51, ";", "Semicolon"), k(52, "'", "Apostrophe"), k(40, "Enter", "Enter", 2.25)]),
            (18.5, [k(92, "4", "Keypad 4"), k(93, "5", "Keypad 5"), k(94, "6", "Keypad 6")])]),
    (4.25, [(0, [k(225, "Shift", "Left Shift", 2.25)] + letters("ZXCVBNM") +
             [k(54, ",", "Comma"), k(55, ".", "Period"), k(56, "/", "Slash"), k(229, "Shift", "Right Shift", 2.75)]),
            (16.25, [k(82, "Up", "Up arrow")]),
            (18.5, [k(89, "1", "Keypad 1"), k(90, "2", "Keypad 2"), k(91, "3", "Keypad 3"),
                    k(88, "Enter", "Keypad Enter", 1, 2)])]),
    (5.25, [(0, [k(224, "Ctrl", "Left Control", 1.25), k(227, "Win", "Left Windows", 1.25),
                 k(226, "Alt", "Left Alt", 1.25), k(44, "Space", "Space bar", 6.25),
                 k(230, "Alt", "Right Alt", 1.25), k(175, "Fn", "Function layer", 1.25),
                 k(101, "App", "Application", 1.25), k(228, "Ctrl", "Right Control", 1.25)]),
            (15.25, [k(80, "Left", "Left arrow"), k(81, "Down", "Down arrow"), k(79, "Right", "Right arrow")]),
            (18.5, [k(98, "0", "Keypad 0", 2), k(99, ".", "Keypad decimal")])]),
]

COMPACT = [
    (0.0, [(0, [k(41, "Esc", "Escape")] + DIGITS +
            [k(45, "-", "Minus and underscore"), k(46, "=", "Equals and plus"), k(42, "Back", "Backspace", 2),
             k(53, "~", "Grave accent and tilde")])]),
    (1.0, [(0, [k(43, "Tab", "Tab", 1.5)] + letters("QWERTYUIOP") +
            [k(47, "[", "Left bracket"), k(48, "]", "Right bracket"), k(49, "\\", "Backslash", 1.5),
             k(76, "Del", "Delete")])]),
    (2.0, [(0, [k(57, "Caps", "Caps Lock", 1.75)] + letters("ASDFGHJKL") +
            [k(51, ";", "Semicolon"), k(52, "'", "Apostrophe"), k(40, "Enter", "Enter", 2.25),
             k(75, "PgUp", "Page Up")])]),
    (3.0, [(0, [k(225, "Shift", "Left Shift", 2.25)] + letters("ZXCVBNM") +
            [k(54, ",", "Comma"), k(55, ".", "Period"), k(56, "/", "Slash"), k(229, "Shift", "Right Shift", 1.75),
             k(82, "Up", "Up arrow"), k(78, "PgDn", "Page Down")])]),
    (4.0, [(0, [k(224, "Ctrl", "Left Control", 1.25), k(227, "Win", "Left Windows", 1.25),
                k(226, "Alt", "Left Alt", 1.25), k(44, "Space", "Space bar", 6.25),
                k(230, "Alt", "Right Alt"), k(175, "Fn", "Function layer"), k(228, "Ctrl", "Right Control"),
                k(80, "Left", "Left arrow"), k(81, "Down", "Down arrow"), k(79, "Right", "Right arrow")])]),
]

KEYBOARDS = [
    # file name, picture, rows, page placement, firmware, light defaults
    dict(name="QL-300", image="QL-300.png", rows=FULL_SIZE, xpos=50, ypos=150,
         firmware=dict(version="1.0.5", file="QL-300-firmware-updater", url="https://upgrade.example.com/firmware/ql-300/"),
         light=dict(default_mode=4, default_brightness=5, default_speed=3, brightness_max=5, speed_max=5)),
    dict(name="QL-65", image="QL-65.png", rows=COMPACT, xpos=205, ypos=180,
         firmware=dict(version="1.0.2", file="QL-65-firmware-updater", url="https://upgrade.example.com/firmware/ql-65/"),
         light=dict(default_mode=2, default_brightness=4, default_speed=3, brightness_max=5, speed_max=5)),
]


def place_keys(rows):
    """Every key with its pixel rectangle, LED position and matrix cell, in listing order."""
    keys = []
    for row_number, (top, groups) in enumerate(rows):
        column = 0
        for left, group in groups:
            x = left
            for code, name, desc, width, height in group:
                rect = (MARGIN + round(x * UNIT) + GAP // 2, MARGIN + round(top * UNIT) + GAP // 2,
                        round(width * UNIT) - GAP, round(height * UNIT) - GAP)
                keys.append(dict(code=code, name=name, desc=desc, index=len(keys),
                                 row_col="%d,%d" % (row_number, column), rect=rect))
                x += width
                column += 1
    return keys


def picture_size(keys):
    width = max(k["rect"][0] + k["rect"][2] for k in keys) + GAP // 2 + MARGIN
    height = max(k["rect"][1] + k["rect"][3] for k in keys) + GAP // 2 + MARGIN
    return width, height


def layout_xml(keyboard):
    keys = place_keys(keyboard["rows"])
    codes = [k["code"] for k in keys]
    assert len(codes) == len(set(codes)), "a key code appears twice in " + keyboard["name"]
    assert len(keys) <= 108, "LED positions above 107 never reach the keyboard"
    width, height = picture_size(keys)
    columns = max(int(k["row_col"].split(",")[1]) for k in keys) + 1
    firmware, light = keyboard["firmware"], keyboard["light"]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- Generated by tools/make_layouts.py; edit the script, not this file. -->',
           '<device.info>',
           '  <menu macro="1" light_mode="1"/>',
           '  <function sleep_time="1"/>',
           '  <firmware version=%s file=%s url=%s/>' % (quoteattr(firmware["version"]), quoteattr(firmware["file"]),
                                                       quoteattr(firmware["url"])),
           '  <light rgb_keyboard="1" default_mode="%(default_mode)d" default_brightness="%(default_brightness)d" '
           'default_speed="%(default_speed)d" brightness_max="%(brightness_max)d" speed_max="%(speed_max)d">' % light]
    for mode, name, attribute in LIGHT_MODES:
        out.append('    <info name="%d" mode="%d" attribute="%d"/>' % (name, mode, attribute))
    out.append('  </light>')
    out.append('  <Keyboard xpos="%d" ypos="%d" width="%d" height="%d" image=%s row_count="%d" col_count="%d">'
               % (keyboard["xpos"], keyboard["ypos"], width, height, quoteattr(keyboard["image"]),
                  len(keyboard["rows"]), columns))
    out.append('    <KeyItems>')
    for key in keys:
        out.append('      <key code="0x%02X" name=%s desc=%s key_index="%d" light_index="%d" row_col="%s" rect="%s"/>'
                   % (key["code"], quoteattr(key["name"]), quoteattr(key["desc"]), key["index"], key["index"],
                      key["row_col"], "#".join(str(v) for v in key["rect"])))
    out.append('    </KeyItems>')
    out.append('  </Keyboard>')
    out.append('</device.info>')
    return "\n".join(out) + "\n"


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "layouts")
    check = "--check" in sys.argv[1:]
    stale = []
    for keyboard in KEYBOARDS:
        path = os.path.join(folder, keyboard["name"] + ".xml")
        text = layout_xml(keyboard)
        if check:
            with open(path, encoding="utf-8") as existing:
                if existing.read() != text:
                    stale.append(path)
        else:
            os.makedirs(folder, exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="\n") as file:
                file.write(text)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
