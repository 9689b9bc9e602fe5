// CommandPackets.cpp — packet layouts, action bytes, the shortcut table.
#include "device/CommandPackets.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Tessarin {
namespace {

// Payload layout: the four header bytes come first, the command byte follows at offset 4, and
// command fields start at offset 5.
constexpr size_t kCommandOffset = 4;
constexpr size_t kFieldOffset = 5;
constexpr size_t kMacroHeaderBytes = 4;
// With the 1000 ms unit, 31000 ms gives a count of 31, the largest that fits the five count bits
// of an action byte.
constexpr int kLongestDelayMs = 31000;

// These are the HID usages of the left Control, Shift, Alt and GUI keys.
constexpr uint8_t kCtrl = 0xE0, kShift = 0xE1, kAlt = 0xE2, kWin = 0xE3;
// These equal EncodeAction(false, 10) and EncodeAction(true, 10): pressed or released, then one 10
// ms unit of wait.
constexpr uint8_t kDown = 0x01, kUp = 0x81;

// Six event slots hold the longest entry, a WindowMenu; count says how many are used (Pair fills
// 4).
struct Shortcut {
    MacroEvent events[6];
    size_t count;
};

constexpr Shortcut Pair(uint8_t modifier, uint8_t key) {
    return {{{modifier, kDown}, {key, kDown}, {key, kUp}, {modifier, kUp}}, 4};
}
// Alt+Space opens the window menu; the third key picks its entry.
constexpr Shortcut WindowMenu(uint8_t entry) {
    return {{{kAlt, kDown}, {0x2C, kDown}, {entry, kDown}, {entry, kUp}, {0x2C, kUp}, {kAlt, kUp}},
            6};
}

// ShortcutEvents reads entry value-1, so the order here fixes each shortcut number, and an added
// entry extends the accepted range through std::size.
constexpr Shortcut kShortcuts[] = {
    Pair(kCtrl, 0x04),  // 1 select all
    Pair(kCtrl, 0x06),  // 2 copy
    Pair(kCtrl, 0x1B),  // 3 cut
    Pair(kCtrl, 0x19),  // 4 paste
    Pair(kCtrl, 0x1D),  // 5 undo
    Pair(kCtrl, 0x16),  // 6 save
    Pair(kWin, 0x08),   // 7 file manager
    Pair(kWin, 0x0F),   // 8 lock
    Pair(kWin, 0x07),   // 9 desktop
    Pair(kAlt, 0x2B),   // 10 switch window
    Pair(kWin, 0x10),   // 11 minimise all
    Pair(kCtrl, 0x1A),  // 12 close tab
    WindowMenu(0x1B),   // 13 maximise
    WindowMenu(0x11),   // 14 minimise
    Pair(kAlt, 0x3D),   // 15 close window
};

}  // namespace

Packet MakePacket(Command command) {
    Packet packet{};
    std::copy(std::begin(kPacketHeader), std::end(kPacketHeader), packet.begin());
    packet[kCommandOffset] = static_cast<uint8_t>(command);
    return packet;
}

// Negative profiles go to slot 0 and anything above 3 goes to slot 3; for example, profile 5 gives
// slot 3.
uint8_t ProfileSlot(int profile) {
    return static_cast<uint8_t>(std::clamp(profile, 0, kHighestProfileSlot));
}

Packet MakeSelectProfile(uint8_t slot) {
    Packet packet = MakePacket(Command::SelectProfile);
    packet[kFieldOffset] = slot;
    return packet;
}

Packet MakeSetKey(uint8_t slot, uint8_t keyCode, uint8_t value) {
    Packet packet = MakePacket(Command::SetKey);
    packet[kFieldOffset] = slot;
    packet[kFieldOffset + 1] = keyCode;
    packet[kFieldOffset + 2] = value;
    return packet;
}

Packet MakeSetLight(int mode, int brightness, int speed, int direction, int colourIndex) {
    Packet packet = MakePacket(Command::SetLight);
    // Mode, brightness and speed are stored counting from 1, so each is sent one lower; direction
    // and colour index go out unchanged.
    packet[kFieldOffset] = static_cast<uint8_t>(mode - 1);
    packet[kFieldOffset + 1] = static_cast<uint8_t>(brightness - 1);
    packet[kFieldOffset + 2] = static_cast<uint8_t>(speed - 1);
    packet[kFieldOffset + 3] = static_cast<uint8_t>(direction);
    packet[kFieldOffset + 4] = static_cast<uint8_t>(colourIndex);
    return packet;
}

Packet MakeMacroChunk(const MacroImage& image, size_t chunk) {
    // The command byte is the chunk number itself, since MacroChunk0 is 0, so chunks 0..2 send
    // commands 0..2 with image bytes 0..53, 54..107 and 108..161.
    Packet packet = MakePacket(static_cast<Command>(chunk));
    const auto from = image.begin() + static_cast<std::ptrdiff_t>(chunk * kChunkBytes);
    std::copy(from, from + kChunkBytes, packet.begin() + kFieldOffset);
    return packet;
}

