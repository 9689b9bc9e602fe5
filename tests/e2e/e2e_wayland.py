#!/usr/bin/env python3
"""End-to-end run in a Wayland session: sway's headless backend (as an ordinary user), its
XWayland for the program's window, the desktop portal with its wlroots backend, PipeWire and
WirePlumber on a private session bus — all started here (tests/e2e/wayland_support.py). The
virtual keyboard is the witness.

Screen: a native Wayland window filling the output in red makes every key of the live frames
(255, 0, 0), then blue (0, 0, 255); the portal asked once, and a restarted program reads the
screen without a second question (its restore token); when the portal's backend goes away and
comes back, the program starts a new cast by itself, again without a question. Declining the question ("cancel") leaves
the screen mode paused with a notice and an "Ask again" button, which asks again.
Focus: two Wayland windows with different app ids, focused in turn with swaymsg, bring their
bound profiles to the keyboard as SelectProfile within 100 ms.

Prints 'N passed, N failed'; exits 77 (skipped) with the reason when a part of the session
cannot start here. Screenshots go to $TESSARIN_E2E_SHOTS.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from e2e_support import SHOTS, Instance, check, keyboard_json, run, select_profile_after, summary, wait_for
from live_support import LiveFrames, layout_keys
from wayland_support import ColourWindow, WaylandSession

SKIPPED = 77
SCREEN_MODE = 26
WAVE_MODE = 1
BACKEND_NODE = "xdg-desktop-portal-wlr"  # the portal backend's side of a screen cast
LIGHT_TAB = (40, 360)  # in the main window
PAGE_LEFT, PAGE_TOP = 80, 65  # the pages' panel in the main window


def ask_again_button(height):
    """The middle of the light page's "Ask again" button in a main window `height` tall: under
    the screen mode's hint, at the top of the band of controls along the page's bottom."""
    band = PAGE_TOP + (height - 1 - PAGE_TOP) - 292 - 8
    return PAGE_LEFT + 292 + 68, band + 60 + 98 + 18


class Program:
    """The program in the Wayland session, with its command line and window."""

    def __init__(self, program, root, name, session):
        self.app = Instance(program, root, name)
        self.app.env = session.program_env(self.app.env)
        self.program = program
        self.session = session

    def start(self):
        self.app.start(f"--virtual-keyboard={self.app.keyboard}")
        ready = wait_for(lambda: self.ctl("status")[0] == 0 and keyboard_json(self.app).get("plugged"),
                         timeout=30)
        return bool(ready) and wait_for(self.window, timeout=10)

    def stop(self):
        self.app.stop()

    def ctl(self, *words):
        result = run(self.program, "--ctl", *words, env=self.app.env, timeout=15)
        return result.returncode, result.stdout

    def status(self):
        return self.ctl("status")[1]

    def x(self, *args):
        """xdotool on the session's XWayland."""
        return run("xdotool", *args, env=self.app.env)

    def window(self):
        out = self.x("search", "--onlyvisible", "--name", "^Tessarin$").stdout.split()
        return int(out[0]) if out else None

    def click(self, x, y):
        """Clicks at (x, y) of the main window."""
        values = dict(l.split("=", 1) for l in self.x("getwindowgeometry", "--shell",
                                                     str(self.window())).stdout.split() if "=" in l)
        ox, oy = int(values["X"]), int(values["Y"])
        # (--sync would wait for ever when the pointer is there already.)
        self.x("mousemove", str(ox + x), str(oy + y))
        time.sleep(0.1)
        self.x("click", "1")

    def window_height(self):
        values = dict(l.split("=", 1) for l in self.x("getwindowgeometry", "--shell",
                                                     str(self.window())).stdout.split() if "=" in l)
        return int(values["HEIGHT"])

    def screen_state(self):
        """The word after "Screen: …," in the status ("off" when no screen mode runs)."""
        m = re.search(r"^Screen:\s+[^,\n]*(?:, (\w+))?", self.status(), re.M)
        return (m.group(1) or "off") if m else None

    def open_light_page(self):
        """Clicks the Lighting tab until the screen capture runs (the light page shows the
        screen mode, whose capture starts when the page is shown)."""
        for _ in range(5):
            self.click(*LIGHT_TAB)
            if wait_for(lambda: self.screen_state() not in (None, "off"), timeout=3):
                return True
        return False

    def shot(self, name):
        os.makedirs(SHOTS, exist_ok=True)
        subprocess.run(["import", "-window", str(self.window()), os.path.join(SHOTS, name + ".png")],
                       env=self.app.env, capture_output=True, timeout=15)


