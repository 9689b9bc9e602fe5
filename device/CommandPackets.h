// CommandPackets.h — the bytes of every command the keyboard understands: the framed 64-byte
// packets, the macro image with its action bytes and built-in shortcuts, and the LED table of
// colour frames. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "device/DeviceDataSource.h"
#include "device/DeviceManager.h"

namespace Tessarin {

/// Command numbers (payload byte 4).
enum class Command : uint8_t {
    MacroChunk0 = 0x00,
    SetKey = 0x04,
    SelectProfile = 0x06,
    SetLight = 0x07,
    ResetKeyboard = 0x08,
    DirectColourOn = 0x09,
    ApplyLight = 0x0A,
    CustomColourMode = 0x0B,
    LiveFrame0 = 0xF0,
    CustomFrame0 = 0xF6,
};

inline constexpr uint8_t kPacketHeader[4] = {0xAA, 0x55, 0xCC, 0x33};
/// Bytes of data each chunk carries (payload bytes 5 to 58).
inline constexpr size_t kChunkBytes = 54;
inline constexpr size_t kMacroChunks = 3;
inline constexpr size_t kFrameChunks = 6;
/// The keyboard holds four profile slots; higher profile numbers share the last one.
inline constexpr int kHighestProfileSlot = 3;

/// The macro image: 512 bytes, of which the three chunks carry the first 162.
using MacroImage = std::array<uint8_t, 512>;
/// The LED table: red, green, blue of LED positions 0 to 199.
using LedTable = std::array<uint8_t, 600>;
inline constexpr int kLedPositions = 200;

/// One key event of a macro as the keyboard plays it.
struct MacroEvent {
    uint8_t usage = 0;   // HID keyboard usage
    uint8_t action = 0;  // see EncodeAction
};

/// A packet with the header and the command byte; every other byte 0.
Packet MakePacket(Command command);
/// Limits a profile number to a profile slot (numbers above 3 share slot 3).
uint8_t ProfileSlot(int profile);
Packet MakeSelectProfile(uint8_t slot);
Packet MakeSetKey(uint8_t slot, uint8_t keyCode, uint8_t value);
/// Light fields as stored: mode, brightness and speed count from 1 and go out counting from 0.
Packet MakeSetLight(int mode, int brightness, int speed, int direction, int colourIndex);
/// Macro chunk `chunk` (0..2): image bytes 54·chunk to 54·chunk+53.
Packet MakeMacroChunk(const MacroImage& image, size_t chunk);
/// Frame chunk `chunk` (0..5) as a 65-byte report: `first` is LiveFrame0 or CustomFrame0.
Report MakeFrameChunk(Command first, const LedTable& table, size_t chunk);

/// The action byte of a macro event: bit 7 released, bits 6..5 the time unit (10, 50, 100,
/// 1000 ms), bits 4..0 the number of units waited after the event. Never 0.
uint8_t EncodeAction(bool released, int delayMs);

/// The events of built-in shortcut `value` (1..15); empty for any other value.
std::span<const MacroEvent> ShortcutEvents(int value);

/// Builds a macro image: slot, key code, play count, event count and as many events as fit.
MacroImage BuildMacroImage(uint8_t slot, uint8_t keyCode, uint8_t playCount,
                           std::span<const MacroEvent> events);
/// The events of a key combination as the built-in shortcuts play theirs: the modifiers of
/// `modifiers` (kModifier… bits) pressed, the key pressed and released, the modifiers released.
std::vector<MacroEvent> CombinationEvents(uint8_t usage, int modifiers);
/// The image of a built-in shortcut; an unknown value gives play count 1, count 4, no events.
MacroImage BuildShortcutImage(uint8_t slot, uint8_t keyCode, int value);

/// Puts one colour (0x00BBGGRR) at an LED position; positions outside 0..199 are ignored.
void PutLed(LedTable& table, int position, uint32_t colour);

}  // namespace Tessarin
