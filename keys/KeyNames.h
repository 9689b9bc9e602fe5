// KeyNames.h — the name shown for a PC key: the current keyboard layout's own name, replaced by
// fixed texts for keys whose layout names are unhelpful. The custom-key dialog and the macro
// recorder each have their own replacements.
#pragma once

#include <cstdint>
#include <functional>

#include "base/WideString.h"

namespace Tessarin {

/// Returns the current keyboard layout's name of a virtual key (empty when it has none). The
/// toolkit provides it from the windowing system; tests provide a table.
using LayoutKeyNameSource = std::function<WideString(uint32_t virtualKey)>;

/// Installs the layout name source used by VirtualKeyName. Call once at start on the UI thread,
/// before any key is named.
void SetLayoutKeyNameSource(LayoutKeyNameSource source);

/// Which screen asks for the name.
enum class KeyNameVariant {
    CustomKeyDialog,      // the custom-key dialog
    Recorder,             // the macro recorder, key seen through raw input
    RecorderKeyboardHook  // the macro recorder, key seen through the keyboard grab: also names
                          // media keys
};

/// Returns the display name of a virtual key on the current layout. UI thread.
WideString VirtualKeyName(uint32_t virtualKey, KeyNameVariant variant);

/// The same with an explicit layout name source (no shared state; any thread).
WideString VirtualKeyName(uint32_t virtualKey, KeyNameVariant variant,
                          const LayoutKeyNameSource& source);

/// The code the recorder stores for a key: the generic Shift, Control and Alt (16, 17, 18) are
/// recorded as their left forms (160, 162, 164), since the keyboard only knows sided modifiers.
uint32_t RecordedVirtualKey(uint32_t virtualKey);

/// One key as a key message or the keyboard grab reports it: the virtual key, the PC set-1 scan
/// code and whether the key is an extended (E0) one.
struct KeyEvent {
    uint32_t virtualKey = 0;
    uint32_t scanCode = 0;
    bool extended = false;
};

/// The code the recorder and the key-capture fields store for a key event. The keypad keys with
/// Num Lock off report navigation keys (keypad 7 reports Home); their scan codes without the
/// extended bit give the keypad keys back (103, not 36). Keypad Enter (scan 28, extended) is 108.
/// The generic Shift, Control and Alt become their left or right forms by scan code and extended
/// bit (right Shift has scan code 54), so "Shift" and "RShift" record 160 and 161. Any thread.
uint32_t RecorderVirtualKey(const KeyEvent& event);

}  // namespace Tessarin
