// KeyFunctionTypes.h — the values of `macro_type` in t_key_macro_data: what a key's stored row
// makes the key do, with the values each kind keeps. The key page writes rows with them; profile
// files are checked against them before their rows are stored. Pure; any thread.
#pragma once

#include "storage/TableRecords.h"

enum KeyFunctionType : int {
    kKeyDisabled = 1,
    kKeyCombination = 2,  // macro_value: key code, macro_value2: modifier bits
    kKeyMacro = 3,        // macro_value: macro id
    kKeyMouse = 5,
    kKeyMultimedia = 6,
    kKeyShortcut = 7,  // macro_value: shortcut 1 … 15
    // Carried out on this computer; macro_value is the id of the t_key_otherdata row.
    kKeyStartProgram = 8,
    kKeyOpenWebPage = 9,
    kKeyPasteText = 10,
    kKeySwitchProfile = 11,
    kKeyExtendedCombination = 12,  // as 2, for key function list items from 500 on
};

/// Modifier bits of a combination's macro_value2.
enum KeyModifierBits : int {
    kModifierControl = 1,
    kModifierShift = 2,
    kModifierAlt = 4,
    kModifierWindows = 8,
};

/// The keyboard's Fn key: it switches layers and never takes an assignment.
inline constexpr int kFnKeyCode = 175;
inline constexpr int kShortcutCount = 15;

/// Types 8 to 11: the key's action runs on this computer, with a t_key_otherdata row.
constexpr bool IsComputerActionType(int type) {
    return type >= kKeyStartProgram && type <= kKeySwitchProfile;
}

/// Whether a row's key and values make sense for its type: a key code of the keyboard's range
/// other than Fn, no negative value, a known type and a value that type can hold. Rows that fail
/// are never stored from a file.
bool IsPlausibleKeyRow(const KeyMacroData& row);