def all_keys(frame, positions, rgb):
    return frame is not None and all(tuple(frame[1][3 * p:3 * p + 3]) == rgb for p in positions)


def frame_of(frames, positions, rgb, since, timeout=10):
    """The first live frame after `since` whose keys are all `rgb`."""
    return wait_for(lambda: next((f for f in frames.since(since) if all_keys(f, positions, rgb)), None),
                    timeout=timeout)


def scenario_screen(program, root, session, colour_window):
    print("screen: a red, then blue Wayland window read through the desktop portal")
    keys, _, _ = layout_keys()
    positions = [position for _, position, _, _ in keys if position < 108]
    p = Program(program, root, "screen", session)
    red = None
    try:
        if not check(p.start(), "the program runs in the Wayland session (XWayland) and answers"):
            return
        status = p.status()
        check("desktop portal" in status, "status: the screen is read through the desktop portal")
        check("wlr-foreign-toplevel" in status, "status: the focus follows sway's toplevel list")
        check(p.ctl("light", "mode", str(SCREEN_MODE))[0] == 0, "the screen mode is chosen")
        check(p.open_light_page(), "the light page shows: the screen capture starts")
        frames = LiveFrames(p.app.keyboard)
        red = ColourWindow(colour_window, session.base_env(), "tessarin.test.red", "#ff0000", fullscreen=True)
        check(red.ready, "a fullscreen red Wayland window shows")
        started = time.monotonic()
        got = frame_of(frames, positions, (255, 0, 0), started - 1)
        check(got, "every key of the live frames is (255, 0, 0)")
        blue_at = time.monotonic()
        check(red.paint("#0000ff"), "the window turns blue")
        got = frame_of(frames, positions, (0, 0, 255), blue_at)
        if check(got, "every key of the live frames is (0, 0, 255)"):
            print(f"        {(got[0] - blue_at) * 1000:.0f} ms after the repaint was asked for")
        check(session.questions() == 1, f"the portal asked once ({session.questions()})")
        check(p.screen_state() == "running", "status: the screen capture runs")
        check(bool(p.app.setting("screen_cast_token")), "the portal's restore token is kept in the settings")

        print("screen: the portal's backend goes away (the bus starts it again when asked)")
        check(session.stop_backend(), "the portal's wlroots backend ends")
        check(wait_for(lambda: p.screen_state() == "retrying", timeout=10),
              "the ended stream is noticed (status: retrying)")
        back = time.monotonic()
        check(wait_for(lambda: p.screen_state() == "running" or (red.paint("#ff0000") and False),
                       timeout=15, step=0.3),
              "the program starts a new screen cast on its retry timer")
        red.paint("#ff0000")
        check(frame_of(frames, positions, (255, 0, 0), back), "the keys follow the screen again")
        check(session.questions() == 1, "without a question: the kept permission was used")
        p.stop()

        print("screen: a restart reads the screen without a second question")
        check(p.start(), "the program starts again")
        check(p.open_light_page(), "the light page shows the screen mode again")
        restarted = time.monotonic()
        red.paint("#ff0000")
        check(frame_of(frames, positions, (255, 0, 0), restarted), "the keys are red again")
        check(session.questions() == 1, f"no second question (asked {session.questions()} times in all)")
        p.stop()

        print("screen: the user declines, then agrees when asked again")
        # A new start without the token: the portal asks, and the user cancels.
        p.app.set_setting("screen_cast_token", "")
        session.answer("")
        check(p.start(), "the program starts without the permission")
        p.open_light_page()
        check(wait_for(lambda: p.screen_state() == "paused", timeout=10),
              "cancelled: the screen mode stays chosen, paused")
        asked = session.questions()
        time.sleep(1.5)
        check(session.questions() == asked, "a declined question is not asked again by itself")
        p.shot("wayland-1-paused")
        session.answer("HEADLESS-1")
        for _ in range(2):
            p.click(*ask_again_button(p.window_height()))
            if wait_for(lambda: session.questions() > asked, timeout=3):
                break
        check(session.questions() == asked + 1, "Ask again asks the desktop once more")
        again = time.monotonic()
        red.paint("#0000ff")
        check(frame_of(frames, positions, (0, 0, 255), again), "once shared, the keys follow the screen")
        check(wait_for(lambda: p.screen_state() == "running", timeout=5), "status: running")
        p.shot("wayland-2-running")

        print("screen: nothing is captured outside the screen mode")
        casting = session.video_nodes()
        check(casting, f"while the screen mode runs PipeWire carries the cast ({casting})")
        check(p.ctl("light", "mode", str(WAVE_MODE))[0] == 0, "an ordinary mode is chosen")
        check(wait_for(lambda: p.screen_state() == "off", timeout=5), "status: the screen capture is off")
        ended = time.monotonic()
        own = wait_for(lambda: session.video_nodes() in ([], [BACKEND_NODE]), timeout=5)
        check(own, f"the program's own stream ends ({session.video_nodes()})")
        # The portal's wlroots backend lets go of a closed cast when its next screen frame
        # finishes, and it asks for frames with damage: on a screen where nothing changes the
        # cast's node stays until something does. A repaint gives it that frame; the node then
        # goes only if the program closed its portal session (an open one keeps it).
        print(f"        video nodes before a repaint: {session.video_nodes()}")
        red.paint("#00ff00")
        left = wait_for(lambda: session.video_nodes() == [], timeout=10)
        check(left, f"the screen cast ends: no video stream is left ({session.video_nodes()}, "
              f"{(time.monotonic() - ended) * 1000:.0f} ms after the mode changed)")
    finally:
        if red:
            red.close()
        p.stop()


