#!/usr/bin/env python3
"""End-to-end run of the program on real desktops: under a window manager (openbox, started here)
dragging the background hands the move to the window manager (the window follows the pointer
while the program itself is stopped) while instant clicks never move it, a tooltip opened at the
right edge of the screen stays on the screen, a dialog is its owner's dialog and opens centred
over it with the keyboard focus, a dialog opened from it stacks above both, Escape and Enter
answer them and a second start raises the open dialog;
when its X server goes away the program ends within 2 s with code 3 and says why; and in a Wayland
session (weston's headless backend with XWayland, skipped when weston cannot run here) it comes
up through XWayland, also when SDL_VIDEODRIVER=wayland is set, a tooltip opens without losing the
connection, the custom-key dialog and the file chooser opened from it stack above their openers in
weston's X window stack (clicks sent as X events: the headless backend has no pointer), and
killing XWayland ends it the same way; with Xft.dpi 192 its windows are twice as
large and take input where they are drawn.

Screenshots go to $TESSARIN_E2E_SHOTS (default /tmp/tessarin-e2e). Prints 'N passed, N failed';
exits non-zero on any failure.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import time

from e2e_support import (HEIGHT, Instance, SHOTS, SOFTWARE, Screen, WIDTH, check, e2e_main,
                         keyboard_json, opengl_libraries, query, run, wait_for, window_origin)

CLOSE_BUTTON = (WIDTH - 35, 35)  # client coordinates; it has a tooltip
BACKGROUND = (480, 25)           # the title band: no control takes a press there
KEYS_TAB = (40, 183)             # the key page's tab
SETTINGS_TAB = (38, 643)         # the settings page's tab
RESET_KEYS_BUTTON = (200, 371)   # "Reset keys" on the settings page
EXIT_DISPLAY_LOST = 3


def on_display(display, *args, timeout=10, input_text=None):
    """An X client command run against `display`."""
    env = dict(os.environ, DISPLAY=display)
    if input_text is not None:
        return subprocess.run(args, env=env, input=input_text, capture_output=True, text=True,
                              timeout=timeout)
    return run(*args, env=env, timeout=timeout)


def windows_of(display, pattern):
    out = on_display(display, "xdotool", "search", "--onlyvisible", "--name", pattern).stdout
    return [int(w) for w in out.split()]


def geometry(display, window):
    out = on_display(display, "xdotool", "getwindowgeometry", "--shell", str(window)).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    try:
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])
    except KeyError:
        return None


def settled_origin(display, window):
    last = None
    for _ in range(40):
        g = geometry(display, window)
        if g and g[:2] == last:
            return last
        last = g[:2] if g else None
        time.sleep(0.1)
    return last


def shot_of(display, window, name):
    """A PNG of one window (a rootless XWayland has no root picture to take)."""
    os.makedirs(SHOTS, exist_ok=True)
    on_display(display, "import", "-window", str(window), os.path.join(SHOTS, name + ".png"))


def tooltip_of(display, main, at_most=100):
    """The program's visible window that is neither the main window nor a dialog: its tooltip."""
    out = on_display(display, "xdotool", "search", "--onlyvisible", "--class", SOFTWARE).stdout
    others = [int(w) for w in out.split() if int(w) != main]
    for window in others:
        g = geometry(display, window)
        if g and g[3] < at_most:
            return window, g
    return None


def pointer_event_fields(detail):
    """The fields of an X motion or button event, which differ only in `detail`, the field after
    the modifier state (is_hint or button). The padding makes either an XEvent's 24 longs."""
    return [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
            ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
            ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int),
            ("y", ctypes.c_int), ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
            ("state", ctypes.c_uint), detail, ("same_screen", ctypes.c_int), ("pad", ctypes.c_long * 16)]


