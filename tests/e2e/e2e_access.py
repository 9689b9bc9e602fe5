#!/usr/bin/env python3
"""End-to-end run of the accessibility bridge with a screen reader's client library (pyatspi) as
witness: the test starts the session's accessibility bus (at-spi-bus-launcher, which brings the
registry), switches assistive technologies on, and starts the program with a virtual keyboard.
The program shows up under its name; each page's tree holds the expected roles and names; the
keyboard view is a table with one named cell per key of the layout, described by the page; a
swatch and "Apply" pressed through the Action interface reach the virtual keyboard; Tab moves the
focus, and its events come in the window's tab order; a combo box's change says value-changed.
With keys alone (xdotool key): Caps Lock remapped to Escape, a light mode chosen, a key painted
in a colour turned on the colour wheel, and a two-key macro recorded (Pause stops the recording)
and put on F1 through the key's menu and the dialog's open list, each witnessed by the virtual
keyboard.

Runs inside an X server and a session bus (xvfb-run, dbus-run-session); prints 'N passed,
N failed'; exits 77 (skipped) where pyatspi or the accessibility bus is missing.
"""

import colorsys
import os
import re
import subprocess
import sys
import time

try:
    import pyatspi
    from gi.repository import Atspi, GLib
except ImportError:
    # The system's Python carries pyatspi; a developer's own Python often does not.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    print("skipped: pyatspi (python3-pyatspi) is not installed")
    sys.exit(77)

from e2e_support import (Instance, SOFTWARE, Screen, check, e2e_main, ending, keyboard_json, run,
                         wait_for)

SOURCE = os.path.dirname(os.path.abspath(__file__))
LAYOUT = os.path.join(SOURCE, "..", "..", "data", "layouts", "QL-300.xml")
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def layout_keys(layout=LAYOUT):
    with open(layout, encoding="utf-8") as f:
        return re.findall(r'<key code="0x[0-9A-Fa-f]+" name="([^"]*)"', f.read())


