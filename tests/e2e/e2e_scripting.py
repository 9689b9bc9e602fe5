#!/usr/bin/env python3
"""End-to-end run of the scripting interface: the real program with the virtual keyboard on a
private session bus (dbus-run-session) and X server (xvfb-run), driven by its command line
(`Tessarin --ctl …`) and by gdbus. Each method's effect is checked in the database, in what the
virtual keyboard received and on screen; bad arguments give errors and exit codes and change
nothing; the signals arrive; under a window manager (openbox) the profile follows the focused
window (two windows of different WM_CLASS made by the test) within 200 ms.

Prints 'N passed, N failed' at the end; exits non-zero on any failure.
"""

import json
import os
import queue
import shutil
import subprocess
import sys
import threading
import time

from e2e_light import LightPage, open_light_page
from e2e_support import (Instance, Screen, check, crop_digest, e2e_main, keyboard_json, query, run,
                         select_profile_after, wait_for, window_origin)

BUS = "org.tessarin.Tessarin"
PATH = "/org/tessarin/Tessarin"


def profile_menu(main):
    """The place of the program's open pop-up menu: its tallest shown window besides the main one
    (a tooltip or key tip is far lower)."""
    best = None
    out = run("xdotool", "search", "--onlyvisible", "--class", "Tessarin").stdout.split()
    for window in out:
        try:
            g = Screen.geometry(int(window))
        except (KeyError, ValueError):
            continue  # gone between the search and the question
        if int(window) != main and 80 <= g[3] < 500 and g[2] < 500 and (not best or g[3] > best[3]):
            best = g
    return best


class Program:
    """One instance of the program and its command line."""

    def __init__(self, program, root, name):
        self.app = Instance(program, root, name)
        self.program = program

    def ctl(self, *words, timeout=15):
        result = run(self.program, "--ctl", *words, env=self.app.env, timeout=timeout)
        return result.returncode, result.stdout, result.stderr

    def call(self, method, *arguments):
        """gdbus call; returns (ok, output)."""
        result = run("gdbus", "call", "--session", "--dest", BUS, "--object-path", PATH, "--method",
                     f"{BUS}.{method}", *arguments, env=self.app.env)
        return result.returncode == 0, (result.stdout + result.stderr).strip()

    def active_profile(self):
        rows = query(self.app, "select profile from t_profile_data where status = 1")
        return rows[0][0] if rows else None

    def selected_slot(self):
        return keyboard_json(self.app).get("selected_slot")

    def reports(self):
        return self.app.keyboard_reports()


def start(program, root, name):
    p = Program(program, root, name)
    p.app.start(f"--virtual-keyboard={p.app.keyboard}")
    window = wait_for(p.app.main_window)
    ready = wait_for(lambda: p.ctl("status")[0] == 0 and '"plugged": true' in p.app.keyboard_state(),
                     timeout=20)
    check(window and ready, f"{name}: the program runs and answers on the session bus")
    # The key page shows once the keyboard is there; the worker has written the first profile.
    wait_for(lambda: p.selected_slot() is not None)
    time.sleep(0.5)
    return p, window


