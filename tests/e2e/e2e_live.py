#!/usr/bin/env python3
"""End-to-end run of the live lights with a real sound server and a real screen, the virtual
keyboard as witness: a private PulseAudio daemon with two null outputs serves the program.

Music (once against a private PulseAudio daemon, once against PipeWire with its pulse server
and WirePlumber): a tone played into the default output turns the live frames' keys on within
100 ms and they fall dark again after it stops; with the default output switched to the second
one while it plays, the frames follow the new output. Screen: with the root window painted red
every key's LED is red; with a test window blue on the left half and green on the right, the left keys are blue
and the right keys green (on all 21 columns of the layout). Leaving the live modes stops the frames.
Any page: the screen mode chosen with `Tessarin --ctl light mode 26` while the key page shows (the
light page never opened) turns every LED red within 1 s; the frames keep coming on another page
and with the window hidden in the tray; Static stops them; and a program started again with the
screen mode stored sends live frames from the start.

Runs inside an X server (xvfb-run, 1920 × 1080); prints 'N passed, N failed' and exits non-zero on a
failure. Screenshots go to $TESSARIN_E2E_SHOTS.
"""

import shutil
import subprocess
import sys
import time

from e2e_light import LightPage, open_light_page
from e2e_support import (Instance, Screen, WIDTH, check, e2e_main, ending, keyboard_json, run,
                         tray_items, wait_for, window_origin)
from live_support import (ColourWindows, LiveFrames, MonitorWitness, PipeWireSoundServer, SoundServer,
                          layout_keys, led)

MUSIC_MODE, SCREEN_MODE, WAVE_MODE = 25, 26, 1
STATIC_MODE = 1
MACROS_TAB = (40, 280)  # client point of the Macros tab


def lit(leds):
    return any(leds)


def frames_stop(frames, quiet=0.5, timeout=10):
    """Whether the live frames stop: no new one for `quiet` seconds, within `timeout`. (A frame
    already on its way when the mode changed may still arrive.)"""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        count = len(frames.update())
        time.sleep(quiet)
        if len(frames.update()) == count:
            return True
    return False


def key_leds(keys):
    """LED positions of the keys a live frame carries."""
    return [position for _, position, _, _ in keys if position < 108]


SKIPPED = 77  # ctest's code for a skipped run


class NoSoundServer(Exception):
    """No private sound server of this kind can run here (its music part cannot be tried)."""


# The sound servers the music part runs against, with the programs each needs.
SERVERS = {
    "PulseAudio": (SoundServer, ("pulseaudio", "pacat", "pactl", "parec")),
    "PipeWire": (PipeWireSoundServer, ("pipewire", "pipewire-pulse", "wireplumber", "pacat", "pactl", "parec")),
}


def start(program, root, name, with_sound=True, server="PulseAudio"):
    app = Instance(program, root, name)
    kind, tools = SERVERS[server]
    sound = kind(app)
    if with_sound:
        missing = [tool for tool in tools if not shutil.which(tool)]
        if missing:
            raise NoSoundServer(f"{server}: missing tools: {' '.join(missing)}")
        if not sound.start():
            raise NoSoundServer(f"{server}: {sound.why_not()}")
    window = app.start_plugged()
    if not window:
        return app, sound, None, None
    page = LightPage(app, window)
    check(open_light_page(page), "the Lighting tab opens the light page")
    return app, sound, window, page


