#!/usr/bin/env python3
"""End-to-end run of the program's drawing path as a user starts it (no drawing variables): on X
it paints through SDL's X11 framebuffer, so no OpenGL library (libGL, libGLX, libEGL, Mesa's
libLLVM) is ever loaded, and the window it paints is right, at scale 1 and at scale 2: the tab
strip of the key page, taken from the screen, holds the same picture at both scales (the scale-2
picture reduced to half its size, within a tolerance), and a dialog paints too.

Screenshots (and, on a failure, the two tab strips side by side) go to $TESSARIN_E2E_SHOTS
(default /tmp/tessarin-e2e). Prints 'N passed, N failed'; exits non-zero on any failure.
"""

import os
import subprocess
import sys

from e2e_desktop import geometry, on_display, own_x_server, settled_origin, windows_of
from e2e_support import (HEIGHT, Instance, SHOTS, SOFTWARE, WIDTH, check, e2e_main, ending,
                         keyboard_json, opengl_libraries, parse_ppm, wait_for)

TAB_STRIP = (1, 75, 79, 400)  # client coordinates of the main window at scale 1
CLOSE_BUTTON = (WIDTH - 35, 35)
def window_picture(display, window):
    """(width, height, rgb bytes) of one window as the X server holds it."""
    raw = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                         env=dict(os.environ, DISPLAY=display), capture_output=True,
                         timeout=10).stdout
    return parse_ppm(raw) if raw else None


def region(picture, rect, scale):
    """The pixels of `rect` (scale-1 client coordinates) reduced to scale 1: each pixel the mean
    of its scale × scale block. A list of rows of (r, g, b)."""
    width, _, pixels = picture
    left, top, right, bottom = (v * scale for v in rect)
    rows = []
    for y in range(top, bottom, scale):
        row = []
        for x in range(left, right, scale):
            total = [0, 0, 0]
            for dy in range(scale):
                start = ((y + dy) * width + x) * 3
                for dx in range(scale):
                    for c in range(3):
                        total[c] += pixels[start + dx * 3 + c]
            row.append(tuple(t // (scale * scale) for t in total))
        rows.append(row)
    return rows


def lit(rows):
    """How many pixels are clearly brighter than the dark skin (drawn text and icons)."""
    return sum(1 for row in rows for p in row if max(p) > 120)


def difference(a, b):
    """Mean absolute difference per channel, and the share of pixels that differ by more than 64
    in some channel."""
    total, far, count = 0, 0, 0
    for row_a, row_b in zip(a, b):
        for pa, pb in zip(row_a, row_b):
            d = [abs(x - y) for x, y in zip(pa, pb)]
            total += sum(d)
            far += max(d) > 64
            count += 1
    return total / (3 * count), far / count


def save_side_by_side(a, b, name):
    """Both strips side by side as one PNG, for looking at a failure."""
    height, width = len(a), len(a[0])
    body = bytearray()
    for row_a, row_b in zip(a, b):
        for p in row_a + [(255, 0, 255)] * 4 + row_b:
            body.extend(p)
    header = f"P6\n{2 * width + 4} {height}\n255\n".encode()
    os.makedirs(SHOTS, exist_ok=True)
    subprocess.run(["convert", "ppm:-", os.path.join(SHOTS, name + ".png")],
                   input=header + bytes(body), timeout=10)


def run_at_scale(program, root, scale):
    """Starts the program at `scale` on an X server of its own; returns its tab strip reduced to
    scale 1, or None."""
    server, display = own_x_server(f"{WIDTH * scale + 200}x{HEIGHT * scale + 200}x24")
    if not check(server, f"scale {scale}: a private X server starts"):
        return None
    app = Instance(program, root, f"drawing-scale-{scale}")
    app.env["DISPLAY"] = display
    app.env["GDK_SCALE"] = str(scale)
    try:
        app.start(f"--virtual-keyboard={app.keyboard}")
        main = wait_for(lambda: windows_of(display, f"^{SOFTWARE}$"), timeout=30)
        if not check(main, f"scale {scale}: the main window appears"):
            return None
        main = main[0]
        settled_origin(display, main)
        wait_for(lambda: keyboard_json(app).get("plugged"), timeout=10)
        _, _, w, h = geometry(display, main)
        check((w, h) == (WIDTH * scale, HEIGHT * scale),
              f"scale {scale}: the window is {WIDTH * scale}x{HEIGHT * scale} ({w}x{h})")
        # The key page's tab strip is drawn once the keyboard is found.
        strip = wait_for(lambda: (lambda p: p and lit(region(p, TAB_STRIP, scale)) > 100 and
                                  region(p, TAB_STRIP, scale))(window_picture(display, main)),
                         timeout=15)
        check(strip, f"scale {scale}: the key page's tab strip is painted")
        on_display(display, "import", "-window", str(main),
                   os.path.join(SHOTS, f"drawing-scale-{scale}-main.png"))
        found = opengl_libraries(app.process.pid)
        check(not found, f"scale {scale}: no OpenGL library is loaded ({', '.join(found) or 'none'})")
        # A dialog of the main window paints on the same path: the close choice.
        x, y = settled_origin(display, main)
        on_display(display, "xdotool", "mousemove", "--sync", str(x + CLOSE_BUTTON[0] * scale),
                   str(y + CLOSE_BUTTON[1] * scale))
        on_display(display, "xdotool", "click", "1")
        dialog = wait_for(lambda: windows_of(display, "^CloseWindowTipDlg$"), timeout=10)
        if check(dialog, f"scale {scale}: the close-choice dialog opens"):
            painted = wait_for(lambda: (lambda p: p and lit(region(p, (0, 0, p[0] // scale,
                                                                       p[1] // scale), scale)) > 50)(
                window_picture(display, dialog[0])), timeout=10)
            check(painted, f"scale {scale}: the dialog is painted (text on its face)")
            on_display(display, "import", "-window", str(dialog[0]),
                       os.path.join(SHOTS, f"drawing-scale-{scale}-dialog.png"))
        found = opengl_libraries(app.process.pid)
        check(not found, f"scale {scale}: still no OpenGL library with a dialog open")
        return strip or None
    finally:
        app.stop()
        server.kill()
        server.wait()


def scenarios(args, root):
    print("the drawing path: SDL's X11 framebuffer, no OpenGL, right pixels at scale 1 and 2")
    # With no tray host the close button quits; the dialog checked here is the one it asks with.
    with ending(subprocess.Popen([args.tray_host], stdout=subprocess.PIPE, text=True)) as host:
        if not check(host.stdout.readline().strip() == "ready", "the tray host starts"):
            return None
        one = run_at_scale(args.program, root, 1)
        two = run_at_scale(args.program, root, 2)
    if one and two:
        mean, far = difference(one, two)
        same = check(mean < 12 and far < 0.03,
                     f"the tab strip at scale 2, reduced, matches scale 1 (mean difference "
                     f"{mean:.1f} of 255, {100 * far:.1f} % of pixels far apart)")
        if not same:
            save_side_by_side(one, two, "drawing-tab-strips-1-and-2")


def main():
    return e2e_main("drawing", scenarios, tools=("xdotool", "import", "convert", "Xvfb"),
                    options=("--tray-host",))


if __name__ == "__main__":
    sys.exit(main())