def scenario_profiles_and_command_line(program, root):
    print("profiles, export and import, exit codes, signals")
    p, window = start(program, root, "profiles")
    try:
        code, out, _ = p.ctl("status")
        check(code == 0 and "QL-300" in out and "Profile:" in out, "status names the keyboard and the profile")
        code, out, _ = p.ctl("profile", "list", "--json")
        profiles = json.loads(out) if code == 0 else []
        check([x["id"] for x in profiles] == [1, 2, 3] and profiles[0]["active"],
              f"profile list --json gives the three profiles, the first active ({out.strip()[:80]})")

        origin = window_origin(window)
        before = crop_digest(Screen.shot(None), origin, (0, 60, 1280, 720))
        # watch the signals while profiles change
        watcher = subprocess.Popen([p.program, "--ctl", "watch", "--json"], env=p.app.env,
                                   stdout=subprocess.PIPE, text=True)
        check(watcher.stdout.readline().strip() == '{"signal": "Ready"}', "watch is listening")

        code, _, _ = p.ctl("profile", "set", "2")
        check(code == 0, "profile set 2 exits 0")
        check(wait_for(lambda: p.active_profile() == 2), "profile 2 is active in the database")
        check(wait_for(lambda: p.selected_slot() == 2), "the keyboard selected slot 2")
        check(wait_for(lambda: crop_digest(Screen.shot(None), origin, (0, 60, 1280, 720)) != before),
              "the window shows the change")
        Screen.shot("scripting-1-profile-2")
        signal = json.loads(watcher.stdout.readline())
        check(signal["signal"] == "ProfileChanged" and signal["values"][0] == 2,
              f"a ProfileChanged signal names profile 2 ({signal})")

        code, _, _ = p.ctl("profile", "set", "Profile 3")
        check(code == 0 and wait_for(lambda: p.active_profile() == 3), "profile set by name")
        ok, out = p.call("SetActiveProfile", "1")
        check(ok and wait_for(lambda: p.selected_slot() == 1), "gdbus SetActiveProfile 1 selects slot 1")
        watcher.kill()
        watcher.wait()

        # Exit codes scripts can test; nothing changes on a refused command.
        cases = [
            (("profile", "set", "9"), 1, "an unknown profile id"),
            (("profile", "set", "Nope"), 1, "an unknown profile name"),
            (("profile", "apps", "1", "a;b"), 1, "an application id with ';'"),
            (("bogus",), 2, "an unknown command"),
            (("profile", "set"), 2, "a missing argument"),
            (("light", "colour", "nocolour"), 2, "a colour that is none"),
        ]
        for words, expected, what in cases:
            code, _, err = p.ctl(*words)
            check(code == expected and err.startswith("Tessarin: "), f"{what}: exit {code}, {err.strip()[:70]}")
        check(p.active_profile() == 1, "refused commands changed nothing")
        result = run("dbus-send", "--session", "--print-reply", f"--dest={BUS}", PATH,
                     f"{BUS}.SetActiveProfile", "string:2", env=p.app.env)
        check(result.returncode != 0 and "InvalidArgs" in result.stderr,
              "a wrong argument type is refused by the bus")

        # Export and import through the page code.
        exported = os.path.join(p.app.root, "exported profile.xml")
        code, _, _ = p.ctl("export", exported, "2")
        check(code == 0 and os.path.exists(exported), "export writes the profile file")
        check(run("xmllint", "--noout", exported).returncode == 0, "the exported file is well-formed XML")
        code, out, _ = p.ctl("import", exported, "--json")
        check(code == 0 and json.loads(out)["id"] == 1, f"import loads it into the active profile ({out.strip()})")
        check(wait_for(lambda: query(p.app, "select name from t_profile_data where profile = 1") ==
                       [("exported p",)]),
              "the imported profile is renamed after the file, within a typed name's ten characters")
        code, _, err = p.ctl("import", os.path.join(p.app.root, "missing.xml"))
        check(code == 1, f"importing a missing file exits 1 ({err.strip()[:60]})")

        # Without a keyboard: exit code 4; the program not running: exit code 3. Listeners hear
        # the keyboard go and come back.
        watcher = subprocess.Popen([p.program, "--ctl", "watch", "--json"], env=p.app.env,
                                   stdout=subprocess.PIPE, text=True)
        signals = queue.Queue()
        threading.Thread(target=lambda: [signals.put(line) for line in watcher.stdout],
                         daemon=True).start()

        def connection_signal():
            """The values of the next ConnectionChanged within 20 s, or None."""
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                try:
                    signal = json.loads(signals.get(timeout=max(0.01, deadline - time.monotonic())))
                except queue.Empty:
                    return None
                if signal.get("signal") == "ConnectionChanged":
                    return signal["values"]
            return None

        check(json.loads(signals.get(timeout=10))["signal"] == "Ready", "watch is listening again")
        p.app.request("virtual unplug")
        wait_for(lambda: '"plugged": false' in p.app.keyboard_state())
        gone = connection_signal()
        check(gone and gone[0] is False, f"ConnectionChanged tells the keyboard went away ({gone})")
        # The worker may still be writing the imported profile before it notices.
        code = wait_for(lambda: p.ctl("profile", "set", "2")[0] == 4, timeout=20, step=0.3)
        check(code, "without a keyboard profile set exits 4")
        p.app.request("virtual plug")
        back = connection_signal()
        check(back and back[0] is True and back[1].endswith("QL-300"),
              f"ConnectionChanged tells the keyboard is back ({back})")
        watcher.kill()
        watcher.wait()
        p.app.request("message 1691 0 610")
        check(p.app.wait_exit() == 0, "the program ends on its exit request")
        code, _, err = p.ctl("status")
        check(code == 3 and "not running" in err, "with the program gone status exits 3")
    finally:
        p.app.stop()


