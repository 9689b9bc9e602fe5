// VirtualKeyboardState.cpp — report checks and their effect on the keyboard's state.
#include "device/virtual/VirtualKeyboardState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tessarin {
namespace {

// Every report's payload must start with these four bytes; they are compared before the command
// byte is read.
constexpr uint8_t kHeader[4] = {0xAA, 0x55, 0xCC, 0x33};
// Payload bytes each chunk contributes: 3 macro chunks fill the 162-byte image, and 6 frame chunks
// fill the 324-byte LED table.
constexpr size_t kChunk = 54;
constexpr int kMacroChunks = 3;
constexpr int kFrameChunks = 6;
// The widest values the keyboard accepts in SetLight (counting from 0).
constexpr int kLightModeLimit = 63;
constexpr int kLevelLimit = 15;

// Renders into a fixed 160-character buffer; snprintf cuts off any longer reading.
std::string Format(const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

// Clears the profile settings only. Counters, the last report time, the two stored colour frames
// and any half-assembled chunks all survive a reset.
void VirtualKeyboardDecoder::ResetToFactory() {
    state_.selected_slot = 0;
    for (auto& slot : state_.key_values) slot.fill(0);
    state_.macros.clear();
    state_.light = VirtualLight{};
    state_.custom_colour_mode = false;
    state_.direct_colour = false;
}

std::string VirtualKeyboardDecoder::Apply(const uint8_t* report, size_t length, int64_t timeUs,
                                          bool& accepted) {
    // Every call, rejected or not, counts as a received report and moves last_report_us. So
    // received_reports minus rejected_reports is the number accepted.
    accepted = false;
    state_.received_reports++;
    state_.last_report_us = timeUs;
    auto reject = [&](const std::string& why) {
        state_.rejected_reports++;
        return "rejected: " + why;
    };
    // The expected layout is 65 bytes: report id 0, four header bytes, the command at report[5]
    // and its fields from report[6]. That leaves 59 bytes for the 54 a chunk copies.
    if (length != kVirtualReportBytes) return reject(Format("length %zu", length));
    if (report[0] != 0) return reject(Format("report id %u", report[0]));
    const uint8_t* payload = report + 1;
    if (std::memcmp(payload, kHeader, sizeof kHeader) != 0) return reject("bad header");
    const uint8_t command = payload[4];
    const uint8_t* fields = payload + 5;

    // Commands 0x00 to 0x02 are macro chunks, numbered by the command itself.
    if (command <= 0x02) return ApplyMacroChunk(command, fields, timeUs, accepted);
    // 0xF0 to 0xF5 carry chunks 0 to 5 of a live frame, and 0xF6 to 0xFB those of a custom frame,
    // so 0xF8 is custom chunk 2. Frame chunks always count as accepted, even when out of order and
    // dropped.
    if (command >= 0xF0 && command <= 0xFB) {
        accepted = true;
        const bool live = command <= 0xF5;
        return ApplyFrameChunk(live, command - (live ? 0xF0 : 0xF6), fields, timeUs);
    }
    switch (command) {
        case 0x04: {
            const int slot = fields[0], key = fields[1], value = fields[2];
            // Only the slot needs a check: the key is a byte, so it always indexes within the 256
            // entries.
            if (slot >= kVirtualSlots) return reject(Format("SetKey slot %d out of range", slot));
            state_.key_values[slot][key] = static_cast<uint8_t>(value);
            state_.macros.erase({slot, key});  // the key's new function replaces its macro
            accepted = true;
            return Format("SetKey slot %d key 0x%02X value 0x%02X", slot, key, value);
        }
        case 0x06: {
            const int slot = fields[0];
            if (slot >= kVirtualSlots)
                return reject(Format("SelectProfile slot %d out of range", slot));
            state_.selected_slot = slot;
            accepted = true;
            return Format("SelectProfile slot %d", slot);
        }
        case 0x07: {
            const int mode = fields[0], brightness = fields[1], speed = fields[2];
            // Direction is checked against the same limit, but the colour index is not. Mode,
            // brightness and speed arrive counting from 0 and are stored counting from 1: mode 0
            // with brightness 15 becomes mode 1, brightness 16.
            if (mode > kLightModeLimit || brightness > kLevelLimit || speed > kLevelLimit ||
                fields[3] > kLevelLimit) {
                return reject(Format("SetLight fields out of range (%d %d %d %d)", mode, brightness,
                                     speed, fields[3]));
            }
            state_.light = {true,      mode + 1,  brightness + 1, speed + 1,
                            fields[3], fields[4], timeUs};
            // A new lighting effect leaves both colour modes off until 0x09 or 0x0B is sent again.
            state_.custom_colour_mode = false;
            state_.direct_colour = false;
            accepted = true;
            return Format("SetLight mode %d brightness %d speed %d direction %d colour %d",
                          mode + 1, brightness + 1, speed + 1, fields[3], fields[4]);
        }
        case 0x08:
            ResetToFactory();
            state_.resets++;
            accepted = true;
            return "ResetKeyboard";
        case 0x09:
            state_.direct_colour = true;
            accepted = true;
            return "DirectColourOn";
        case 0x0A:
            state_.applies++;
            accepted = true;
            return "ApplyLight";
        case 0x0B:
            state_.custom_colour_mode = true;
            accepted = true;
            return "CustomColourMode";
        default:
            return reject(Format("unknown command 0x%02X", command));
    }
}

std::string VirtualKeyboardDecoder::ApplyMacroChunk(int chunk, const uint8_t* fields,
                                                    int64_t timeUs, bool& accepted) {
    // Chunk 0 always starts a new macro and discards any partial one. The partial counts as
    // incomplete only if at least one of its chunks had been placed (next_chunk > 0).
    if (chunk == 0) {
        if (macro_.next_chunk > 0) state_.incomplete_macros++;
        const int slot = fields[0];
        // A bad slot leaves the assembly waiting for a fresh chunk 0, so the chunks 1 and 2 that
        // follow it are rejected as out of order.
        if (slot >= kVirtualSlots) {
            macro_.next_chunk = -1;
            state_.rejected_reports++;
            return Format("rejected: MacroChunk 0 slot %d out of range", slot);
        }
        macro_.bytes.fill(0);
        macro_.next_chunk = 0;
    } else if (macro_.next_chunk != chunk) {
        // A chunk without its predecessors cannot be placed: the macro is lost.
        if (macro_.next_chunk > 0) state_.incomplete_macros++;
        macro_.next_chunk = -1;
        state_.rejected_reports++;
        return Format("rejected: MacroChunk %d out of order", chunk);
    }
    // Chunk n fills bytes n*54 to n*54+53, so chunk 2 ends at byte 161, the last byte of the
    // 162-byte image.
    std::copy(fields, fields + kChunk, macro_.bytes.begin() + chunk * kChunk);
    accepted = true;
    if (chunk + 1 < kMacroChunks) {
        macro_.next_chunk = chunk + 1;
        if (chunk == 0) {
            return Format("MacroChunk 0 slot %d key 0x%02X plays %d events %d", fields[0],
                          fields[1], fields[2], fields[3]);
        }
        return Format("MacroChunk %d", chunk);
    }
    // After the third chunk the assembly goes back to waiting. The image's first four bytes give
    // slot, key, play count and event count; the slot was range-checked on chunk 0, so it can
    // index key_values.
    macro_.next_chunk = -1;
    VirtualMacro macro;
    std::copy(macro_.bytes.begin(), macro_.bytes.begin() + kVirtualMacroBytes, macro.image.begin());
    macro.slot = macro.image[0];
    macro.key_code = macro.image[1];
    macro.play_count = macro.image[2];
    macro.event_count = macro.image[3];
    macro.time_us = timeUs;
    // A macro clears the key's assigned value, the converse of SetKey erasing the key's macro. It
    // also overwrites any earlier macro on the same slot and key.
    state_.key_values[macro.slot][macro.key_code] = 0;
    state_.macros[{macro.slot, macro.key_code}] = macro;
    return Format("MacroChunk 2 (macro slot %d key 0x%02X complete)", macro.slot, macro.key_code);
}

std::string VirtualKeyboardDecoder::ApplyFrameChunk(bool live, int chunk, const uint8_t* fields,
                                                    int64_t timeUs) {
    // Live and custom frames assemble independently, so their chunks may interleave without
    // disturbing each other.
    Assembly& assembly = live ? liveFrame_ : customFrame_;
    const char* name = live ? "LiveFrame" : "CustomFrame";
    if (chunk == 0) {
        if (assembly.next_chunk > 0) state_.incomplete_frames++;
        assembly.bytes.fill(0);
        assembly.next_chunk = 0;
    } else if (assembly.next_chunk != chunk) {
        if (assembly.next_chunk > 0) state_.incomplete_frames++;
        assembly.next_chunk = -1;
        return Format("%s chunk %d out of order (frame dropped)", name, chunk);
    }
    std::copy(fields, fields + kChunk, assembly.bytes.begin() + chunk * kChunk);
    if (chunk + 1 < kFrameChunks) {
        assembly.next_chunk = chunk + 1;
        return Format("%s chunk %d", name, chunk);
    }
    assembly.next_chunk = -1;
    VirtualFrame& frame = live ? state_.live_frame : state_.custom_frame;
    frame.received = true;
    // The whole table is replaced at once after an unbroken run of chunks 0 to 5, so a stored
    // frame never mixes chunks of two transmissions.
    frame.leds = assembly.bytes;
    frame.time_us = timeUs;
    frame.complete_frames++;
    return Format("%s chunk 5 (frame complete)", name);
}

}  // namespace Tessarin
