// MacroRulesTest.cpp — play counts, field numbers, delay modes, and the names of pasted copies;
// the recorder's key for key events from the toolkit's and the display's key maps.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include "keys/KeyNames.h"
#include "macros/MacroRules.h"
#include "platform/X11KeyTranslation.h"
#include "vornui/native/KeyMap.h"

namespace {

// FieldNumber reads a leading number, skipping leading spaces and ignoring what follows ("7x"
// gives 7), and returns the fallback when there is no number; ClampPlayCount then keeps the result
// between 1 and 99, and a number beyond the int range ends at 99.
TEST(MacroRules, PlayCountsAndFieldNumbersAreBroughtIntoRange) {
    struct Case {
        const wchar_t* typed;
        int playCount;
    };
    const Case cases[] = {
        {L"0", 1},
        {L"1", 1},
        {L"42", 42},
        {L"99", 99},
        {L"150", 99},
        {L"-5", 1},
        {L"", 1},
        {L"7x", 7},
        {L"x", 1},
        {L" 12", 12},
        {L"99999999999999999999", 99},  // beyond the int range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(macro::ClampPlayCount(macro::FieldNumber(c.typed, 1)), c.playCount) << c.typed;
    }
    EXPECT_EQ(macro::FieldNumber(L"", 10), 10);
    EXPECT_EQ(macro::ClampDelay(40000), 31000);
    EXPECT_EQ(macro::ClampDelay(-1), 0);
    // A value DelayModeOf does not know, such as 7, falls back to kRecordDelays.
    EXPECT_EQ(macro::DelayModeOf(3), macro::kFixedDelay);
    EXPECT_EQ(macro::DelayModeOf(7), macro::kRecordDelays);
}

// CopyName appends " - n" with the smallest n not taken: with "M - 2" taken it gives "M - 1", and
// a name that is already a copy gets another suffix.
TEST(MacroRules, CopiesAreNamedAfterTheMacroWithTheFirstFreeNumber) {
    struct Case {
        const wchar_t* name;
        std::vector<WideString> taken;
        const wchar_t* copy;
    };
    const Case cases[] = {
        {L"M", {L"M"}, L"M - 1"},           {L"M", {L"M", L"M - 1"}, L"M - 2"},
        {L"M", {L"M", L"M - 2"}, L"M - 1"}, {L"M - 1", {L"M", L"M - 1"}, L"M - 1 - 1"},
        {L"宏 1", {L"宏 1"}, L"宏 1 - 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(macro::CopyName(c.name, c.taken), c.copy) << c.name;
}

// The keys the toolkit reports (SDL scancodes through its key map) and the display's grab
// reports (XKB key names) are recorded as the same keys.
TEST(RecorderKeys, KeypadWithoutNumLockAndSidedModifiersFromBothKeyMaps) {
    struct ToolkitCase {
        SDL_Scancode scancode;
        bool numLock;
        uint32_t recorded;
    };
    // Keypad 7 records 103 with Num Lock on or off, while plain Home records 36, so the two keys
    // stay apart; keypad Enter gives 108 and Return 13, and the left and right Shift, Ctrl and Alt
    // keys each get their own code.
    const ToolkitCase toolkit[] = {
        {SDL_SCANCODE_KP_7, false, 103},      {SDL_SCANCODE_KP_7, true, 103},
        {SDL_SCANCODE_HOME, false, 36},       {SDL_SCANCODE_KP_0, false, 96},
        {SDL_SCANCODE_KP_PERIOD, false, 110}, {SDL_SCANCODE_KP_ENTER, true, 108},
        {SDL_SCANCODE_RETURN, true, 13},      {SDL_SCANCODE_LSHIFT, true, 160},
        {SDL_SCANCODE_RSHIFT, true, 161},     {SDL_SCANCODE_LCTRL, true, 162},
        {SDL_SCANCODE_RCTRL, true, 163},      {SDL_SCANCODE_LALT, true, 164},
        {SDL_SCANCODE_RALT, true, 165},
    };
    for (const ToolkitCase& c : toolkit) {
        // The SDL key that the scancode maps to in the current layout is passed along with the Num
        // Lock state.
        const auto t = VornUI::native::TranslateScancode(
            c.scancode, SDL_GetKeyFromScancode(c.scancode), c.numLock);
        EXPECT_EQ(Tessarin::RecorderVirtualKey({t.virtualKey, t.scanCode, t.extended}), c.recorded)
            << SDL_GetScancodeName(c.scancode) << " Num Lock " << c.numLock;
    }
    struct DisplayCase {
        const char* name;
        unsigned long keysym;
        uint32_t recorded;
    };
    const DisplayCase display[] = {
        {"KP7", XK_KP_Home, 103},  {"KPEN", XK_KP_Enter, 108}, {"HOME", XK_Home, 36},
        {"LFSH", XK_Shift_L, 160}, {"RTSH", XK_Shift_R, 161},  {"RCTL", XK_Control_R, 163},
    };
    // The display's XKB key names give the same codes; for example, KP7 with XK_KP_Home records
    // 103, like the toolkit's keypad 7.
    for (const DisplayCase& c : display) {
        const Tessarin::X11Key k = Tessarin::TranslateX11Key(c.name, c.keysym);
        EXPECT_EQ(Tessarin::RecorderVirtualKey({k.virtualKey, k.scanCode, k.extended}), c.recorded)
            << c.name;
    }
}

}  // namespace
