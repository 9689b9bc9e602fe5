// X11KeyTranslationTest.cpp — keys of the X display in low-level hook terms: positions by XKB
// name, letters and media keys by the layout's symbols.
#include "platform/X11KeyTranslation.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace Tessarin {
namespace {

TEST(X11KeyTranslation, PositionsSymbolsAndUnknownKeys) {
    struct Case {
        const char* name;
        unsigned long keysym;
        uint32_t virtualKey, scanCode;
        bool extended;
    };
    const Case cases[] = {
        {"AC01", XK_a, 'A', 0x1E, false},
        {"AD01", XK_a, 'A', 0x10, false},  // AZERTY: the layout's letter, the key's own scan code
        {"AE01", XK_ampersand, '1', 0x02, false},
        {"LFSH", XK_Shift_L, 160, 0x2A, false},
        {"RTSH", XK_Shift_R, 161, 0x36, false},
        {"RCTL", XK_Control_R, 163, 0x1D, true},
        {"RALT", XK_ISO_Level3_Shift, 165, 0x38, true},
        {"KP7", XK_KP_Home, 103, 0x47, false},  // Num Lock off: still the keypad's 7
        {"KP7", XK_KP_7, 103, 0x47, false},
        {"KPEN", XK_KP_Enter, 13, 0x1C, true},
        {"HOME", XK_Home, 36, 0x47, true},
        {"LSGT", XK_less, 226, 0x56, false},
        {"FK13", XK_F13, 124, 0x64, false},
        {"I121", XF86XK_AudioMute, 173, 0x20, true},
        {"I180", XF86XK_HomePage, 172, 0x32, true},
        {"I999", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const X11Key key = TranslateX11Key(c.name, c.keysym);
        EXPECT_EQ(key.virtualKey, c.virtualKey) << c.name;
        EXPECT_EQ(key.scanCode, c.scanCode) << c.name;
        EXPECT_EQ(key.extended, c.extended) << c.name;
    }
}

}  // namespace
}  // namespace Tessarin
