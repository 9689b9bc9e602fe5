// drive.js — the SDK end-to-end run's client: the npm package openrgb-sdk (written by others)
// driven line by line. Each line on stdin is one JSON command; each answer is one JSON line on
// stdout: {"ok": true, ...} or {"ok": false, "error": "..."}.
//
//   {"do": "connect", "port": P, "name": "N"}     connect and negotiate the protocol version
//   {"do": "describe"}                            controller count and controller 0
//   {"do": "mode", "mode": {...}}                 updateMode(0, mode) (name or id, as the package takes it)
//   {"do": "leds", "colors": [[r, g, b], ...]}    updateLeds
//   {"do": "single", "led": i, "color": [r, g, b]}
//   {"do": "zone", "zone": z, "colors": [...]}    updateZoneLeds
//   {"do": "custom"}                              setCustomMode
//   {"do": "disconnect"}
"use strict";

const readline = require("readline");
const { Client } = require("openrgb-sdk");

let client = null;
const colour = ([red, green, blue]) => ({ red, green, blue });

async function run(command) {
    switch (command.do) {
        case "connect":
            client = new Client(command.name || "tessarin-test", command.port, "127.0.0.1");
            await client.connect(3000);
            return { version: client.protocolVersion };
        case "describe": {
            const count = await client.getControllerCount();
            if (count < 1) return { count };
            const device = await client.getControllerData(0);
            return {
                count,
                type: device.type, name: device.name, vendor: device.vendor,
                description: device.description, version: device.version, serial: device.serial,
                activeMode: device.activeMode,
                modes: device.modes.map((m) => ({ name: m.name, flags: m.flagList, colorMode: m.colorMode,
                                                  speed: [m.speedMin, m.speedMax, m.speed],
                                                  brightness: [m.brightnessMin, m.brightnessMax, m.brightness],
                                                  colors: m.colors })),
                zones: device.zones.map((z) => ({ name: z.name, type: z.type, leds: z.ledsCount,
                                                  height: z.matrix && z.matrix.height,
                                                  width: z.matrix && z.matrix.width,
                                                  keys: z.matrix && z.matrix.keys })),
                leds: device.leds.map((l) => l.name),
                colors: device.colors,
            };
        }
        case "mode":
            await client.updateMode(0, command.mode);
            return {};
        case "leds":
            client.updateLeds(0, command.colors.map(colour));
            return {};
        case "single":
            client.updateSingleLed(0, command.led, colour(command.color));
            return {};
        case "zone":
            client.updateZoneLeds(0, command.zone, command.colors.map(colour));
            return {};
        case "custom":
            client.setCustomMode(0);
            return {};
        case "disconnect":
            client.disconnect();
            return {};
        default:
            throw new Error("unknown command " + command.do);
    }
}

const lines = readline.createInterface({ input: process.stdin });
let queue = Promise.resolve();
lines.on("line", (line) => {
    queue = queue.then(async () => {
        let answer;
        try {
            answer = Object.assign({ ok: true }, await run(JSON.parse(line)));
        } catch (error) {
            answer = { ok: false, error: String(error && error.message ? error.message : error) };
        }
        process.stdout.write(JSON.stringify(answer) + "\n");
    });
});
lines.on("close", () => queue.then(() => process.exit(0)));