def scenario_focus(program, root, session, colour_window):
    print("focus: two Wayland windows with their own app ids bring their profiles")
    p = Program(program, root, "focus", session)
    windows = []
    try:
        if not check(p.start(), "the program runs in the Wayland session"):
            return
        env = session.base_env()
        windows = [ColourWindow(colour_window, env, "tessarin.test.editor", "#00ff00"),
                   ColourWindow(colour_window, env, "tessarin.test.game", "#ff00ff")]
        check(all(w.ready for w in windows), "two Wayland windows show")
        check(p.ctl("profile", "apps", "2", "tessarin.test.editor")[0] == 0, "the editor's app id is bound to profile 2")
        check(p.ctl("profile", "apps", "3", "tessarin.test.game")[0] == 0, "the game's app id is bound to profile 3")

        def focus(window):
            """Asks sway to focus `window`: when it was asked, and when the focus changed as the
            window heard it (None if it did not)."""
            asked = time.monotonic()
            if session.swaymsg(f"[app_id={window.app_id}] focus").returncode != 0:
                return asked, None
            return asked, wait_for(lambda: window.activated_after(asked), timeout=3)

        editor, game = windows
        # The first switch to each profile writes its keys; then the slots hold both profiles.
        for window, slot in ((editor, 2), (game, 3)):
            focus(window)
            check(wait_for(lambda: keyboard_json(p.app).get("selected_slot") == slot, timeout=10),
                  f"focusing {window.app_id} selects the keyboard's slot {slot}")
            time.sleep(1.0)
        # Timed from the focus change itself, not from the start of swaymsg (process start-up and
        # sway's IPC are not the program's); the window may hear of it a little after the program.
        latencies, from_request = [], []
        for _ in range(3):
            for window, slot in ((editor, 2), (game, 3)):
                asked, changed = focus(window)
                sent = wait_for(lambda: select_profile_after(p.app, asked, slot), timeout=3)
                latencies.append((asked + sent / 1000 - changed) * 1000 if changed and sent is not None else 1e9)
                from_request.append(sent if sent is not None else 1e9)
                time.sleep(0.3)
        print("        from the focus change to SelectProfile: " +
              ", ".join(f"{latency:.1f}" for latency in latencies) + " ms (from the start of swaymsg: " +
              ", ".join(f"{latency:.1f}" for latency in from_request) + " ms)")
        check(max(latencies) < 100,
              f"six focus changes: SelectProfile follows within 100 ms (at most {max(latencies):.1f} ms)")
    finally:
        for w in windows:
            w.close()
        p.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--colour-window", required=True)
    args = parser.parse_args()
    session = WaylandSession()
    if not session.start():
        print(f"skipped: the Wayland session cannot run here: {session.why}")
        session.stop()
        return SKIPPED
    print(f"a Wayland session: sway (headless) as an ordinary user, XWayland {session.display}, "
          f"portal ScreenCast version {session.portal_version()}")
    root = tempfile.mkdtemp(prefix="tessarin-e2e-wayland-")
    try:
        scenario_screen(args.program, root, session, args.colour_window)
        scenario_focus(args.program, root, session, args.colour_window)
    finally:
        session.stop()
        shutil.rmtree(root, ignore_errors=True)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