Report MakeFrameChunk(Command first, const LedTable& table, size_t chunk) {
    // The report carries one leading byte before the payload, so every offset shifts by one. The
    // command is first plus chunk; for example, CustomFrame0 (0xF6) with chunk 5 gives 0xFB.
    Report report{};
    std::copy(std::begin(kPacketHeader), std::end(kPacketHeader), report.begin() + 1);
    report[1 + kCommandOffset] = static_cast<uint8_t>(static_cast<size_t>(first) + chunk);
    const auto from = table.begin() + static_cast<std::ptrdiff_t>(chunk * kChunkBytes);
    std::copy(from, from + kChunkBytes, report.begin() + 1 + kFieldOffset);
    return report;
}

// For example, a 25 ms press gives count 2 in unit 0, so byte 2. A 500 ms release gives 500/50 =
// 10 in unit 1, so 128+32+10 = 170. Division truncates, so 19 ms waits one 10 ms unit.
uint8_t EncodeAction(bool released, int delayMs) {
    const int d = std::min(delayMs, kLongestDelayMs);
    int count = 0;
    int unit = 0;
    // A negative delay yields 0 for a press, which is raised to 1 below, and 128 for a release.
    if (d < 0) {
        count = 0;
    } else if (d <= 10) {
        count = 1;
    } else if (d <= 310) {
        count = d / 10;
    } else if (d <= 1550) {
        count = d / 50, unit = 1;
    } else if (d <= 3100) {
        count = d / 100, unit = 2;
    } else {
        count = d / 1000, unit = 3;
    }
    const int byte = (released ? 128 : 0) + unit * 32 + count;
    // A zero action byte would end the macro on the keyboard.
    return static_cast<uint8_t>(byte <= 1 ? 1 : byte);
}

std::span<const MacroEvent> ShortcutEvents(int value) {
    // Any value outside 1..15 returns an empty span; a valid span points into the static table.
    if (value < 1 || value > static_cast<int>(std::size(kShortcuts))) return {};
    const Shortcut& shortcut = kShortcuts[value - 1];
    return {shortcut.events, shortcut.count};
}

MacroImage BuildMacroImage(uint8_t slot, uint8_t keyCode, uint8_t playCount,
                           std::span<const MacroEvent> events) {
    MacroImage image{};
    image[0] = slot;
    image[1] = keyCode;
    image[2] = playCount;
    // At most (512-4)/2 = 254 events fit after the four header bytes; any further events are
    // dropped, and byte 3 records the number kept.
    const size_t fit = std::min(events.size(), (image.size() - kMacroHeaderBytes) / 2);
    image[3] = static_cast<uint8_t>(fit);
    for (size_t k = 0; k < fit; ++k) {
        image[kMacroHeaderBytes + 2 * k] = events[k].usage;
        image[kMacroHeaderBytes + 2 * k + 1] = events[k].action;
    }
    return image;
}

// For example, Ctrl+Shift with a key gives Ctrl down, Shift down, key down, key up, Shift up, Ctrl
// up.
std::vector<MacroEvent> CombinationEvents(uint8_t usage, int modifiers) {
    // Pressed in the order the combination is named, released the other way round.
    constexpr std::pair<int, uint8_t> kModifiers[] = {{kModifierControl, kCtrl},
                                                      {kModifierShift, kShift},
                                                      {kModifierAlt, kAlt},
                                                      {kModifierWindows, kWin}};
    std::vector<MacroEvent> events;
    for (const auto& [bit, modifier] : kModifiers)
        if (modifiers & bit) events.push_back({modifier, kDown});
    events.push_back({usage, kDown});
    events.push_back({usage, kUp});
    for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it)
        if (modifiers & it->first) events.push_back({it->second, kUp});
    return events;
}

MacroImage BuildShortcutImage(uint8_t slot, uint8_t keyCode, int value) {
    MacroImage image = BuildMacroImage(slot, keyCode, 1, ShortcutEvents(value));
    // The keyboard expects a four-event shortcut even when the value names none.
    if (image[3] == 0) image[3] = 4;
    return image;
}

// The colour 0x00BBGGRR is stored red, green, blue; for example, position 2 with colour 0x0000FF
// sets table[6] to 0xFF.
void PutLed(LedTable& table, int position, uint32_t colour) {
    if (position < 0 || position >= kLedPositions) return;
    const size_t offset = static_cast<size_t>(position) * 3;
    table[offset] = static_cast<uint8_t>(colour & 0xFF);
    table[offset + 1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
    table[offset + 2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
}

}  // namespace Tessarin