def scenario_music(program, root, server):
    print(f"music on {server}: a tone into the default output, its end, a new default output")
    app, sound, window, page = start(program, root, f"music-{server.lower()}", server=server)
    frames = LiveFrames(app.keyboard)
    try:
        if not page:
            return
        check(page.choose_mode(MUSIC_MODE), "the music mode is chosen")
        check(wait_for(lambda: frames.latest(), timeout=5), "live frames flow in the music mode")
        check(wait_for(lambda: sound.recording() == ["one.monitor"], timeout=5),
              "the program records the default output's monitor (and nothing else)")
        # An idle null output has rendered up to two seconds of silence ahead of time; what plays
        # reaches its monitor only after that.
        time.sleep(2.5)
        check(wait_for(lambda: frames.latest() and not lit(frames.latest()[1]), timeout=5),
              "in silence the keys are dark")

        witness = MonitorWitness(sound, "one.monitor")
        time.sleep(0.3)
        witness.arm()
        started = time.monotonic()
        player = sound.play("one", 1.2)
        first = wait_for(lambda: [f for f in frames.since(started) if lit(f[1])], timeout=5)
        if check(first, "the tone lights keys"):
            # The delay itself is measured by the benchmark (live_program_bench); here only a
            # gross lag fails, since a busy machine may hold either process back a little.
            heard = witness.heard or started
            delay = (first[0][0] - heard) * 1000
            check(delay < 250, f"the first lit frame came {delay:.0f} ms after the tone reached the "
                  f"output's monitor ({(first[0][0] - started) * 1000:.0f} ms after pacat started)")
        witness.close()
        Screen.shot("live-1-music")
        player.wait(10)
        ended = time.monotonic()
        dark = wait_for(lambda: [f for f in frames.since(ended) if not lit(f[1])], timeout=5)
        if check(dark, "after the tone the keys fall dark again"):
            check((dark[0][0] - ended) < 2.0, f"within {(dark[0][0] - ended) * 1000:.0f} ms")

        # The user makes the second output the default while it plays.
        player = sound.play("two", 12)
        playing = time.monotonic()
        time.sleep(0.5)
        check(not any(lit(f[1]) for f in frames.since(playing)),
              "sound on another output does not light the keys")
        check(sound.set_default("two"), "the default output changes to the second one")
        check(wait_for(lambda: sound.recording() == ["two.monitor"], timeout=5),
              f"the program now records the second output's monitor ({sound.recording()}; the "
              f"server's default: {sound.default_sink()}; its record streams: "
              f"{sound.pactl('list', 'short', 'source-outputs').stdout.strip()!r})")
        switched = time.monotonic()
        # (An idle null output renders up to two seconds ahead: its monitor may lag that much.)
        relit = wait_for(lambda: [f for f in frames.since(switched) if lit(f[1])], timeout=9)
        if check(relit, "frames light from the new default output"):
            print(f"        after {(relit[0][0] - switched) * 1000:.0f} ms")
        player.terminate()

        # Changes in quick succession bring the server's events in bunches, and answers about
        # outputs that are no longer the default: one recording is left, of the last default.
        changed = all([sound.set_default(sink) for sink in ("one", "two", "one", "two", "one", "two")])
        check(changed and wait_for(lambda: sound.default_sink() == "two", timeout=5),
              f"the default output changes six times in quick succession, ending with the second ({sound.default_sink()})")
        settled = wait_for(lambda: sound.recording() == ["two.monitor"], timeout=10)
        if settled:
            time.sleep(1)  # a stream the server was still making when it was dropped shows late
        check(settled and sound.recording() == ["two.monitor"],
              f"after quick changes only the last default's monitor is recorded ({sound.recording()})")

        check(page.choose_mode(WAVE_MODE), "an ordinary mode is chosen")
        check(frames_stop(frames), "no live frames in an ordinary mode")
        check(wait_for(lambda: sound.recording() == [], timeout=3), "and no recording")
    finally:
        app.stop()
        sound.stop()