def scenario_light(program, root):
    print("light modes, levels, colours, per-key colours and live frames")
    p, window = start(program, root, "light")
    try:
        page = LightPage(p.app, window)
        check(open_light_page(page), "the light page shows")
        watcher = subprocess.Popen([p.program, "--ctl", "watch", "--json"], env=p.app.env,
                                   stdout=subprocess.PIPE, text=True)
        watcher.stdout.readline()

        def stored(column, mode=1):
            rows = query(p.app, f"select {column} from t_light_data where profile = 1 and mode = ?", mode)
            return rows[0][0] if rows else None

        code, out, _ = p.ctl("light", "modes", "--json")
        modes = json.loads(out) if code == 0 else []
        check(len(modes) >= 3 and modes[0]["mode"] == 1,
              f"light modes lists the layout's modes ({len(modes)})")
        check(p.ctl("light", "mode", "1")[0] == 0 and
              wait_for(lambda: keyboard_json(p.app).get("light", {}).get("mode") == 1),
              "light mode 1 reaches the keyboard")
        check(p.ctl("light", "brightness", "3")[0] == 0, "light brightness 3 exits 0")
        check(wait_for(lambda: stored("brightness") == 3), "brightness 3 is stored for mode 1")
        check(wait_for(lambda: keyboard_json(p.app).get("light", {}).get("brightness") == 3),
              "the keyboard received brightness 3")
        code, _, err = p.ctl("light", "brightness", "9")
        check(code == 1 and stored("brightness") == 3, f"brightness 9 is refused and changes nothing ({err.strip()[:50]})")
        code, _, err = p.ctl("light", "speed", "2")
        check(code == 1 and "no speed" in err, f"a mode without speed refuses it ({err.strip()[:60]})")
        signal = json.loads(watcher.stdout.readline())
        check(signal["signal"] == "LightChanged", f"a LightChanged signal arrives ({signal['signal']})")

        before = crop_digest(Screen.shot(None), page.origin, (0, 60, 1280, 720))
        check(p.ctl("light", "colour", "#00ff00")[0] == 0, "light colour #00ff00 exits 0")
        check(wait_for(lambda: stored("color_value") == 0x00FF00), "the colour is stored (0x00BBGGRR)")
        check(wait_for(lambda: crop_digest(Screen.shot(None), page.origin, (0, 60, 1280, 720)) != before),
              "the light page shows the new colour")
        time.sleep(0.5)
        Screen.shot("scripting-3-light-colour")

        check(p.ctl("key-colour", "Esc=red", "A=#0000ff")[0] == 0, "key-colour exits 0")
        check(wait_for(lambda: keyboard_json(p.app).get("light", {}).get("mode") == 24),
              "per-key colours choose the per-key mode")
        check(wait_for(lambda: page.led(page.custom_leds()[1], 0x29) == (255, 0, 0) and
                       page.led(page.custom_leds()[1], 0x04) == (0, 0, 255)),
              "the keyboard shows Esc red and A blue")
        time.sleep(0.5)
        Screen.shot("scripting-4-key-colours")

        code, _, err = p.ctl("key-colour", "Nokey=red")
        check(code == 1 and "Nokey" in err, "an unknown key is refused")
        check(p.ctl("frame", "all=off", "F1=red")[0] == 0, "frame exits 0")

        def live_f1():
            # The state file follows streaming frames only now and then; the log has each report.
            chunks = [l.split(" ", 2) for l in p.reports() if l.endswith("LiveFrame chunk 0")]
            if not chunks:
                return None
            data = bytes.fromhex(chunks[-1][1])[6:]  # report id, header, command, then the LEDs
            index = page.keys[0x3A][0]
            return tuple(data[3 * index:3 * index + 3])
        check(wait_for(lambda: live_f1() == (255, 0, 0)), "a live frame lights F1 red")
        check(p.ctl("frame", "end")[0] == 0 and
              wait_for(lambda: not keyboard_json(p.app).get("direct_colour", True)),
              "frame end sends the light mode again")
        watcher.kill()
        watcher.wait()
    finally:
        p.app.stop()


