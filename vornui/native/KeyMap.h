// KeyMap.h — SDL scancodes to Windows virtual-key codes (with the PC scan code and extended bit
// that key messages carry in lParam), and the name of a key in the current keyboard layout.
#pragma once

#include <cstdint>

#include "base/WideString.h"
#include "vornui/Types.h"

namespace VornUI::native {

struct KeyTranslation {
    UINT virtualKey = 0;    // 0: the key has no virtual-key code
    UINT scanCode = 0;      // PC set-1 make code
    bool extended = false;  // E0-prefixed key
};

/// The virtual key of SDL scancode `scancode`; `keycode` (the layout's symbol) decides letters,
/// `numLock` whether keypad digits are digits or navigation keys. Any thread.
KeyTranslation TranslateScancode(int scancode, int keycode, bool numLock);

/// SDL scancode of a virtual key (the first key that gives it), 0 when none. Any thread.
int ScancodeOfVirtualKey(UINT virtualKey);

/// Name of the key with virtual-key code `virtualKey` in the current keyboard layout (what SDL
/// calls it: "A", "Left Shift", "Keypad 1" …); empty when the key is unknown. UI thread.
WideString VirtualKeyNameInLayout(UINT virtualKey);

}  // namespace VornUI::native
