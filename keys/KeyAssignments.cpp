// KeyAssignments.cpp — the store rules of key assignments.
#include "keys/KeyAssignments.h"

#include <algorithm>

#include "storage/DeviceDatabase.h"

// Refuses codes below 1 as no key and the Fn code as fixed; every other code passes, including
// codes the current layout lacks.
KeyRefusal KeyAssignments::CheckKey(int keyCode) {
    if (keyCode < 1) return KeyRefusal::NoKey;
    if (keyCode == kFnKeyCode) return KeyRefusal::FnKey;
    return KeyRefusal::None;
}

// Loads the profile's whole row list on every call and counts the rows whose type is in `types`;
// an empty `types` list gives 0.
int KeyAssignments::CountKeys(int profile, std::initializer_list<int> types) {
    int count = 0;
    for (const KeyMacroData& row : Load(profile)) {
        if (std::find(types.begin(), types.end(), row.macro_type) != types.end()) ++count;
    }
    return count;
}

// The two limits are separate pools, and each pool counts both of its types together. Any other
// type, such as disabled, mouse or computer actions, passes with no count at all. With 200 rows
// already in a pool, the check refuses.
KeyRefusal KeyAssignments::CheckLimit(int profile, int type) {
    if (type == kKeyCombination || type == kKeyExtendedCombination) {
        if (CountKeys(profile, {kKeyCombination, kKeyExtendedCombination}) >= kMaxFunctionKeys)
            return KeyRefusal::TooManyFunctionKeys;
    } else if (type == kKeyMacro || type == kKeyShortcut) {
        if (CountKeys(profile, {kKeyMacro, kKeyShortcut}) >= kMaxMacroKeys)
            return KeyRefusal::TooManyMacroKeys;
    }
    return KeyRefusal::None;
}

std::vector<KeyMacroData> KeyAssignments::Load(int profile) {
    std::vector<KeyMacroData> rows;
    database_.LoadKeyMacros(profile, 0, rows);
    return rows;
}

bool KeyAssignments::Get(int profile, int keyCode, KeyMacroData& row) {
    return database_.GetKeyMacro(profile, 0, keyCode, row);
}

int KeyAssignments::Store(int profile, int keyCode, const KeyFunction& function,
                          KeyMacroData& stored) {
    // Cleared first so that a refused or failed store leaves the caller an empty row.
    stored = {};
    if (CheckKey(keyCode) != KeyRefusal::None || profile <= 0) return 0;
    KeyMacroData row;
    row.profile = profile;
    row.fn_layer = 0;
    row.key_code = keyCode;
    row.layout_value = 0;
    row.macro_type = function.type;
    row.macro_value = function.value;
    row.macro_value2 = function.value2;
    row.macro_value3 = function.value3;
    row.macro_desc = function.desc;

    int keyId = 0;
    // For these types the row's macro_value becomes the id of the new extra-data row, so
    // function.value is not what gets written.
    if (IsComputerActionType(function.type)) {
        // The row points to its extra data: both are written, or neither.
        const bool committed = database_.RunInTransaction([&] {
            KeyOtherData other{function.desc, function.param, function.type};
            row.macro_value = database_.AddKeyOtherData(other);
            if (row.macro_value <= 0) return false;
            keyId = database_.SaveKeyMacro(row);
            return keyId > 0;
        });
        // keyId may already hold a saved id when the commit itself fails, so it is reset here to
        // report that nothing was stored.
        if (!committed) keyId = 0;
    } else {
        keyId = database_.SaveKeyMacro(row);
    }
    if (keyId > 0) {
        stored = row;
        stored.key_id = keyId;
    }
    return keyId;
}

// An empty KeyFunction has type 0 and all values 0, and Store saves that row like any other.
int KeyAssignments::Restore(int profile, int keyCode) {
    KeyMacroData stored;
    return Store(profile, keyCode, KeyFunction{}, stored);
}

int KeyAssignments::Disable(int profile, int keyCode, const WideString& desc) {
    KeyMacroData stored;
    KeyFunction disabled;
    disabled.type = kKeyDisabled;
    disabled.value = 1;
    disabled.desc = desc;
    return Store(profile, keyCode, disabled, stored);
}
