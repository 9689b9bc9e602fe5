// KeyMapTest.cpp — SDL scancodes to virtual keys, as key messages carry them.
#include <gtest/gtest.h>

#include <SDL.h>

#include "vornui/VirtualKeys.h"
#include "vornui/native/KeyMap.h"

namespace VornUI::native {
namespace {

// Table-driven check: each row feeds TranslateScancode and compares both the virtual key and the
// extended flag.
TEST(KeyMapTest, ScancodesGiveWindowsVirtualKeys) {
    // Every row: scancode, keycode of the layout, Num Lock on?, virtual key, extended bit.
    struct Row {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        bool numLock;
        UINT vk;
        bool extended;
    };
    // The Q-key row shows that letters follow the layout's keycode and not the physical position.
    // Keypad 4 with Num Lock off maps to VK_LEFT but stays non-extended, unlike the real Left
    // arrow row, which is extended.
    const Row rows[] = {
        {SDL_SCANCODE_A, SDLK_a, true, 'A', false},
        {SDL_SCANCODE_Q, SDLK_a, true, 'A', false},  // AZERTY: the layout names the letter
        {SDL_SCANCODE_0, SDLK_0, true, '0', false},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, true, VK_RETURN, false},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true, 108, true},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, true, VK_CONTROL, true},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true, VK_SHIFT, false},
        {SDL_SCANCODE_RALT, SDLK_RALT, true, VK_MENU, true},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, true, VK_LEFT, true},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, true, VK_NUMPAD0 + 4, false},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, false, VK_LEFT, false},
        {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, true, VK_OEM_5, false},
        {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, true, VK_OEM_102, false},
        {SDL_SCANCODE_F13, SDLK_F13, true, VK_F13, false},
        {SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, true, VK_MEDIA_PLAY_PAUSE, true},
        {SDL_SCANCODE_AC_HOME, SDLK_AC_HOME, true, VK_BROWSER_HOME, true},
        {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, true, VK_APPS, true},
    };
    // Each failure is labelled with SDL's name for the scancode, so a bad row can be identified.
    for (const Row& r : rows) {
        KeyTranslation t = TranslateScancode(r.scancode, r.keycode, r.numLock);
        EXPECT_EQ(t.virtualKey, r.vk) << SDL_GetScancodeName(r.scancode);
        EXPECT_EQ(t.extended, r.extended) << SDL_GetScancodeName(r.scancode);
    }
    // The scan code field, not the virtual key, is what tells right Shift apart. This matches the
    // 0x36 that KeyCaptureTest reads from lParam.
    EXPECT_EQ(TranslateScancode(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, true).scanCode, 0x36u)
        << "right Shift told by scan code";
    // A scancode SDL does not know yields virtual key 0 rather than a guess.
    EXPECT_EQ(TranslateScancode(SDL_SCANCODE_UNKNOWN, 0, true).virtualKey, 0u);
}

// This is the reverse direction: a virtual key back to its scancode, and a key's display name in
// the current layout.
TEST(KeyMapTest, VirtualKeysNameTheirKeyInTheLayout) {
    EXPECT_EQ(ScancodeOfVirtualKey(VK_RSHIFT), SDL_SCANCODE_RSHIFT);
    EXPECT_EQ(VirtualKeyNameInLayout('A'), L"A");
    EXPECT_EQ(VirtualKeyNameInLayout(VK_F13), L"F13");
    // The Left arrow's name is only required to be non-empty, since its exact text is not checked.
    EXPECT_FALSE(VirtualKeyNameInLayout(VK_LEFT).empty());
    EXPECT_TRUE(VirtualKeyNameInLayout(0xFF).empty());
}

}  // namespace
}  // namespace VornUI::native