class ClassWindow:
    """A window of another application (the class_window helper), with the monotonic times at
    which it got the focus as the helper reports them."""

    def __init__(self, helper, instance, klass, title):
        self.process = subprocess.Popen([helper, instance, klass, title], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self.id = int(self.process.stdout.readline().strip(), 16)
        self.focused = []  # appended by the reader thread
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            fields = line.split()
            if len(fields) == 2 and fields[0] == "focus":
                self.focused.append(float(fields[1]))

    def focused_after(self, seconds):
        return next((t for t in list(self.focused) if t >= seconds), None)

    def close(self):
        self.process.kill()
        self.process.wait()


def worker_idle(p, quiet=0.6):
    """Waits until the keyboard has received nothing for `quiet` seconds."""
    def settled():
        before = len(p.reports())
        time.sleep(quiet)
        return len(p.reports()) == before
    return wait_for(settled, timeout=30, step=0)


def scenario_per_application(program, helper, root):
    print("profiles follow the focused window under a window manager")
    if not shutil.which("openbox"):
        check(False, "openbox is installed (tools/install-deps.sh)")
        return
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    windows = []
    p = None
    try:
        time.sleep(0.5)
        p, main_window = start(program, root, "follow")
        editor = ClassWindow(helper, "editor", "TestEditor", "Editor")
        game = ClassWindow(helper, "game.exe", "game.exe", "Game")
        windows = [editor, game]
        editor_id, game_id = editor.id, game.id
        code, _, _ = p.ctl("profile", "apps", "2", "TestEditor")
        check(code == 0, "profile apps binds TestEditor to profile 2")
        code, _, _ = p.ctl("profile", "apps", "Profile 3", "GAME.EXE")
        check(code == 0, "profile apps binds game.exe to profile 3 (letter case does not matter)")
        code, out, _ = p.ctl("profile", "list")
        check("TestEditor" in out and "GAME.EXE" in out, "profile list shows the applications")

        def activate(window_id):
            t0 = time.monotonic()
            run("xdotool", "windowactivate", str(window_id))
            return t0

        # The first switch to each profile writes every key of its slot (what the slot held was
        # not known); once the worker is done, the slots hold the two profiles.
        activate(editor_id)
        check(wait_for(lambda: p.selected_slot() == 2 and p.active_profile() == 2),
              "focusing the editor selects profile 2 and the keyboard's slot 2")
        check(worker_idle(p), "the keyboard receives profile 2's keys")
        activate(game_id)
        check(wait_for(lambda: p.selected_slot() == 3 and p.active_profile() == 3),
              "focusing the game selects profile 3 and slot 3")
        check(worker_idle(p), "the keyboard receives profile 3's keys")

        # From now on each focus change is SelectProfile alone, within 200 ms. The time runs from
        # the moment the window has the focus: starting xdotool and the window manager's part are
        # not the program's. On this shared machine one change of six may be late, never by much.
        latencies, extra = [], []
        for round_ in range(3):
            for window, slot in ((editor, 2), (game, 3)):
                t0 = activate(window.id)
                since_start = wait_for(lambda: select_profile_after(p.app, t0, slot), timeout=3)
                focused = wait_for(lambda: window.focused_after(t0), timeout=3)
                if since_start is None or focused is None:
                    latencies.append(1e9)
                else:  # the program may hear of it a moment before the window itself
                    latencies.append(max(0.0, since_start - (focused - t0) * 1000))
                worker_idle(p, 0.3)
                sent = [l.split(" ", 2)[2] for l in p.reports() if float(l.split(" ", 1)[0]) >= t0]
                extra += [r for r in sent if not r.startswith("SelectProfile")]
        shown = ", ".join(f"{x:.0f}" for x in latencies)
        check(sorted(latencies)[-2] < 200 and max(latencies) < 1000,
              f"six focus changes: the slot follows within 200 ms of the focus, one may take up to 1 s ({shown} ms)")
        check(not extra, f"a profile the slot holds is selected with SelectProfile alone ({extra[:3]})")
        check(p.selected_slot() == 3 and p.active_profile() == 3, "the game's profile is current")

        # The program's own window changes nothing; unbinding restores the hand-chosen profile.
        def active_is(window_id):
            out = run("xdotool", "getactivewindow").stdout.strip()
            return out.isdigit() and int(out) == window_id

        def focus(window_id):
            """Activates a window until the window manager says it is active."""
            for _ in range(5):
                run("xdotool", "windowactivate", str(window_id))
                if wait_for(lambda: active_is(window_id), timeout=2):
                    time.sleep(0.4)  # the follower hears it
                    return True
            return False

        own = Screen.windows("Tessarin")
        check(own and focus(own[0]), "the program's own window gets the focus")
        check(p.active_profile() == 3, "focusing the program's own window keeps the game's profile")
        check(focus(game_id) and p.active_profile() == 3, "back in the game, its profile stays")
        code, _, _ = p.ctl("profile", "apps", "3")
        check(code == 0, "profile apps 3 with no application unbinds the game")
        restored = wait_for(lambda: p.active_profile() == 1 and p.selected_slot() == 1)
        check(restored, "unbinding the focused game restores the hand-chosen profile 1")
        if not restored:
            print(p.ctl("profile", "list")[1], p.selected_slot(), p.reports()[-3:])
        Screen.shot("scripting-2-after-unbind")

        # Compositors that report focus themselves use FocusChanged.
        code, _, _ = p.ctl("focus", "testeditor")
        check(code == 0 and wait_for(lambda: p.active_profile() == 2), "focus TESTEDITOR (FocusChanged) brings profile 2")

        # "Use for application…" in the profile list's menu: an id typed in the free entry is
        # bound to the profile when the dialog is confirmed.
        dialogs = []
        for _ in range(3):  # a busy machine may drop a click; the menu is asked for again
            worker_idle(p)  # the wait dialog of the switch has closed
            focus(main_window)
            x, y = window_origin(main_window)
            row = (x + 171, y + 527)  # Profile 3 in the profile list
            run("xdotool", "mousemove", str(row[0]), str(row[1]), "sleep", "0.3", "click", "3")
            menu = wait_for(lambda: profile_menu(main_window), timeout=3)
            if menu:  # its last row; the menu opens under the row, so its place varies
                mx, my, mw, mh = menu
                Screen.click(mx + mw // 2, my + mh - 16)
            dialogs = wait_for(lambda: Screen.windows("ApplicationsDlg"), timeout=5)
            if dialogs:
                break
            Screen.shot("scripting-4-no-applications-dialog")
            run("xdotool", "key", "Escape")
        check(dialogs, "the menu's last row opens the applications dialog")
        if dialogs:
            dx, dy = window_origin(dialogs[0])
            Screen.click(dx + 294, dy + 365)  # the free entry
            run("xdotool", "type", "--delay", "20", "solitaire")
            Screen.shot("scripting-4-applications-dialog")
            Screen.click(dx + 355, dy + 417)  # OK
            check(wait_for(lambda: not Screen.windows("ApplicationsDlg")), "OK closes the dialog")

            def applications_of(profile):
                code, out, _ = p.ctl("profile", "list", "--json")
                rows = json.loads(out) if code == 0 else []
                return next((r["applications"] for r in rows if r["id"] == profile), None)
            check(wait_for(lambda: applications_of(3) == ["solitaire"]),
                  f"the typed application is bound to profile 3 ({applications_of(3)})")
    finally:
        for w in windows:
            w.close()
        if p:
            p.app.stop()
        manager.terminate()
        manager.wait()


def scenarios(args, root):
    scenario_profiles_and_command_line(args.program, root)
    scenario_light(args.program, root)
    scenario_per_application(args.program, args.class_window, root)


def main():
    return e2e_main("scripting", scenarios, tools=("xdotool", "import", "convert", "gdbus", "xmllint"),
                    options=("--class-window",))


if __name__ == "__main__":
    sys.exit(main())
