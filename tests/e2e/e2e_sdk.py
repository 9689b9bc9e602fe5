#!/usr/bin/env python3
"""End-to-end run of the OpenRGB SDK server with a client written by others: the npm package
openrgb-sdk (tests/e2e/sdk-client, installed by tools/install-deps.sh) in a small Node script.

Switched off (the default) the program listens on no port; `Tessarin --ctl sdk on 127.0.0.1:PORT`
switches it on (remembered) on a free port of the test's own. The client reads the controller
(the catalogue's name, one zone of the layout's rows × columns, the key names as LED names), sets
Static with a colour (by its mode and by its LEDs), three LEDs in Direct and one whole zone — each witnessed by what the virtual
keyboard received; the light page says who drives the lights; a client that sends garbage is
disconnected while the first stays; when the client leaves, the light mode comes back.
`--ctl sdk off` closes the port again.

Skips (exit code 77) when Node.js or the npm package is missing. Prints 'N passed, N failed'.
"""

import argparse
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

from e2e_light import LIGHT_TAB, LightPage, open_light_page
from e2e_support import (Instance, Screen, check, crop_digest, keyboard_json, require_tools, run,
                         summary, wait_for)
from live_support import LiveFrames

SOURCE = os.path.dirname(os.path.abspath(__file__))
CLIENT = os.path.join(SOURCE, "sdk-client")
LAYOUT = os.path.join(SOURCE, "..", "..", "data", "layouts", "QL-300.xml")
# The light page's notice of an outside driver, between the colour presets and apply.
NOTICE = (1038, 596, 1252, 660)
# The settings page: its tab, the SDK server's check box and the status line under it.
SETTINGS_TAB = (40, 649)
CHECK_BOX = (112, 643)
STATUS_LINE = (128, 662, 308, 706)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening_ports(pid):
    """The TCP ports process `pid` listens on."""
    out = run("ss", "-ltnpH").stdout
    ports = set()
    for line in out.splitlines():
        if f"pid={pid}," in line:
            ports.add(int(line.split()[3].rsplit(":", 1)[1]))
    return ports


def layout_facts():
    """The layout's grid and its key names in file order."""
    with open(LAYOUT, encoding="utf-8") as f:
        text = f.read()
    grid = re.search(r'row_count="(\d+)" col_count="(\d+)"', text)
    names = [m.group(1) for m in re.finditer(r'<key code="0x[0-9A-Fa-f]+" name="([^"]*)"', text)]
    names = [n.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"')
             for n in names]
    return int(grid.group(1)), int(grid.group(2)), names


