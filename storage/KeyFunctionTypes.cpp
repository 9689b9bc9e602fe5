// KeyFunctionTypes.cpp — which stored rows make sense.
#include "storage/KeyFunctionTypes.h"

bool IsPlausibleKeyRow(const KeyMacroData& row) {
    // Key codes run from 1 to 255; the Fn key code (175) is refused.
    if (row.key_code < 1 || row.key_code > 255 || row.key_code == kFnKeyCode) return false;
    // Every value is checked for a negative number here, so the cases below check only their own
    // bounds.
    if (row.fn_layer < 0 || row.layout_value < 0 || row.macro_value < 0 || row.macro_value2 < 0 ||
        row.macro_value3 < 0) {
        return false;
    }
    const int value = row.macro_value;
    switch (row.macro_type) {
        case kKeyDisabled:
            return true;
        case kKeyCombination:
            // 15 is all four modifier bits together (1 + 2 + 4 + 8); 0, no modifier, also passes.
            return value >= 1 && value <= 255 && row.macro_value2 <= 15;
        case kKeyExtendedCombination:
            return value >= 500;
        case kKeyMacro:
            return value > 0;
        case kKeyMouse:
            return value == 1 || value == 2 || value == 3 || value == 7 || value == 8;
        case kKeyMultimedia:
            return value >= 1 && value <= 7;
        case kKeyShortcut:
            return value >= 1 && value <= kShortcutCount;
        case kKeyStartProgram:
        case kKeyOpenWebPage:
        case kKeyPasteText:
        case kKeySwitchProfile:
            return value > 0;
        // Any type not listed, such as 4, is refused.
        default:
            return false;
    }
}
