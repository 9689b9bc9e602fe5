// VirtualKeyboardJson.cpp — log lines and the state file.
#include "device/virtual/VirtualKeyboardJson.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "base/JsonText.h"
#include "device/virtual/VirtualKeyboard.h"

namespace Tessarin {
namespace {

// The chunks carry the image's first 162 bytes: 4 of header and 79 events.
constexpr int kCarriedEvents = (kVirtualMacroBytes - 4) / 2;

// Writes two lowercase hex digits per byte, high nibble first, with no separators: bytes 0x0A 0xFF
// become "0aff". A length of zero appends nothing.
void AppendHex(std::string& out, const uint8_t* bytes, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < length; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
}

// Writes one indented `"name": {...}` member with no trailing comma or newline, so the caller
// places the separators. The time and LED table appear only once a frame has been received, the
// table as 648 hex digits for its 324 bytes.
void AppendFrame(std::string& out, const char* name, const VirtualFrame& frame) {
    out += "  \"";
    out += name;
    out += "\": {\"complete_frames\": " + std::to_string(frame.complete_frames);
    if (frame.received) {
        out += ", \"time_us\": " + std::to_string(frame.time_us) + ", \"leds\": \"";
        AppendHex(out, frame.leds.data(), frame.leds.size());
        out += "\"";
    }
    out += "}";
}

}  // namespace

// Splits the microsecond clock into whole seconds and a six-digit fraction: 1234567 µs prints as
// "1.234567 ". The report's hex and the decoder's reading follow it.
std::string FormatLogLine(int64_t timeUs, const uint8_t* report, size_t length,
                          const std::string& reading) {
    char time[40];
    std::snprintf(time, sizeof time, "%" PRId64 ".%06" PRId64 " ", timeUs / 1000000,
                  timeUs % 1000000);
    std::string line = time;
    AppendHex(line, report, length);
    line += ' ';
    line += reading;
    line += '\n';
    return line;
}

std::string StateToJson(const VirtualKeyboardState& state, const VirtualKeyboardOptions& options,
                        bool plugged) {
    char text[160];
    // The model name goes through JsonString, while vid and pid below are written as four-digit
    // uppercase hex inside quotes, e.g. "04D9".
    std::string out = "{\n  \"model\": " + JsonString(options.model) +
                      ", \"device_type\": " + std::to_string(options.device_type) + ",\n";
    std::snprintf(text, sizeof text,
                  "  \"vid\": \"%04X\", \"pid\": \"%04X\", \"release\": %u, \"mode\": %d, "
                  "\"plugged\": %s,\n",
                  options.vid, options.pid, options.release, options.mode,
                  plugged ? "true" : "false");
    out += text;
    out += "  \"received_reports\": " + std::to_string(state.received_reports) +
           ", \"rejected_reports\": " + std::to_string(state.rejected_reports) +
           ", \"incomplete_frames\": " + std::to_string(state.incomplete_frames) +
           ", \"incomplete_macros\": " + std::to_string(state.incomplete_macros) +
           ", \"resets\": " + std::to_string(state.resets) +
           ", \"applies\": " + std::to_string(state.applies) +
           ", \"last_report_us\": " + std::to_string(state.last_report_us) + ",\n";
    out += "  \"selected_slot\": " + std::to_string(state.selected_slot) + ",\n";
    out += "  \"slots\": [";
    // Each slot becomes an object listing only the keys whose value is nonzero, keyed by their hex
    // code, e.g. {"0x04": 5}. A slot with no reassigned keys prints as {}.
    for (int slot = 0; slot < kVirtualSlots; ++slot) {
        out += slot ? ", {" : "{";
        bool first = true;
        for (int key = 0; key < 256; ++key) {
            const int value = state.key_values[slot][key];
            if (value == 0) continue;
            std::snprintf(text, sizeof text, "%s\"0x%02X\": %d", first ? "" : ", ", key, value);
            out += text;
            first = false;
        }
        out += "}";
    }
    out += "],\n  \"macros\": [";
    bool firstMacro = true;
    // std::map iterates by (slot, key code), so macros come out sorted that way whatever order
    // they arrived in.
    for (const auto& [where, macro] : state.macros) {
        std::snprintf(text, sizeof text,
                      "%s\n    {\"slot\": %d, \"key\": \"0x%02X\", \"play_count\": %d, "
                      "\"event_count\": %d, \"time_us\": %" PRId64 ", \"events\": [",
                      firstMacro ? "" : ",", macro.slot, macro.key_code, macro.play_count,
                      macro.event_count, macro.time_us);
        out += text;
        // The image's event count can exceed what 162 bytes hold, so the list stops at 79 pairs. A
        // count of 100 prints 79 pairs while "event_count" still shows 100.
        const int carried = std::min(macro.event_count, kCarriedEvents);
        for (int k = 0; k < carried; ++k) {
            std::snprintf(text, sizeof text, "%s[\"0x%02X\", \"0x%02X\"]", k ? ", " : "",
                          macro.image[4 + 2 * k], macro.image[5 + 2 * k]);
            out += text;
        }
        out += "]}";
        firstMacro = false;
    }
    // With no macros, the array closes straight after its opening bracket as "[]". Otherwise the
    // closing bracket goes on its own indented line after the last entry.
    out += firstMacro ? "],\n" : "\n  ],\n";
    const VirtualLight& light = state.light;
    std::snprintf(
        text, sizeof text,
        "  \"light\": {\"received\": %s, \"mode\": %d, \"brightness\": %d, \"speed\": %d, "
        "\"direction\": %d, \"colour_index\": %d, \"time_us\": %" PRId64 "},\n",
        light.received ? "true" : "false", light.mode, light.brightness, light.speed,
        light.direction, light.colour_index, light.time_us);
    out += text;
    out += "  \"custom_colour_mode\": ";
    out += state.custom_colour_mode ? "true" : "false";
    out += ", \"direct_colour\": ";
    out += state.direct_colour ? "true" : "false";
    out += ",\n";
    AppendFrame(out, "live_frame", state.live_frame);
    out += ",\n";
    AppendFrame(out, "custom_frame", state.custom_frame);
    // The custom frame is the last member, so the object's closing brace follows it instead of a
    // comma.
    out += "\n}\n";
    return out;
}

}  // namespace Tessarin