def start_accessibility_bus():
    """The session's accessibility bus with assistive technologies switched on; None where the
    launcher cannot run."""
    if not os.path.exists(LAUNCHER):
        return None
    bus = subprocess.Popen([LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)

    def address():
        out = run("gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                  "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress").stdout
        return "unix:" in out

    if not wait_for(address, timeout=10):
        bus.kill()
        return None
    run("gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
        "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>")
    return bus


def pump(seconds):
    """Lets pyatspi's events arrive for `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == SOFTWARE:
                return app
        except Exception:
            pass
    return None


def walk(node, depth=0, limit=8):
    """(role name, name) of `node` and everything under it that shows."""
    out = [(node.getRoleName(), node.name, node)]
    if depth >= limit:
        return out
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None and child.getRoleName() not in ("table cell", "list item"):
            out.extend(walk(child, depth + 1, limit))
    return out


def find(node, role, name=None):
    for r, n, obj in walk(node):
        if r == role and (name is None or n == name):
            return obj
    return None


def showing(obj):
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def do_action(obj, name):
    action = obj.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    return False


# What each page shows a screen reader: (role, name) pairs that must be there, in English. Every
# control a user can operate must be named, whatever the page.
PAGE_TREES = {
    "Key settings": [
        ("table", "Keyboard"), ("list", "Profiles"), ("push button", "New"), ("push button", "Delete"),
        ("push button", "Rename"), ("push button", "Import"), ("push button", "Export"),
        ("table", "Key functions"),
    ],
    "Macros": [
        ("list", "Macros"), ("push button", "New"), ("push button", "Duplicate"), ("list", "Events"),
        ("push button", "Move up"), ("push button", "Move down"), ("push button", "Save"),
        ("push button", "Start recording"), ("entry", "Play count"), ("radio button", "Record delays"),
        ("radio button", "Fixed delay (ms)"), ("entry", "Fixed delay (ms)"),
        ("entry", "Click here, then press a key"), ("entry", "Delay (ms)"), ("push button", "Insert"),
    ],
    "Lighting": [
        ("list", "Light mode"), ("table", "Keyboard"), ("slider", "Brightness"), ("push button", "Apply"),
    ],
    "Settings": [
        ("combo box", "Language"), ("check box", "Start with the system"),
        ("combo box", "When closing the main window"), ("push button", "Reset keys"),
        ("push button", "Restore defaults"), ("push button", "Software upgrade"),
        ("push button", "Firmware upgrade"), ("table", "Keyboard"),
    ],
}
OPERABLE = {"push button", "toggle button", "check box", "radio button", "list", "table", "combo box",
            "slider", "entry", "page tab"}


def check_page_trees(frame, tabs, tab_names):
    """Each page, chosen through the tab list's Selection interface, shows its table of roles and
    names, and no control a user can operate is without a name."""
    for page, wanted in PAGE_TREES.items():
        if not check(page in tab_names, f"the page tab {page} is there"):
            continue
        tabs.querySelection().selectChild(tab_names.index(page))
        role, name = wanted[0]
        wait_for(lambda: any(r == role and n == name and showing(o) for r, n, o in walk(frame)),
                 timeout=10, step=0.3)
        shown = [(r, n) for r, n, o in walk(frame) if showing(o)]
        missing = [w for w in wanted if w not in shown]
        check(not missing, f"the {page} page shows its {len(wanted)} named controls (missing: {missing})")
        unnamed = [r for r, n in shown if r in OPERABLE and not n]
        check(not unnamed, f"every control of the {page} page has a name (unnamed: {unnamed})")


def scenario_tree_and_actions(program, root):
    print("the program on the accessibility bus: its tree, the keyboard view, actions, events")
    app = Instance(program, root, "access")
    try:
        window = app.start_plugged()
        if not window:
            return
        accessible = wait_for(find_app, timeout=20, step=0.3)
        if not check(accessible is not None, f"the program appears on the accessibility bus as {SOFTWARE}"):
            return
        frame = wait_for(lambda: accessible.childCount and accessible.getChildAtIndex(0), timeout=5)
        check(frame is not None and frame.getRoleName() == "frame" and frame.name == SOFTWARE,
              "its main window is a frame named after the program")

        tabs = wait_for(lambda: find(frame, "page tab list", "Pages"), timeout=15, step=0.3)
        if not check(tabs is not None, "the page tab list is there, named"):
            return
        tab_names = [tabs.getChildAtIndex(i).name for i in range(tabs.childCount)
                     if tabs.getChildAtIndex(i).getRoleName() == "page tab"]
        check({"Key settings", "Macros", "Lighting", "Settings"} <= set(tab_names),
              f"the page tabs are named ({', '.join(tab_names)})")

        check_page_trees(frame, tabs, tab_names)

        # The light page, chosen through the Selection interface of the tab list.
        light_index = tab_names.index("Lighting") if "Lighting" in tab_names else -1
        tabs.querySelection().selectChild(light_index)
        light_tab = tabs.getChildAtIndex(light_index)
        check(wait_for(lambda: light_tab.getState().contains(pyatspi.STATE_SELECTED), timeout=5),
              "selecting the Lighting tab selects it")

        def light_page_tree():
            view = find(frame, "table", "Keyboard")
            return view if view is not None and showing(view) else None

        view = wait_for(light_page_tree, timeout=10, step=0.3)
        if not check(view is not None, "the light page shows its keyboard view as a table"):
            return
        names = layout_keys()
        cells = [view.getChildAtIndex(i) for i in range(view.childCount)]
        check(len(cells) == len(names), f"the keyboard view has one cell per key ({len(cells)} of {len(names)})")
        check([c.name for c in cells] == names, "the cells are named by the layout's key names")
        check(all(c.getRoleName() == "table cell" for c in cells), "every key is a table cell")
        w_cell = next((c for c in cells if c.name == "W"), None)
        check(w_cell is not None and re.match(r"^W — \w+", w_cell.description or ""),
              f"a key says its colour in words ({w_cell.description if w_cell else None!r})")

        # Roles and names of the light page's controls (what the page puts on it).
        tree = [(r, n) for r, n, obj in walk(frame) if showing(obj)]
        for role, name in [("push button", "Apply"), ("list", None), ("slider", None),
                           ("page tab", "Lighting")]:
            check(any(r == role and (name is None or n == name) for r, n in tree),
                  f"the light page shows a {role}{' named ' + name if name else ''}")
        sliders = [obj for r, n, obj in walk(frame) if r == "slider" and showing(obj)]
        value = sliders[0].queryValue() if sliders else None
        check(value is not None and value.maximumValue > value.minimumValue,
              "a slider tells its range through the Value interface")

        # A red preset swatch, then Apply, through the Action interface.
        before = keyboard_json(app)
        swatches = [n for r, n, obj in walk(frame) if r == "push button" and showing(obj) and
                    re.search(r"\b(red|orange|yellow|green|cyan|blue|purple|pink|white|grey|unlit)\b", n)]
        check(swatches, f"the colour swatches say their colours ({swatches[:3]})")
        applies = before.get("applies", 0)
        apply = find(frame, "push button", "Apply")
        check(apply is not None and do_action(apply, "click"), "Apply offers a click action")
        check(wait_for(lambda: keyboard_json(app).get("applies", 0) > applies, timeout=5),
              "pressing Apply through the Action interface applies the light on the keyboard")

        # A list row chosen through the Action interface changes the keyboard's light mode.
        modes = find(frame, "list")
        mode_before = keyboard_json(app).get("light", {}).get("mode")
        if modes is not None and modes.childCount > 2:
            row = modes.getChildAtIndex(2)
            do_action(row, "select")
            check(wait_for(lambda: keyboard_json(app).get("light", {}).get("mode") not in (None, mode_before),
                           timeout=8),
                  f"selecting the mode row '{row.name}' through the Action interface changes the keyboard's light mode")

        # Tab order: focus events in the order the page built its controls.
        focused = []

        def on_focus(event):
            if event.detail1 == 1:
                focused.append((event.source.getRoleName(), event.source.name))

        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        run("xdotool", "windowfocus", "--sync", str(window))
        for _ in range(6):
            run("xdotool", "key", "Tab")
            pump(0.4)
        pump(0.5)
        print(f"  (focus went to {focused})")
        roles = [r for r, _ in focused]
        # The window's buttons, the page tabs, then the page in the order it built its controls:
        # the mode list, the keyboard view, the levels.
        check(roles[:5] == ["push button", "push button", "page tab", "list item", "table cell"],
              "six Tabs bring focus events in the tab order: the window's buttons, the tabs, the "
              "mode list's row, a key of the keyboard view")
        check(len(focused) >= 3 and focused[2] == ("page tab", "Lighting"),
              "the page tabs are reached at the selected one")
        Screen.shot("access-focus-ring")

        # A combo box says value-changed when the keyboard changes its choice.
        values = []
        pyatspi.Registry.registerEventListener(lambda e: values.append(e.source.getRoleName()),
                                               "object:value-changed", "object:property-change:accessible-value")
        combos = [obj for r, n, obj in walk(frame) if r == "combo box"]
        combo = next((c for c in combos if showing(c)), None)
        if combo is None and modes is not None:
            # The music modes show the music layer's combo boxes.
            for i in range(modes.childCount - 1, -1, -1):
                do_action(modes.getChildAtIndex(i), "select")
                combo = wait_for(lambda: next((c for r, n, c in walk(frame) if r == "combo box" and showing(c)), None),
                                 timeout=3, step=0.3)
                if combo is not None:
                    break
        if check(combo is not None, "a combo box shows on the light page"):
            combo.queryComponent().grabFocus()
            pump(0.3)
            run("xdotool", "key", "Down")
            pump(1.0)
            check("combo box" in values, "choosing another entry with Down says value-changed")
        pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    finally:
        app.stop()


def slot(instance, index):
    slots = keyboard_json(instance).get("slots", [])
    return slots[index] if len(slots) > index else {}


class Focus:
    """The focus as a screen reader hears it: only watched, never moved (the keys do that)."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused")

    def on_event(self, event):
        if event.detail1 == 1:
            self.seen.append((event.source.getRoleName(), event.source.name))

    def last(self):
        return self.seen[-1] if self.seen else (None, None)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.on_event, "object:state-changed:focused")


