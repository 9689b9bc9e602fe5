// KeyMap.cpp — the scancode table. Positions follow the PC keyboard: what a key is called on
// the current layout is SDL's business, which virtual key it sends is decided here.
#include "vornui/native/KeyMap.h"

#include <SDL.h>

#include "base/TextConvert.h"
#include "vornui/VirtualKeys.h"

namespace VornUI::native {
namespace {

struct Row {
    SDL_Scancode scancode;
    UINT vk;
    // PC set-1 make code that goes into bits 16–23 of a key message's lParam; 0 for the keys in
    // the table's last rows that have none (Help, Select, Execute).
    UINT scan;
    // True for E0-prefixed keys. It is what tells a pair of keys sharing a virtual key apart:
    // right Ctrl from left Ctrl, right Alt from left Alt, the arrow and editing block from the
    // keypad's navigation keys.
    bool extended;
};

// Keypad keys with Num Lock off send the navigation keys (non-extended), as on Windows.
struct KeypadRow {
    SDL_Scancode scancode;
    UINT digitVk;
    UINT navigationVk;
};

// Consulted only while Num Lock is off. It supplies just the virtual key: the scan code still
// comes from the same scancode's entry in kRows, so a keypad key listed here but missing from
// kRows would translate to nothing.
constexpr KeypadRow kKeypad[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT},      {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},   {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},      {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

// Several rows share a virtual key (Backslash and Non-US Hash both send VK_OEM_5, Application and
// Menu both VK_APPS, left and right Ctrl both VK_CONTROL). Forward lookup is unaffected, but the
// reverse lookup takes the first matching row, so the order decides which physical key a virtual
// key names.
constexpr Row kRows[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false},
    {SDL_SCANCODE_B, 'B', 0x30, false},
    {SDL_SCANCODE_C, 'C', 0x2E, false},
    {SDL_SCANCODE_D, 'D', 0x20, false},
    {SDL_SCANCODE_E, 'E', 0x12, false},
    {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false},
    {SDL_SCANCODE_H, 'H', 0x23, false},
    {SDL_SCANCODE_I, 'I', 0x17, false},
    {SDL_SCANCODE_J, 'J', 0x24, false},
    {SDL_SCANCODE_K, 'K', 0x25, false},
    {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_M, 'M', 0x32, false},
    {SDL_SCANCODE_N, 'N', 0x31, false},
    {SDL_SCANCODE_O, 'O', 0x18, false},
    {SDL_SCANCODE_P, 'P', 0x19, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, false},
    {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_S, 'S', 0x1F, false},
    {SDL_SCANCODE_T, 'T', 0x14, false},
    {SDL_SCANCODE_U, 'U', 0x16, false},
    {SDL_SCANCODE_V, 'V', 0x2F, false},
    {SDL_SCANCODE_W, 'W', 0x11, false},
    {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, false},
    {SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {SDL_SCANCODE_1, '1', 0x02, false},
    {SDL_SCANCODE_2, '2', 0x03, false},
    {SDL_SCANCODE_3, '3', 0x04, false},
    {SDL_SCANCODE_4, '4', 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, false},
    {SDL_SCANCODE_6, '6', 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, false},
    {SDL_SCANCODE_8, '8', 0x09, false},
    {SDL_SCANCODE_9, '9', 0x0A, false},
    {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_F1, VK_F1, 0x3B, false},
    {SDL_SCANCODE_F2, VK_F1 + 1, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F1 + 2, 0x3D, false},
    {SDL_SCANCODE_F4, VK_F1 + 3, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F1 + 4, 0x3F, false},
    {SDL_SCANCODE_F6, VK_F1 + 5, 0x40, false},
    {SDL_SCANCODE_F7, VK_F1 + 6, 0x41, false},
    {SDL_SCANCODE_F8, VK_F1 + 7, 0x42, false},
    {SDL_SCANCODE_F9, VK_F1 + 8, 0x43, false},
    {SDL_SCANCODE_F10, VK_F1 + 9, 0x44, false},
    {SDL_SCANCODE_F11, VK_F1 + 10, 0x57, false},
    {SDL_SCANCODE_F12, VK_F12, 0x58, false},
    {SDL_SCANCODE_F13, VK_F13, 0x64, false},
    {SDL_SCANCODE_F14, VK_F13 + 1, 0x65, false},
    {SDL_SCANCODE_F15, VK_F13 + 2, 0x66, false},
    {SDL_SCANCODE_F16, VK_F13 + 3, 0x67, false},
    {SDL_SCANCODE_F17, VK_F13 + 4, 0x68, false},
    {SDL_SCANCODE_F18, VK_F13 + 5, 0x69, false},
    {SDL_SCANCODE_F19, VK_F13 + 6, 0x6A, false},
    {SDL_SCANCODE_F20, VK_F13 + 7, 0x6B, false},
    {SDL_SCANCODE_F21, VK_F13 + 8, 0x6C, false},
    {SDL_SCANCODE_F22, VK_F13 + 9, 0x6D, false},
    {SDL_SCANCODE_F23, VK_F13 + 10, 0x6E, false},
    {SDL_SCANCODE_F24, VK_F24, 0x76, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    // Keypad Enter gets a virtual key of its own so that it can be told from the main Enter.
    {SDL_SCANCODE_KP_ENTER, VK_SEPARATOR, 0x1C, true},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, 0x51, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, 0x4D, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0x49, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
    {SDL_SCANCODE_MENU, VK_APPS, 0x5D, true},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
    {SDL_SCANCODE_MUTE, VK_VOLUME_MUTE, 0x20, true},
    {SDL_SCANCODE_AUDIOMUTE, VK_VOLUME_MUTE, 0x20, true},
    {SDL_SCANCODE_VOLUMEDOWN, VK_VOLUME_DOWN, 0x2E, true},
    {SDL_SCANCODE_VOLUMEUP, VK_VOLUME_UP, 0x30, true},
    {SDL_SCANCODE_AUDIONEXT, VK_MEDIA_NEXT_TRACK, 0x19, true},
    {SDL_SCANCODE_AUDIOPREV, VK_MEDIA_PREV_TRACK, 0x10, true},
    {SDL_SCANCODE_AUDIOSTOP, VK_MEDIA_STOP, 0x24, true},
    {SDL_SCANCODE_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE, 0x22, true},
    {SDL_SCANCODE_MAIL, VK_LAUNCH_MAIL, 0x6C, true},
    {SDL_SCANCODE_MEDIASELECT, VK_LAUNCH_MEDIA_SELECT, 0x6D, true},
    {SDL_SCANCODE_COMPUTER, VK_LAUNCH_APP1, 0x6B, true},
    {SDL_SCANCODE_CALCULATOR, VK_LAUNCH_APP2, 0x21, true},
    {SDL_SCANCODE_AC_BACK, VK_BROWSER_BACK, 0x6A, true},
    {SDL_SCANCODE_AC_FORWARD, VK_BROWSER_FORWARD, 0x69, true},
    {SDL_SCANCODE_AC_REFRESH, VK_BROWSER_REFRESH, 0x67, true},
    {SDL_SCANCODE_AC_STOP, VK_BROWSER_STOP, 0x68, true},
    {SDL_SCANCODE_AC_SEARCH, VK_BROWSER_SEARCH, 0x65, true},
    {SDL_SCANCODE_AC_BOOKMARKS, VK_BROWSER_FAVORITES, 0x66, true},
    {SDL_SCANCODE_AC_HOME, VK_BROWSER_HOME, 0x32, true},
    {SDL_SCANCODE_SLEEP, VK_SLEEP, 0x5F, true},
    {SDL_SCANCODE_HELP, VK_HELP, 0, false},
    {SDL_SCANCODE_SELECT, VK_SELECT, 0, false},
    {SDL_SCANCODE_EXECUTE, VK_EXECUTE, 0, false},
};

}  // namespace

// Keypad navigation comes out non-extended with the keypad's own make code: with Num Lock off,
// SDL_SCANCODE_KP_7 gives {VK_HOME, 0x47, false}, while the dedicated Home key gives {VK_HOME,
// 0x47, true}, so the two differ only in the extended bit.
KeyTranslation TranslateScancode(int scancode, int keycode, bool numLock) {
    for (const KeypadRow& k : kKeypad) {
        if (k.scancode == scancode && !numLock) {
            for (const Row& r : kRows)
                if (r.scancode == scancode) return {k.navigationVk, r.scan, false};
        }
    }
    // Linear search over the table; the first row with the scancode decides. Only letter keys
    // consult `keycode`; digits, punctuation and every other key send the table's virtual key
    // whatever the layout produces there.
    for (const Row& r : kRows) {
        if (r.scancode != scancode) continue;
        // Letter keys follow the layout (an AZERTY "A" sends VK 'A' from the Q position).
        if (r.vk >= 'A' && r.vk <= 'Z' && keycode >= 'a' && keycode <= 'z')
            return {UINT(keycode - 'a' + 'A'), r.scan, false};
        return {r.vk, r.scan, r.extended};
    }
    // An unknown scancode yields virtualKey 0, which TranslateKey in the message loop takes as a
    // key to drop.
    return {};
}

// Inverse of TranslateScancode as far as the table allows: VK_CONTROL gives SDL_SCANCODE_LCTRL and
// VK_HOME gives SDL_SCANCODE_HOME, never a keypad key, because kKeypad is not searched.
int ScancodeOfVirtualKey(UINT virtualKey) {
    // The table's rows carry only the unsided VK_SHIFT, VK_CONTROL and VK_MENU, so the sided codes
    // are mapped here by hand and would otherwise return 0.
    switch (virtualKey) {  // sided modifiers name the key they come from
        case VK_LSHIFT:
            return SDL_SCANCODE_LSHIFT;
        case VK_RSHIFT:
            return SDL_SCANCODE_RSHIFT;
        case VK_LCONTROL:
            return SDL_SCANCODE_LCTRL;
        case VK_RCONTROL:
            return SDL_SCANCODE_RCTRL;
        case VK_LMENU:
            return SDL_SCANCODE_LALT;
        case VK_RMENU:
            return SDL_SCANCODE_RALT;
        default:
            break;
    }
    for (const Row& r : kRows)
        if (r.vk == virtualKey) return r.scancode;
    // 0 is SDL_SCANCODE_UNKNOWN, the "no key" answer callers test for.
    return 0;
}

WideString VirtualKeyNameInLayout(UINT virtualKey) {
    // The virtual key goes back to a physical key first, so the name is that of the key at that
    // position in the current layout.
    int scancode = ScancodeOfVirtualKey(virtualKey);
    if (!scancode) return {};
    // Prefers the name of what the layout's key produces; when SDL knows no keycode for that
    // position, the scancode's own name is used instead.
    SDL_Keycode key = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
    const char* name =
        key != SDLK_UNKNOWN ? SDL_GetKeyName(key) : SDL_GetScancodeName(SDL_Scancode(scancode));
    // A null name from SDL gives an empty string, the same result as an unknown virtual key.
    return FromUtf8(name ? name : "");
}

}  // namespace VornUI::native