class SyntheticPointer:
    """Pointer motion, clicks and close requests sent to a window as X events. weston's headless
    backend has no pointer, and XWayland without one ends on XTEST input (xdotool), so the test
    tells the window where the pointer is and what it pressed instead."""

    class Motion(ctypes.Structure):
        _fields_ = pointer_event_fields(("is_hint", ctypes.c_char))

    def __init__(self, display):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                        ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())

    def move(self, window, x, y):
        """Pointer at client point (x, y) of `window`."""
        motion = self.Motion(type=6, display=self.display, window=window,
                             root=self.x11.XDefaultRootWindow(self.display), x=x, y=y, x_root=x,
                             y_root=y, same_screen=1)
        self.x11.XSendEvent(self.display, window, 0, 1 << 6, ctypes.byref(motion))  # MotionNotify
        self.x11.XFlush(self.display)

    class Button(ctypes.Structure):
        _fields_ = pointer_event_fields(("button", ctypes.c_uint))

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 16)]

    def click(self, window, x, y, origin, button=1):
        """A press and release of `button` at client point (x, y) of `window`, whose top left is
        `origin` on the screen."""
        self.move(window, x, y)
        time.sleep(0.15)
        for press in (True, False):
            event = self.Button(type=4 if press else 5, display=self.display, window=window,
                                root=self.x11.XDefaultRootWindow(self.display), x=x, y=y,
                                x_root=origin[0] + x, y_root=origin[1] + y,
                                state=0 if press else 1 << (7 + button), button=button,
                                same_screen=1)
            # ButtonPressMask, ButtonReleaseMask
            self.x11.XSendEvent(self.display, window, 0, 1 << 2 if press else 1 << 3,
                                ctypes.byref(event))
            self.x11.XFlush(self.display)
            time.sleep(0.08)

    def ask_to_close(self, window):
        """WM_DELETE_WINDOW, as a window manager's close button sends it."""
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        event = self.ClientMessage(type=33, display=self.display, window=window, format=32,
                                   message_type=self.x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0))
        event.data[0] = self.x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        self.x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x11.XFlush(self.display)

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None


def hover_for_tooltip(display, main, x, y, at_most=100, pointer=None):
    """Rests the pointer at screen point (x, y) (with `pointer`, client point of `main`) until the
    program's tooltip shows; moves off and back on between tries, as a user would."""
    def rest(dx):
        if pointer:
            pointer.move(main, x + dx, y)
        else:
            on_display(display, "xdotool", "mousemove", "--sync", str(x + dx), str(y))
    for _ in range(6):
        rest(-3)
        rest(0)
        tip = wait_for(lambda: tooltip_of(display, main, at_most), timeout=2)
        if tip:
            return tip
        rest(-40)
    return None


