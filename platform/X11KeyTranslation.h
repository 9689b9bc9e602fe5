// X11KeyTranslation.h — what a key of the X display is in the terms of a low-level keyboard hook:
// its Windows virtual-key code (sided modifiers, keypad keys as keypad keys), PC scan code and
// extended bit. The key's position comes from its XKB name, so the keyboard's own key codes do
// not matter; letters and media keys follow the keyboard layout's symbols. Pure; any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace Tessarin {

struct X11Key {
    uint32_t virtualKey = 0;  // 0: a key the recorder does not know
    uint32_t scanCode = 0;
    bool extended = false;
};

/// The key at XKB position `keyName` ("AC01", "LFSH", "KP7" …) whose first-level symbol in the
/// current group is `keysym` (an X keysym).
X11Key TranslateX11Key(std::string_view keyName, unsigned long keysym);

}  // namespace Tessarin