def watch_focus(window):
    """Once the program is on the bus (a check), gives `window` the keyboard focus; the focus as a
    screen reader hears it from then on, or None."""
    if not check(wait_for(find_app, timeout=20, step=0.3) is not None, "the program is on the bus"):
        return None
    time.sleep(1.0)
    run("xdotool", "windowfocus", "--sync", str(window))
    return Focus()


def key(*names):
    for name in names:
        run("xdotool", "key", name)
        pump(0.25)


def tab_until(focus, wanted, limit=30, back=False):
    """Presses Tab (Shift+Tab when `back`) until the focus is on what `wanted(role, name)`
    accepts; True when it is."""
    for _ in range(limit):
        key("shift+Tab" if back else "Tab")
        if wanted(*focus.last()):
            return True
    return False


def scenario_keyboard_only(program, root):
    print("keyboard only: Caps Lock remapped to Escape, a light mode chosen, a key painted from the colour wheel")
    app = Instance(program, root, "keyboard-only")
    focus = None
    try:
        window = app.start_plugged()
        if not window:
            return
        focus = watch_focus(window)
        if not focus:
            return

        # The key page: Tab to the keyboard view, down three rows to Caps Lock, Enter chooses it;
        # Tab to the key-function table, down from its first icon to Escape, Enter gives it.
        check(tab_until(focus, lambda role, name: role == "table cell" and name == "Esc"),
              f"Tab reaches the keyboard view at its first key ({focus.seen})")
        key("Down", "Down", "Down")
        check(focus.last() == ("table cell", "Caps"), f"three Downs lead to Caps Lock ({focus.last()})")
        key("Return")
        # The table itself has the focus until an arrow puts its mark on a cell.
        check(tab_until(focus, lambda role, name: role == "table", limit=15),
              f"Tab reaches the key-function table ({focus.last()})")
        key("Down", "Down")
        check(focus.last()[1] in ("Esc", "Escape"),
              f"Down marks its first cell, Down again the Escape cell under it ({focus.last()})")
        key("Return")
        check(wait_for(lambda: slot(app, 1).get("0x39") == 0x29, timeout=8),
              "Enter makes Caps Lock send Escape on the keyboard")
        Screen.shot("access-keyboard-only-keys")

        # The light page: Shift+Tab back to the page tabs, Down to Lighting, Tab into its mode
        # list, Down to the next mode.
        for _ in range(20):
            if focus.last()[0] == "page tab":
                break
            key("shift+Tab")
        check(focus.last()[0] == "page tab", "Shift+Tab goes back to the page tabs")
        for _ in range(5):
            if focus.last() == ("page tab", "Lighting"):
                break
            key("Down")
            pump(0.5)
        check(focus.last() == ("page tab", "Lighting"), "Down moves along the tabs to Lighting")
        pump(1.0)
        check(tab_until(focus, lambda role, name: role == "list item", limit=10),
              f"Tab reaches the light mode list ({focus.last()})")
        mode_before = keyboard_json(app).get("light", {}).get("mode")
        key("Down")
        check(wait_for(lambda: keyboard_json(app).get("light", {}).get("mode") not in (None, mode_before),
                       timeout=8),
              f"Down chooses the next light mode on the keyboard ({focus.last()})")
        Screen.shot("access-keyboard-only-light")
        keyboard_only_wheel(app, focus)
    finally:
        if focus:
            focus.close()
        app.stop()