def own_x_server(screen="1280x800x24"):
    """A private Xvfb on a display it picks itself; returns (process, display) or (None, None)."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", screen,
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        server.wait()
        return None, None
    return server, ":" + number.decode()


def stderr_of(app):
    with open(os.path.join(SHOTS, f"{app.name}-stderr.log")) as f:
        return f.read()


def wait_exit_timed(app, timeout):
    """(exit code, seconds) once the process ended, (None, timeout) when it did not."""
    started = time.monotonic()
    code = app.wait_exit(timeout)
    return code, time.monotonic() - started


def scenario_dead_x_server(program, root):
    print("the X server goes away: the program ends in order, also with a modal dialog open")
    for case in ("idle", "dialog"):
        server, display = own_x_server()
        if not check(server, f"{case}: a private X server starts"):
            return
        app = Instance(program, root, f"xserver-gone-{case}")
        app.env["DISPLAY"] = display
        try:
            app.start(f"--virtual-keyboard={app.keyboard}")
            main = wait_for(lambda: windows_of(display, f"^{SOFTWARE}$"), timeout=30)
            if not check(main, f"{case}: the main window appears on the private server"):
                continue
            x, y = settled_origin(display, main[0])
            if case == "dialog":
                # Reset keys on the settings page asks first: its message box runs a modal loop.
                # A slow start (a loaded machine, a sanitizer build) may still be building the
                # page when the button is clicked: the clicks are given again.
                dialog = None
                for _ in range(3):
                    for point in (SETTINGS_TAB, RESET_KEYS_BUTTON):
                        on_display(display, "xdotool", "mousemove", "--sync", str(x + point[0]),
                                   str(y + point[1]))
                        on_display(display, "xdotool", "click", "1")
                        time.sleep(0.5)
                    dialog = wait_for(lambda: windows_of(display, "^MessageBox$"), timeout=5)
                    if dialog:
                        break
                check(dialog, f"{case}: the reset question runs its modal loop")
            time.sleep(0.5)
            server.terminate()
            code, seconds = wait_exit_timed(app, 10)
            check(code == EXIT_DISPLAY_LOST and seconds < 2.0,
                  f"{case}: the program ends with code {EXIT_DISPLAY_LOST} within 2 s "
                  f"(code {code} after {seconds:.2f} s)")
            said = stderr_of(app)
            check("connection to the X server was lost" in said and "did not end" not in said,
                  f"{case}: it says on stderr that the X server connection was lost, and its exit "
                  f"sequence ended it (not the deadline)")
        finally:
            app.stop()
            if server.poll() is None:
                server.kill()
            server.wait()


def scenario_hidpi(program, root):
    print("a HiDPI screen (Xft.dpi 192): everything twice as large, input where it is drawn")
    server, display = own_x_server("2880x1800x24")
    if not check(server, "a private X server starts"):
        return
    app = Instance(program, root, "hidpi")
    app.env["DISPLAY"] = display
    app.env.pop("GDK_SCALE", None)
    try:
        on_display(display, "xrdb", "-merge", input_text="Xft.dpi: 192\n")
        app.start(f"--virtual-keyboard={app.keyboard}")
        main = wait_for(lambda: windows_of(display, f"^{SOFTWARE}$"), timeout=30)
        if not check(main, "the main window appears"):
            return
        main = main[0]
        x, y = settled_origin(display, main)
        _, _, w, h = geometry(display, main)
        check((w, h) == (2 * WIDTH, 2 * HEIGHT), f"the main window is twice as large ({w}x{h})")
        # Hovering the close button, in device pixels, opens its tooltip at twice its size.
        tip = hover_for_tooltip(display, main, x + 2 * CLOSE_BUTTON[0], y + 2 * CLOSE_BUTTON[1],
                                at_most=200)
        if check(tip, "hovering the close button opens its tooltip"):
            _, (tx, ty, tw, th) = tip
            check(th >= 40 and tx + tw <= 2880, f"the tooltip is drawn at twice the size, on the "
                  f"screen ({tw}x{th} at {tx},{ty})")
        time.sleep(0.2)
        shot_of(display, "root", "desktop-hidpi-1-main-window")
        # A press on the background still moves the window (by as many device pixels as the
        # pointer went).
        px, py = x + 2 * BACKGROUND[0], y + 2 * BACKGROUND[1]
        on_display(display, "xdotool", "mousemove", "--sync", str(px), str(py))
        on_display(display, "xdotool", "mousedown", "1")
        on_display(display, "xdotool", "mousemove", "--sync", str(px + 40), str(py + 30))
        on_display(display, "xdotool", "mousemove", "--sync", str(px + 80), str(py + 60))
        on_display(display, "xdotool", "mouseup", "1")
        moved = wait_for(lambda: (geometry(display, main) or (0, 0))[:2] == (x + 80, y + 60),
                         timeout=5)
        check(moved, f"dragging the background moves the window with the pointer "
              f"({(geometry(display, main) or (0, 0))[:2]})")
        app.request("message 1691 0 610")
        check(app.wait_exit(10) == 0, "the exit request ends the program with code 0")
    finally:
        app.stop()
        server.kill()
        server.wait()


def drag_through_window_manager(app, display, main, origin):
    """Presses on the background, then stops the program and moves on: only a window manager can
    move the window now."""
    x, y = origin
    px, py = x + BACKGROUND[0], y + BACKGROUND[1]
    on_display(display, "xdotool", "mousemove", "--sync", str(px), str(py))
    on_display(display, "xdotool", "mousedown", "1")
    stopped = False
    try:
        step = 0

        def follows():
            nonlocal step
            step += 1
            on_display(display, "xdotool", "mousemove", "--sync", str(px + 10 + step % 2),
                       str(py + 10))
            g = geometry(display, main)
            return g and g[:2] == (x + 10 + step % 2, y + 10)
        check(wait_for(follows, timeout=15, step=0.1), "the window follows a drag of its background")
        app.process.send_signal(signal.SIGSTOP)
        stopped = True
        on_display(display, "xdotool", "mousemove", "--sync", str(px + 60), str(py + 40))
        moved = wait_for(lambda: (geometry(display, main) or (0, 0))[:2] == (x + 60, y + 40),
                         timeout=5)
        check(moved, "the window manager moves it on while the program itself is stopped")
    finally:
        on_display(display, "xdotool", "mouseup", "1")
        if stopped:
            app.process.send_signal(signal.SIGCONT)


def stacking():
    """The managed windows from bottom to top, as the window manager stacks them."""
    out = run("xprop", "-root", "_NET_CLIENT_LIST_STACKING").stdout
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]


def active_window():
    found = re.findall(r"0x[0-9a-f]+", run("xprop", "-root", "_NET_ACTIVE_WINDOW").stdout)
    return int(found[0], 16) if found else None


def transient_for(window):
    found = re.findall(r"window id # (0x[0-9a-f]+)", run("xprop", "-id", str(window),
                                                          "WM_TRANSIENT_FOR").stdout)
    return int(found[0], 16) if found else None


def fast_clicks_never_move(display, main):
    """A press and release on the background that arrive together are a click, never a move: the
    window stays where it is when the pointer goes on."""
    run("xdotool", "windowmove", str(main), "150", "120")
    wait_for(lambda: window_origin(main) == (150, 120))
    stuck = 0
    for _ in range(5):
        on_display(display, "xdotool", "mousemove", "--sync", str(150 + BACKGROUND[0]),
                   str(120 + BACKGROUND[1]))
        on_display(display, "xdotool", "click", "1")
        time.sleep(0.3)
        on_display(display, "xdotool", "mousemove", "--sync", str(150 + BACKGROUND[0] + 60),
                   str(120 + BACKGROUND[1] + 40))
        time.sleep(0.4)
        if window_origin(main) != (150, 120):
            stuck += 1
            run("xdotool", "click", "1")  # a stuck window lets go at the next click
            run("xdotool", "windowmove", str(main), "150", "120")
            wait_for(lambda: window_origin(main) == (150, 120))
    check(stuck == 0, f"five instant clicks on the background never move the window ({stuck} did)")


def dialogs_stack_and_answer_keys(app, main):
    """The custom-key dialog is its owner's dialog, centred over it, on top and with the keyboard;
    the file chooser opened from it is above both; Escape closes each in turn and Enter does OK;
    starting the program again raises the open dialog instead of closing it."""
    from e2e_keys import KeyPage
    layout = os.path.join(os.path.dirname(os.path.abspath(app.program)), "layouts", "QL-300.xml")
    page = KeyPage(app, main, layout)
    if not check(page.key_menu(0x04, "program"), "a key's menu opens"):
        return
    dialog = wait_for(lambda: Screen.windows("CustomKeyDlg"))
    if not check(dialog, "the program entry opens the custom-key dialog"):
        return
    dialog = dialog[0]
    properties = run("xprop", "-id", str(dialog), "_NET_WM_WINDOW_TYPE").stdout
    check(transient_for(dialog) == main and "_NET_WM_WINDOW_TYPE_DIALOG" in properties,
          "it is the main window's dialog (transient for it, of the dialog type)")
    time.sleep(0.3)
    dx, dy, dw, dh = Screen.geometry(dialog)
    mx, my, mw, mh = Screen.geometry(main)
    off = (dx + dw // 2 - (mx + mw // 2), dy + dh // 2 - (my + mh // 2))
    check(abs(off[0]) <= 3 and abs(off[1]) <= 3,
          f"it opens centred over the main window (off by {off[0]}, {off[1]})")
    check(wait_for(lambda: active_window() == dialog, timeout=5), "it has the keyboard focus")

    Screen.click(dx + 625, dy + 255)  # the browse button
    chooser = wait_for(lambda: Screen.windows("Choose a program"))
    if check(chooser, "browse opens the file chooser"):
        chooser = chooser[0]
        check(transient_for(chooser) == dialog, "the chooser is the dialog's dialog")
        order = wait_for(lambda: (lambda s: s if chooser in s and dialog in s else None)(stacking()))
        check(order and order.index(main) < order.index(dialog) < order.index(chooser),
              "the window manager stacks it above the dialog, the dialog above the main window")
        check(wait_for(lambda: active_window() == chooser, timeout=5), "the chooser has the focus")
        time.sleep(0.3)
        Screen.shot("desktop-wm-3-dialog-over-dialog")
        run("xdotool", "key", "Escape")
        check(wait_for(lambda: not Screen.windows("Choose a program"), timeout=5),
              "Escape closes the chooser")
        check(Screen.windows("CustomKeyDlg") == [dialog], "and leaves the dialog open")
        check(wait_for(lambda: active_window() == dialog, timeout=5),
              "the dialog has the focus again")
    run("xdotool", "key", "Escape")
    check(wait_for(lambda: not Screen.windows("CustomKeyDlg"), timeout=5),
          "Escape closes the dialog too")

    # Enter does OK: the shortcut dialog stores its first shortcut.
    if page.key_menu(0x05, "shortcut") and wait_for(lambda: Screen.windows("CustomKeyDlg")):
        dialog = Screen.windows("CustomKeyDlg")[0]
        wait_for(lambda: active_window() == dialog, timeout=5)
        run("xdotool", "key", "Return")
        check(wait_for(lambda: not Screen.windows("CustomKeyDlg"), timeout=5),
              "Enter closes the shortcut dialog")
        check(wait_for(lambda: query(app, "select macro_type, macro_value from t_key_macro_data "
                                          "where key_code = 5") == [(7, 1)]),
              "as OK does: the key plays the first shortcut")

    # A second start while a dialog is open brings that dialog back instead of closing it.
    if page.key_menu(0x06, "shortcut") and wait_for(lambda: Screen.windows("CustomKeyDlg")):
        dialog = Screen.windows("CustomKeyDlg")[0]
        run("xdotool", "windowactivate", str(main))
        app.second_start()
        time.sleep(0.5)
        check(Screen.windows("CustomKeyDlg") == [dialog], "a second start leaves the dialog open")
        check(wait_for(lambda: active_window() == dialog, timeout=5), "and raises it with the focus")
        run("xdotool", "key", "Escape")
        wait_for(lambda: not Screen.windows("CustomKeyDlg"), timeout=5)


def scenario_window_manager(program, root):
    print("under a window manager: drag, fast clicks, tooltip at the screen's edge, dialogs")
    if not check(shutil.which("openbox"), "openbox is installed (tools/install-deps.sh)"):
        return
    display = os.environ["DISPLAY"]
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    app = Instance(program, root, "window-manager")
    try:
        running = wait_for(lambda: "window id" in run("xprop", "-root",
                                                       "_NET_SUPPORTING_WM_CHECK").stdout)
        if not check(running, "openbox announces itself on the root window"):
            return
        app.start(f"--virtual-keyboard={app.keyboard}")
        main = wait_for(app.main_window, timeout=30)
        if not check(main, "the main window appears"):
            return
        origin = window_origin(main)
        drag_through_window_manager(app, display, main, origin)
        Screen.shot("desktop-wm-1-dragged")

        # The tooltip of the close button with the window at the screen's right edge.
        screen_width = Screen.shot(None)[0]
        run("xdotool", "windowmove", str(main), str(screen_width - WIDTH), "200")
        at_edge = wait_for(lambda: window_origin(main) == (screen_width - WIDTH, 200))
        check(at_edge, "the window moves to the right edge of the screen")
        x, y = window_origin(main)
        tip = hover_for_tooltip(display, main, x + CLOSE_BUTTON[0], y + CLOSE_BUTTON[1])
        if check(tip, "hovering the close button opens its tooltip"):
            _, (tx, ty, tw, th) = tip
            check(0 <= tx and tx + tw <= screen_width and tx + tw >= screen_width - 40,
                  f"the tooltip stays on the screen at its right edge ({tx}..{tx + tw} of "
                  f"{screen_width})")
            check(y + CLOSE_BUTTON[1] < ty < y + CLOSE_BUTTON[1] + 60,
                  f"the tooltip stays below the pointer (top {ty})")
            time.sleep(0.2)
            Screen.shot("desktop-wm-2-tooltip-at-edge")

        fast_clicks_never_move(display, main)
        dialogs_stack_and_answer_keys(app, main)
        app.request("message 1691 0 610")
        check(app.wait_exit(10) == 0, "the exit request ends the program with code 0")
    finally:
        app.stop()
        manager.terminate()
        manager.wait()


def start_weston(folder):
    """weston's headless backend with XWayland; returns (process, Wayland socket path, DISPLAY) or
    None with the reason."""
    runtime = os.path.join(folder, "weston-run")
    os.makedirs(runtime, mode=0o700)
    log_path = os.path.join(folder, "weston.log")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    with open(log_path, "w") as log:
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--xwayland",
                                   "--socket=tessarin-e2e", "--width=1600", "--height=900",
                                   "--idle-time=0"], env=env, stdout=log, stderr=log)

    def listening():
        with open(log_path) as f:
            found = re.search(r"xserver listening on display (:\d+)", f.read())
        return found.group(1) if found else None
    display = wait_for(lambda: listening() or weston.poll() is not None, timeout=20)
    if not isinstance(display, str):
        weston.kill()
        weston.wait()
        with open(log_path) as f:
            tail = f.read().strip().splitlines()[-1:] or ["no output"]
        return None, tail[0]
    return (weston, os.path.join(runtime, "tessarin-e2e"), display), None


def xwayland_of(weston):
    out = run("ps", "-o", "pid=,comm=", "--ppid", str(weston.pid)).stdout
    for line in out.splitlines():
        pid, name = line.split(None, 1)
        if name.strip() == "Xwayland":
            return int(pid)
    return None


def x_stacking(display):
    """The client windows under the root from top to bottom: each top-level window, or the client
    a reparenting window manager framed in it (xwininfo lists the stack top first)."""
    order = []
    for line in on_display(display, "xwininfo", "-root", "-tree").stdout.splitlines():
        found = re.match(r"\s+(0x[0-9a-f]+) ", line)
        if not found:
            continue
        depth = len(line) - len(line.lstrip())
        window = int(found.group(1), 16)
        if depth <= 5:
            order.append([window])
        elif order:
            order[-1].append(window)
    return [windows[-1] for windows in order]


def dialogs_stack_under_weston(program, display, main, origin, pointer):
    """The custom-key dialog opened from a key's menu and the file chooser opened from it are
    each transient for their opener and stacked above it in weston's X window stack; asked to
    close (as a title bar's close button does), each goes and the one under it stays."""
    from e2e_keys import KEY_MENU, PAGE_LEFT, PAGE_WIDTH, VIEW_TOP
    from xml.etree import ElementTree
    layout = ElementTree.parse(os.path.join(os.path.dirname(os.path.abspath(program)), "layouts",
                                            "QL-300.xml")).getroot()
    left = PAGE_LEFT + (PAGE_WIDTH - int(layout.find(".//Keyboard").get("width"))) // 2
    key_a = next(k for k in layout.iter("key") if int(k.get("code"), 16) == 0x04)
    kx, ky, kw, kh = (int(v) for v in key_a.get("rect").split("#"))
    pointer.click(main, *KEYS_TAB, origin)
    time.sleep(1.0)
    pointer.click(main, left + kx + kw // 2, VIEW_TOP + ky + kh // 2, origin, button=3)
    menu = wait_for(lambda: windows_of(display, "^Menu Window$"), timeout=5)
    if not check(menu, "weston: a key's menu opens"):
        return
    menu_origin = geometry(display, menu[0])[:2]
    pointer.click(menu[0], 60, 6 + 35 * KEY_MENU.index("program") + 17, menu_origin)
    dialog = wait_for(lambda: windows_of(display, "^CustomKeyDlg$"), timeout=5)
    if not check(dialog, "weston: the program entry opens the custom-key dialog"):
        return
    dialog = dialog[0]
    pointer.click(dialog, 625, 255, geometry(display, dialog)[:2])  # the browse button
    chooser = wait_for(lambda: windows_of(display, "^Choose a program$"), timeout=5)
    if check(chooser, "weston: browse opens the file chooser"):
        chooser = chooser[0]
        owner = lambda w: re.findall(r"window id # (0x[0-9a-f]+)",
                                     on_display(display, "xprop", "-id", str(w), "WM_TRANSIENT_FOR").stdout)
        check(owner(dialog) == [hex(main)] and owner(chooser) == [hex(dialog)],
              "weston: the dialog is transient for the main window, the chooser for the dialog")
        order = x_stacking(display)
        check(all(w in order for w in (main, dialog, chooser)) and
              order.index(chooser) < order.index(dialog) < order.index(main),
              "weston: the chooser is stacked above the dialog, the dialog above the main window")
        shot_of(display, chooser, "desktop-weston-3-chooser")
        pointer.ask_to_close(chooser)
        check(wait_for(lambda: not windows_of(display, "^Choose a program$"), timeout=5) and
              windows_of(display, "^CustomKeyDlg$") == [dialog],
              "weston: the chooser closes and leaves the dialog open")
    pointer.ask_to_close(dialog)
    check(wait_for(lambda: not windows_of(display, "^CustomKeyDlg$"), timeout=5),
          "weston: the dialog closes too")


def scenario_wayland(program, root):
    print("a Wayland session (weston, headless) with XWayland")
    if not shutil.which("weston") or not shutil.which("Xwayland"):
        print("  skipped: weston or Xwayland is not installed")
        return
    started, why = start_weston(os.path.join(root, "weston"))
    if not started:
        print(f"  skipped: weston does not run here ({why})")
        return
    weston, socket, display = started
    try:
        # The user's wayland choice first: the last run ends XWayland.
        for name, extra in (("wayland-asked", {"SDL_VIDEODRIVER": "wayland"}), ("wayland-default", {})):
            app = Instance(program, root, name)
            app.env.pop("SDL_VIDEODRIVER", None)
            app.env.update({"WAYLAND_DISPLAY": socket, "DISPLAY": display}, **extra)
            try:
                app.start(f"--virtual-keyboard={app.keyboard}")
                main = wait_for(lambda: windows_of(display, f"^{SOFTWARE}$"), timeout=30)
                if not check(main, f"{name}: the main window comes up through XWayland"):
                    continue
                main = main[0]
                if extra:
                    check("runs through XWayland" in stderr_of(app),
                          f"{name}: SDL_VIDEODRIVER=wayland is answered on stderr")
                    app.request("message 1691 0 610")
                    check(app.wait_exit(10) == 0, f"{name}: the exit request ends it with code 0")
                    continue
                origin = settled_origin(display, main)
                pointer = SyntheticPointer(display)
                try:
                    tip = hover_for_tooltip(display, main, CLOSE_BUTTON[0], CLOSE_BUTTON[1],
                                            pointer=pointer)
                finally:
                    pointer.close()
                check(tip, f"{name}: a tooltip opens")
                time.sleep(0.5)
                check(app.process.poll() is None, f"{name}: the program keeps its connection")
                shot_of(display, main, "desktop-weston-1-main-window")
                found = opengl_libraries(app.process.pid)
                check(not found, f"{name}: it draws through XWayland without OpenGL "
                      f"({', '.join(found) or 'no GL library loaded'})")
                if tip:
                    shot_of(display, tip[0], "desktop-weston-2-tooltip")
                wait_for(lambda: keyboard_json(app).get("plugged"), timeout=10)
                pointer = SyntheticPointer(display)
                try:
                    dialogs_stack_under_weston(program, display, main, origin, pointer)
                finally:
                    pointer.close()
                xwayland = xwayland_of(weston)
                if check(xwayland, f"{name}: weston's XWayland runs"):
                    os.kill(xwayland, signal.SIGKILL)
                    code, seconds = wait_exit_timed(app, 10)
                    check(code == EXIT_DISPLAY_LOST and seconds < 2.0,
                          f"{name}: XWayland killed, the program ends with code "
                          f"{EXIT_DISPLAY_LOST} within 2 s (code {code} after {seconds:.2f} s)")
            finally:
                app.stop()
    finally:
        weston.terminate()
        try:
            weston.wait(5)
        except subprocess.TimeoutExpired:
            weston.kill()
            weston.wait()


def scenarios(args, root):
    scenario_dead_x_server(args.program, root)
    scenario_window_manager(args.program, root)
    scenario_hidpi(args.program, root)
    scenario_wayland(args.program, root)


def main():
    return e2e_main("desktop", scenarios, tools=("xdotool", "xprop", "xrdb", "import", "Xvfb"))


if __name__ == "__main__":
    sys.exit(main())
