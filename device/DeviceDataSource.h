// DeviceDataSource.h — the stored rows the device sequences read (key assignments, macros, light
// settings, per-key colours), as a narrow interface the database layer is adapted to. Calls come
// from the worker thread; implementations must be safe to call from it.
#pragma once

#include <cstdint>
#include <vector>

namespace Tessarin {

/// One key assignment row (profile, Fn layer, key code) → function.
struct KeyFunctionRow {
    int profile = 0;
    int fn_layer = 0;
    int key_code = 0;
    int macro_type = 0;
    int macro_value = 0;
    int modifiers = 0;  // a key combination's modifier bits (macro_value2): kModifier… below
};

/// Key-function types the protocol treats specially.
inline constexpr int kFunctionDefault = 0;
inline constexpr int kFunctionRecordedMacro = 3;
inline constexpr int kFunctionShortcut = 7;
inline constexpr int kFunctionCombination = 2;
inline constexpr int kFunctionExtendedCombination = 12;

/// Modifier bits of a key combination, as stored.
inline constexpr int kModifierControl = 1;
inline constexpr int kModifierShift = 2;
inline constexpr int kModifierAlt = 4;
inline constexpr int kModifierWindows = 8;
inline constexpr int kModifierBits = 15;

/// True when the keyboard receives the key's function as a macro image rather than a SetKey:
/// recorded macros, shortcuts, and combinations with modifiers (a SetKey carries one key only).
inline bool PlaysMacroImage(const KeyFunctionRow& row) {
    if (row.macro_type == kFunctionRecordedMacro || row.macro_type == kFunctionShortcut)
        return true;
    return (row.macro_type == kFunctionCombination ||
            row.macro_type == kFunctionExtendedCombination) &&
           row.macro_value > 0 && (row.modifiers & kModifierBits) != 0;
}

/// How a macro plays: its play count and where the waits between its events come from.
struct MacroPlayback {
    int play_times = 0;
    int delay_type = 1;  // 1 the recorded waits, 2 none, 3 delay_time after every event
    int delay_time = 0;  // milliseconds, for delay_type 3
};
inline constexpr int kDelaysRecorded = 1;
inline constexpr int kDelaysNone = 2;
inline constexpr int kDelaysFixed = 3;

/// One record of a recorded macro, in record order.
struct MacroEventRow {
    int type = 0;        // 2 key pressed, 3 key released; other types are not key events
    int value = 0;       // virtual-key code
    int delay_time = 0;  // milliseconds after the event
};
inline constexpr int kRecordKeyDown = 2;
inline constexpr int kRecordKeyUp = 3;

/// The light settings of one mode, as stored (mode, brightness and speed count from 1).
struct LightSettingRow {
    int mode = 0;
    int brightness = 0;
    int speed = 0;
    int direction = 0;
    int colorindex = 0;
};

/// One stored per-key colour: key code and 0x00BBGGRR.
struct KeyColourRow {
    int key_code = 0;
    uint32_t key_rgb = 0;
};

/// The light id of the user's first per-key colour set and the profile all light settings live
/// under.
inline constexpr int kCustomLightId = 128;
inline constexpr int kLightProfile = 1;
/// The light mode of the per-key colour effect.
inline constexpr int kCustomColourLightMode = 24;

class DeviceDataSource {
public:
    virtual ~DeviceDataSource() = default;
    virtual bool GetKeyMacro(int profile, int fnLayer, int keyCode, KeyFunctionRow& row) = 0;
    /// Rows of (profile, Fn layer) in row order.
    virtual std::vector<KeyFunctionRow> LoadKeyMacros(int profile, int fnLayer) = 0;
    /// Every profile number that has rows.
    virtual std::vector<int> LoadProfileNumbers() = 0;
    /// The play count and delay settings of a macro; false when the macro does not exist.
    virtual bool GetMacroPlayback(int macroId, MacroPlayback& playback) = 0;
    /// The records of a macro in record order.
    virtual std::vector<MacroEventRow> LoadMacroRecords(int macroId) = 0;
    /// The key rows that were removed together with a deleted macro, handed out once.
    virtual std::vector<KeyFunctionRow> TakeKeysOfDeletedMacro(int macroId) = 0;
    /// Removes the key rows still bound to a deleted macro.
    virtual void DeleteMacroFromKeys(int macroId) = 0;
    virtual bool GetLight(int profile, int mode, LightSettingRow& row) = 0;
    virtual std::vector<KeyColourRow> LoadKeyLights(int lightId) = 0;
    /// The light id of the per-key colour set the user chose to send (one of three); sources
    /// that know of one set only send kCustomLightId.
    virtual int SelectedKeyLightId() { return kCustomLightId; }
};

}  // namespace Tessarin