class Client:
    """The Node script and its one line per command."""

    def __init__(self):
        self.process = subprocess.Popen(["node", os.path.join(CLIENT, "drive.js")], cwd=CLIENT,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def do(self, **command):
        self.process.stdin.write(json.dumps(command) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        return json.loads(line) if line else {"ok": False, "error": "the client ended"}

    def close(self):
        try:
            self.process.stdin.close()
            self.process.wait(timeout=5)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()


def leds(frames):
    """The LED colours of the last complete live frame in reports.log: 'rrggbb' by LED position."""
    latest = frames.latest()
    text = latest[1].hex() if latest else ""
    return [text[i:i + 6] for i in range(0, len(text), 6)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    if not require_tools("xdotool", "import", "ss"):
        return 1
    if not require_tools("node") or not os.path.isfile(
            os.path.join(CLIENT, "node_modules", "openrgb-sdk", "package.json")):
        print("skipped: Node.js or the npm package openrgb-sdk is missing (tools/install-deps.sh "
              "installs it into tests/e2e/sdk-client)")
        return 77

    rows, columns, names = layout_facts()
    root = tempfile.mkdtemp(prefix="tessarin-e2e-sdk-")
    app = Instance(args.program, root, "sdk")
    process = app.start(f"--virtual-keyboard={app.keyboard}")
    clients = []
    try:
        window = wait_for(lambda: app.main_window(), timeout=30)
        check(window is not None, "the window shows")
        check(wait_for(lambda: keyboard_json(app).get("plugged"), timeout=20), "the keyboard is plugged")
        time.sleep(1.0)
        check(listening_ports(process.pid) == set(), "switched off (the default), nothing listens")

        def ctl(*words):
            result = run(args.program, "--ctl", *words, env=app.env, timeout=15)
            return result.returncode, result.stdout + result.stderr

        port = free_port()
        code, out = ctl("sdk", "on", f"127.0.0.1:{port}")
        check(code == 0 and f"listening on 127.0.0.1:{port}" in out, f"--ctl sdk on listens ({out.strip()})")
        check(wait_for(lambda: listening_ports(process.pid) == {port}), "the port is open, no other")
        check(app.setting("sdk_server") == "1" and app.setting("sdk_port") == str(port),
              "the choice and the port are remembered")

        page = LightPage(app, window)
        check(open_light_page(page), "the light page shows")
        quiet_notice = crop_digest(Screen.shot(None), page.origin, NOTICE)

        client = Client()
        clients.append(client)
        answer = client.do(**{"do": "connect", "port": port, "name": "e2e client"})
        check(answer.get("ok") and answer.get("version") == 5, f"the client connects, protocol 5 ({answer})")
        code, out = ctl("sdk")
        check(code == 0 and "e2e client" in out, "--ctl sdk lists the client by its name")

        device = client.do(**{"do": "describe"})
        check(device.get("count") == 1, "one controller")
        check(device.get("type") == 5 and device.get("name") == "Quenla QL-300",
              f"a keyboard named as the catalogue names it ({device.get('name')})")
        zone = (device.get("zones") or [{}])[0]
        check(zone.get("type") == 2 and (zone.get("height"), zone.get("width")) == (rows, columns)
              and zone.get("leds") == len(names), f"one matrix zone of {rows} × {columns} with every key")
        check(device.get("leds") == names, "the LEDs are named by the keys, in the layout's order")
        modes = [m["name"] for m in device.get("modes", [])]
        check(modes[:2] == ["Direct", "Static"] and "Wave" in modes, f"Direct, then the light modes ({modes[:4]}…)")

        # Static with a colour: the light page's own action stores and sends it.
        before = len(app.keyboard_reports())
        client.do(**{"do": "mode", "mode": {"name": "Static", "colorMode": 2,
                                             "colors": [{"red": 0, "green": 255, "blue": 0}]}})
        check(wait_for(lambda: keyboard_json(app).get("light", {}).get("mode") == 1
                       and keyboard_json(app).get("light", {}).get("colour_index") == 1),
              "Static in green reaches the keyboard (mode 1, palette green)")
        check(any("SetLight mode 1" in line for line in app.keyboard_reports()[before:]), "as a SetLight report")
        # As Home Assistant sets a colour: every LED the same, in the mode of one colour.
        client.do(**{"do": "leds", "colors": [[0, 0, 255]] * len(names)})
        check(wait_for(lambda: keyboard_json(app).get("light", {}).get("colour_index") == 2),
              "all LEDs blue in Static make Static blue")
        check(client.do(**{"do": "describe"}).get("colors", [{}])[0] == {"red": 0, "green": 0, "blue": 255},
              "and the LEDs read back blue")

        # Direct: three LEDs, then one whole zone, as live frames.
        frames = LiveFrames(app.keyboard)
        client.do(**{"do": "mode", "mode": {"name": "Direct"}})
        for led, colour in ((0, [255, 0, 0]), (1, [0, 255, 0]), (2, [0, 0, 255])):
            client.do(**{"do": "single", "led": led, "color": colour})
        check(wait_for(lambda: leds(frames)[:3] == ["ff0000", "00ff00", "0000ff"]),
              f"three LEDs set in Direct arrive as a live frame ({leds(frames)[:3]})")
        check(keyboard_json(app).get("direct_colour") is True, "the keyboard is in direct colour")
        time.sleep(0.6)
        driving = Screen.shot("sdk-light-page-driven")
        check(crop_digest(driving, page.origin, NOTICE) != quiet_notice,
              "the light page says a client drives the lights")
        client.do(**{"do": "zone", "zone": 0, "colors": [[0, 0, 128]] * len(names)})
        positions = [int(m.group(1)) for m in re.finditer(r'key_index="(\d+)"', open(LAYOUT).read())]
        check(wait_for(lambda: all(leds(frames)[i] == "000080" for i in positions)),
              "one zone update colours every key")

        # A client that sends garbage is closed; the first one stays.
        with socket.create_connection(("127.0.0.1", port), timeout=3) as bad:
            bad.sendall(b"GET / HTTP/1.1\r\n\r\n")
            bad.settimeout(3)
            check(bad.recv(16) == b"", "a client that sends garbage is disconnected")
        check(client.do(**{"do": "describe"}).get("count") == 1, "the other client goes on")

        # Leaving gives the light mode back.
        before = len(app.keyboard_reports())
        client.do(**{"do": "disconnect"})
        client.close()
        check(wait_for(lambda: any("SetLight mode 1" in line for line in app.keyboard_reports()[before:])),
              "when the client leaves, the light mode (Static) goes to the keyboard again")
        check(wait_for(lambda: crop_digest(Screen.shot(None), page.origin, NOTICE) == quiet_notice),
              "the light page's notice goes away")

        code, out = ctl("sdk", "off")
        check(code == 0 and "off" in out, "--ctl sdk off")
        check(wait_for(lambda: listening_ports(process.pid) == set()), "switched off, nothing listens")
        check(app.setting("sdk_server") == "0", "and that is remembered")

        # What cannot be: a name for an address, a port another program holds.
        code, out = ctl("sdk", "on", "localhost:6750")
        check(code == 1 and "numeric" in out and app.setting("sdk_server") == "0",
              "a host name is refused and nothing changes")
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen(1)
            code, out = ctl("sdk", "on", str(taken.getsockname()[1]))
            check(code == 1 and "not listening" in out, f"a port in use is said ({out.strip()})")
        code, out = ctl("sdk", "off")

        # The settings page's check box switches it too, and its line says where it listens.
        Screen.click(page.origin[0] + SETTINGS_TAB[0], page.origin[1] + SETTINGS_TAB[1])
        time.sleep(1.0)
        ctl("sdk", "on", str(port))
        check(wait_for(lambda: listening_ports(process.pid) == {port}), "on again (ctl)")
        time.sleep(0.5)
        on_line = crop_digest(Screen.shot("sdk-settings-on"), page.origin, STATUS_LINE)
        page.click(*CHECK_BOX)
        check(wait_for(lambda: listening_ports(process.pid) == set()), "the check box switches it off")
        check(wait_for(lambda: app.setting("sdk_server") == "0"), "remembered off")
        time.sleep(0.5)
        check(crop_digest(Screen.shot("sdk-settings-off"), page.origin, STATUS_LINE) != on_line,
              "the status line says so")
        # (xdotool waits forever for a move to where the pointer already is)
        run("xdotool", "mousemove", str(page.origin[0] + 600), str(page.origin[1] + 300))
        page.click(*CHECK_BOX)
        check(wait_for(lambda: listening_ports(process.pid) == {port}),
              "and on again, on the remembered port")
    finally:
        for client in clients:
            client.close()
        app.stop()
    return summary()


if __name__ == "__main__":
    sys.exit(main())