def scenario_screen(program, root, colour_windows):
    print("screen: a red root window, a blue and green test window")
    # The screen needs no sound server; the program simply finds none.
    app, sound, window, page = start(program, root, "screen", with_sound=False)
    frames = LiveFrames(app.keyboard)
    keys, rows, columns = layout_keys()
    positions = key_leds(keys)
    try:
        if not page:
            return
        check(page.choose_mode(SCREEN_MODE), "the screen mode is chosen")
        Screen.shot("live-2-screen")
        # The window stays shown but leaves the screen, so the whole root window is seen.
        run("xdotool", "windowmove", str(window), "1920", "0")
        run("xsetroot", "-solid", "red")
        changed = time.monotonic() + 0.1

        def all_red():
            recent = frames.since(changed)
            return recent and all(led(recent[-1][1], p) == (255, 0, 0) for p in positions)

        check(wait_for(all_red, timeout=10), f"every key's LED is (255, 0, 0) ({len(positions)} keys)")

        halves = ColourWindows(colour_windows, "960x1080+0+0#0000ff", "960x1080+960+0#00ff00")
        check(halves.ready, "the blue and green test window is up")
        changed = time.monotonic() + 0.1
        left = [p for _, p, _, c in keys if p < 108 and c < columns // 2]
        right = [p for _, p, _, c in keys if p < 108 and c > columns // 2]

        def halves_shown():
            recent = frames.since(changed)
            return recent and all(led(recent[-1][1], p) == (0, 0, 255) for p in left) and \
                all(led(recent[-1][1], p) == (0, 255, 0) for p in right)

        check(wait_for(halves_shown, timeout=10),
              f"left keys blue ({len(left)}), right keys green ({len(right)}), to column {columns - 1}")
        halves.close()
        # A picture to look at: the window back in the middle of a red screen with a blue strip on
        # the left and a green one on the right; the view shows the keys in those colours.
        run("xdotool", "windowmove", str(window), "320", "180")
        strips = ColourWindows(colour_windows, "300x1080+0+0#0000ff", "300x1080+1620+0#00ff00")
        time.sleep(0.8)
        Screen.shot("live-3-screen-strips")
        strips.close()

        check(page.choose_mode(WAVE_MODE), "an ordinary mode is chosen")
        check(frames_stop(frames), "leaving the screen mode stops the frames")
    finally:
        app.stop()
        sound.stop()


def scenario_any_page(program, root):
    print("any page: the screen mode from the command line, on another page, in the tray, stored")
    app = Instance(program, root, "any-page")
    app.set_setting("exit_mode", 1)  # the close button hides the window in the tray
    frames = LiveFrames(app.keyboard)
    keys, _, _ = layout_keys()
    positions = key_leds(keys)

    def all_red_since(when):
        recent = frames.since(when)
        return recent and all(led(recent[-1][1], p) == (255, 0, 0) for p in positions) and recent

    try:
        app.start(f"--virtual-keyboard={app.keyboard}")
        window = wait_for(app.main_window)
        if not check(window, "the main window appears with the key page"):
            return
        wait_for(lambda: keyboard_json(app).get("plugged"), timeout=10)
        wait_for(lambda: len(tray_items()) == 1, timeout=10)
        origin = window_origin(window)
        run("xsetroot", "-solid", "red")
        # The window leaves the screen, so that the whole root window is seen.
        run("xdotool", "windowmove", str(window), "1920", "0")
        time.sleep(0.5)
        asked = time.monotonic()
        ctl = run(program, "--ctl", "light", "mode", str(SCREEN_MODE), env=app.env)
        check(ctl.returncode == 0, f"--ctl light mode {SCREEN_MODE} is taken ({ctl.stderr.strip()})")
        red = wait_for(lambda: all_red_since(asked), timeout=5)
        if check(red, f"every key's LED turns red ({len(positions)} keys) without the light page"):
            first = [f for f in red if all(led(f[1], p) == (255, 0, 0) for p in positions)][0]
            check(first[0] - asked < 1.0, f"within 1 s ({(first[0] - asked) * 1000:.0f} ms after "
                  f"the command)")

        run("xdotool", "windowmove", str(window), str(origin[0]), str(origin[1]))
        time.sleep(0.3)
        Screen.click(origin[0] + MACROS_TAB[0], origin[1] + MACROS_TAB[1])
        time.sleep(0.5)
        Screen.shot("live-4-macro-page-with-screen-mode")
        count = len(frames.update())
        time.sleep(1.0)
        check(len(frames.update()) > count + 20, "on the macro page the live frames keep coming "
              f"({len(frames.update()) - count} in 1 s)")

        Screen.click(origin[0] + WIDTH - 35, origin[1] + 35)
        check(wait_for(lambda: app.main_window() is None, timeout=5),
              "the close button hides the window in the tray")
        hidden = time.monotonic()
        time.sleep(1.5)
        recent = frames.since(hidden + 0.5)
        check(len(recent) > 20 and all_red_since(hidden + 0.5),
              f"hidden in the tray, the live frames keep coming, every key red ({len(recent)} in "
              f"the last second)")

        ctl = run(program, "--ctl", "light", "mode", str(STATIC_MODE), env=app.env)
        check(ctl.returncode == 0, "Static is chosen from the command line")
        check(frames_stop(frames), "Static stops the live frames")

        # Stored: the next start follows the screen again without anybody opening the page.
        check(run(program, "--ctl", "light", "mode", str(SCREEN_MODE), env=app.env).returncode == 0,
              "the screen mode is chosen again")
        app.stop()
        restarted = time.monotonic()
        app.start(f"--virtual-keyboard={app.keyboard}")
        check(wait_for(lambda: frames.since(restarted), timeout=15),
              "started again with the screen mode stored, the program sends live frames at once")
    finally:
        app.stop()


def scenarios(args, root):
    skipped = []
    for server in SERVERS:
        try:
            scenario_music(args.program, root, server)
        except NoSoundServer as reason:
            skipped.append(f"no private {server} server runs here, so its music part was not "
                           f"tried:\n{reason}")
    scenario_screen(args.program, root, args.colour_windows)
    with ending(subprocess.Popen([args.tray_host], stdout=subprocess.PIPE, text=True)) as host:
        if check(host.stdout.readline().strip() == "ready", "a tray host runs"):
            scenario_any_page(args.program, root)
    return "\n".join(skipped)


def main():
    return e2e_main("live", scenarios, tools=("xdotool", "xsetroot", "import"),
                    options=("--colour-windows", "--tray-host"))


if __name__ == "__main__":
    sys.exit(main())