def key_indexes(layout=LAYOUT):
    """Key name → the index of its LED, from the layout."""
    with open(layout, encoding="utf-8") as f:
        return {name: int(index) for name, index in
                re.findall(r'<key code="0x[0-9A-Fa-f]+" name="([^"]*)" desc="[^"]*" key_index="(\d+)"', f.read())}


def custom_led(instance, index):
    leds = bytes.fromhex(keyboard_json(instance).get("custom_frame", {}).get("leds", ""))
    return tuple(leds[3 * index:3 * index + 3]) if 3 * index + 3 <= len(leds) else None


def keyboard_only_wheel(app, focus):
    """The colour wheel with keys alone: the custom mode chosen in the mode list (End, then two
    rows up), Tab to the wheel, Home to its centre, End out to its rim and Page Down twice round;
    Shift+Tab back to the keyboard view, where Enter paints the focused key in the wheel's colour
    on the keyboard. The wheel's angle, read through the Value interface, is the hue of the
    painted LED."""
    key("End", "Up", "Up")
    if not check(wait_for(lambda: keyboard_json(app).get("custom_colour_mode"), timeout=8),
                 f"End and two Ups choose the custom mode ({focus.last()})"):
        return
    values = []

    def on_value(event):
        values.append(event.source.getRoleName())

    pyatspi.Registry.registerEventListener(on_value, "object:value-changed")
    try:
        if not check(tab_until(focus, lambda role, name: role == "color chooser", limit=30),
                     f"Tab reaches the colour wheel ({focus.last()})"):
            return
        check(focus.last()[1] == "Color wheel", f"the wheel is named ({focus.last()})")
        Screen.shot("access-wheel-focus")
        # The custom mode may have put the thumb on the rim already: Home first, so End moves it.
        key("Home", "End", "Next", "Next")
        check(wait_for(lambda: pump(0.2) or values.count("color chooser") >= 4, timeout=8),
              f"each key says value-changed ({values})")
        app_node = find_app()
        wheel = find(app_node.getChildAtIndex(0), "color chooser") if app_node else None
        angle = wheel.queryValue().currentValue if wheel is not None else None
        check(wheel is not None and re.search(r"\w", wheel.description or ""),
              f"the wheel says its colour in words ({wheel.description if wheel else None!r})")
        value_text = Atspi.Value.get_text(wheel) if wheel is not None else None
        check(value_text and value_text == wheel.description,
              f"the Value interface's text is the colour in words too ({value_text!r})")
        Screen.shot("access-wheel-turned")
        check(tab_until(focus, lambda role, name: role == "table cell", back=True),
              f"Shift+Tab goes back to the keyboard view ({focus.last()})")
        index = key_indexes().get(focus.last()[1])
        key("Return")
        painted = wait_for(lambda: (lambda led: led if led and max(led) >= 200 else None)(
            custom_led(app, index)) if index is not None else None, timeout=8)
        if not check(painted is not None and angle is not None,
                     f"Enter paints {focus.last()[1]} on the keyboard ({painted})"):
            return
        hue, saturation, _ = colorsys.rgb_to_hsv(*(c / 255 for c in painted))
        off = abs((hue * 360 - angle + 180) % 360 - 180)
        check(off < 6 and saturation > 0.85,
              f"the key's LED has the wheel's hue ({hue * 360:.0f} for {angle:.0f} degrees, "
              f"saturation {saturation:.2f}, {painted})")
    finally:
        pyatspi.Registry.deregisterEventListener(on_value, "object:value-changed")


