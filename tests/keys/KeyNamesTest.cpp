// Key names: the layout's names pass through unless a variant replaces them.
#include "keys/KeyNames.h"

#include <gtest/gtest.h>

namespace Tessarin {
namespace {

// A German-like layout: names differ from the US ones, so a replacement is easy to tell apart.
WideString GermanLayout(uint32_t virtualKey) {
    switch (virtualKey) {
        case 'Z':
            return L"Y";
        case 220:
            return L"ZIRKUMFLEX";
        case 124:
            return L"F13 (OEM)";
        case 160:
            return L"UMSCHALT";
        case 173:
            return L"STUMM";
        case 19:
            return L"PAUSE";
        default:
            return L"?" + std::to_wstring(virtualKey);
    }
}

TEST(VirtualKeyName, VariantsReplaceTheirKeysOnly) {
    struct Case {
        uint32_t virtualKey;
        KeyNameVariant variant;
        const wchar_t* name;
    };
    const auto dialog = KeyNameVariant::CustomKeyDialog;
    const auto raw = KeyNameVariant::Recorder;
    const auto hook = KeyNameVariant::RecorderKeyboardHook;
    const Case cases[] = {
        {'Z', dialog, L"Y"},      {'Z', raw, L"Y"},           // layout name passes
        {220, dialog, L"\\||"},   {220, raw, L"ZIRKUMFLEX"},  // OEM only in the dialog
        {124, dialog, L"F13"},    {135, dialog, L"F24"},      {124, raw, L"F13 (OEM)"},
        {19, dialog, L"Pause"},   {19, hook, L"Pause"},       {144, raw, L"Num Lock"},
        {16, raw, L"Shift"},      {17, raw, L"Ctrl"},         {18, hook, L"Alt"},
        {160, raw, L"Shift"},     {165, raw, L"RAlt"},        {160, dialog, L"UMSCHALT"},
        {173, hook, L"Vol Mute"}, {183, hook, L"Calculator"}, {173, raw, L"STUMM"},
        {173, dialog, L"STUMM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyName(c.virtualKey, c.variant, GermanLayout), c.name)
            << "virtual key " << c.virtualKey << " variant " << static_cast<int>(c.variant);
    }
}

TEST(VirtualKeyName, InstalledSourceIsUsedAndMissingSourceGivesEmptyNames) {
    SetLayoutKeyNameSource(nullptr);
    EXPECT_EQ(VirtualKeyName('Q', KeyNameVariant::CustomKeyDialog), L"");
    EXPECT_EQ(VirtualKeyName(91, KeyNameVariant::CustomKeyDialog), L"Windows");
    SetLayoutKeyNameSource(GermanLayout);
    EXPECT_EQ(VirtualKeyName('Z', KeyNameVariant::Recorder), L"Y");
    SetLayoutKeyNameSource(nullptr);
}

TEST(RecordedVirtualKey, GenericModifiersBecomeLeftOnes) {
    EXPECT_EQ(RecordedVirtualKey(16), 160u);
    EXPECT_EQ(RecordedVirtualKey(17), 162u);
    EXPECT_EQ(RecordedVirtualKey(18), 164u);
    EXPECT_EQ(RecordedVirtualKey(161), 161u);
    EXPECT_EQ(RecordedVirtualKey('A'), static_cast<uint32_t>('A'));
}

TEST(RecorderVirtualKey, KeypadWithoutNumLockAndSidedModifiersRecordTheirOwnKeys) {
    struct Case {
        uint32_t virtualKey, scanCode;
        bool extended;
        uint32_t recorded;
    };
    const Case cases[] = {
        {36, 71, false, 103},                          // keypad 7 with Num Lock off reports Home
        {36, 71, true, 36},                            // the Home key itself
        {103, 71, false, 103},                         // keypad 7 with Num Lock on
        {45, 82, false, 96},                           // keypad 0 / Insert
        {46, 83, false, 110},                          // keypad . / Delete
        {46, 83, true, 46},                            // Delete
        {12, 76, false, 101},                          // keypad 5 (Clear)
        {13, 28, true, 108},                           // keypad Enter
        {13, 28, false, 13},                           // Enter
        {16, 42, false, 160},  {16, 54, false, 161},   // Shift, right Shift
        {17, 29, false, 162},  {17, 29, true, 163},    // Ctrl, right Ctrl
        {18, 56, false, 164},  {18, 56, true, 165},    // Alt, right Alt (AltGr)
        {161, 54, false, 161},                         // already sided, as the grab reports it
        {65, 30, false, 65},   {109, 74, false, 109},  // A, keypad minus
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecorderVirtualKey({c.virtualKey, c.scanCode, c.extended}), c.recorded)
            << "virtual key " << c.virtualKey << " scan " << c.scanCode << " extended "
            << c.extended;
    }
}

}  // namespace
}  // namespace Tessarin