def decoded_macro(instance, key_code):
    for macro in keyboard_json(instance).get("macros", []):
        if macro.get("key") == key_code:
            return [(int(usage, 16), int(action, 16) & 0x80) for usage, action in macro.get("events", [])]
    return None


def scenario_keyboard_macro(program, root):
    print("keyboard only: a two-key macro recorded and put on F1")
    app = Instance(program, root, "keyboard-macro")
    os.makedirs(app.keyboard)
    app.start(f"--virtual-keyboard={app.keyboard}")
    focus = None
    try:
        window = wait_for(app.main_window)
        if not check(window, "the main window appears"):
            return
        wait_for(lambda: keyboard_json(app).get("plugged"), timeout=10)
        focus = watch_focus(window)
        if not focus:
            return

        # The macro page: a new macro, recording started with Enter, A and B typed, Pause stops.
        check(tab_until(focus, lambda role, name: role == "page tab"), "Tab reaches the page tabs")
        for _ in range(5):
            if focus.last() == ("page tab", "Macros"):
                break
            key("Down")
        check(focus.last() == ("page tab", "Macros"), f"Down moves to the Macros tab ({focus.last()})")
        pump(1.0)
        check(tab_until(focus, lambda role, name: (role, name) == ("push button", "New")), "Tab reaches New")
        key("Return")
        pump(0.5)
        check(tab_until(focus, lambda role, name: (role, name) == ("push button", "Start recording")),
              "Tab reaches Start recording")
        key("Return")
        pump(0.5)
        key("a", "b")
        Screen.shot("access-macro-recording")
        key("Pause")
        pump(0.5)
        key("Tab")
        check(focus.last() == ("entry", "Play count"),
              f"after Pause the keyboard goes on from Start recording ({focus.last()})")

        # The key page: F1, its menu with Shift+F10, Macro, the macro chosen in the dialog's open
        # list, OK.
        check(tab_until(focus, lambda role, name: role == "page tab"), "Tab reaches the page tabs again")
        for _ in range(5):
            if focus.last() == ("page tab", "Key settings"):
                break
            key("Up")
        pump(1.0)
        check(tab_until(focus, lambda role, name: (role, name) == ("table cell", "Esc")),
              "Tab reaches the keyboard view")
        key("Right", "shift+F10", "Down", "Down")
        check(focus.last() == ("menu item", "Macro"), f"Shift+F10 opens the key's menu, Down reaches Macro ({focus.last()})")
        key("Return")
        pump(1.0)
        check(tab_until(focus, lambda role, name: (role, name) == ("combo box", "Macro to play"), limit=6),
              f"the dialog opens and Tab reaches its macro list ({focus.last()})")
        key("Return", "Home", "Return")
        check(tab_until(focus, lambda role, name: (role, name) == ("push button", "OK"), limit=4),
              f"after a choice in the open list Tab goes on to OK ({focus.last()})")
        Screen.shot("access-macro-dialog")
        key("Return")
        a, b = 0x04, 0x05
        check(wait_for(lambda: decoded_macro(app, "0x3A") == [(a, 0), (a, 0x80), (b, 0), (b, 0x80)], timeout=8),
              f"F1 plays A and B on the keyboard ({decoded_macro(app, '0x3A')})")
    finally:
        if focus:
            focus.close()
        app.stop()


def scenarios(args, root):
    bus = start_accessibility_bus()
    if bus is None:
        return "the accessibility bus (at-spi2-core's at-spi-bus-launcher) cannot start here"
    with ending(bus):
        scenario_tree_and_actions(args.program, root)
        scenario_keyboard_only(args.program, root)
        scenario_keyboard_macro(args.program, root)
    return None


def main():
    return e2e_main("access", scenarios, tools=())


if __name__ == "__main__":
    sys.exit(main())
