// KeyAssignments.h — the stored assignments of one profile's keys (Fn layer 0) and the rules for
// changing them: no key and the Fn key take nothing, at most 200 keys play macros or shortcuts and
// at most 200 take functions of the key function list, a function with no values restores the
// key, and a key whose action runs on this computer stores its extra data with it in one
// transaction. UI thread (the database is safe to share, but the page owns these rules).
#pragma once

#include <vector>

#include "base/WideString.h"
#include "storage/KeyFunctionTypes.h"
#include "storage/TableRecords.h"

class DeviceDatabase;

/// A function to give a key: the type and values of its row (see KeyFunctionTypes.h).
struct KeyFunction {
    int type = 0;
    int value = 0;
    int value2 = 0;
    int value3 = 0;
    WideString desc;
    WideString param;  // extra data of types 8 to 11 (program path, target profile id)
};

/// Why a key cannot take what was asked.
enum class KeyRefusal {
    None,
    NoKey,                // no key is selected
    FnKey,                // the Fn key switches layers and takes nothing
    TooManyFunctionKeys,  // 200 keys already take key function list functions
    TooManyMacroKeys,     // 200 keys already play macros or shortcuts
};

class KeyAssignments {
public:
    static constexpr int kMaxFunctionKeys = 200;
    static constexpr int kMaxMacroKeys = 200;

    explicit KeyAssignments(DeviceDatabase& database) : database_(database) {}

    /// Whether `keyCode` may take an assignment at all.
    static KeyRefusal CheckKey(int keyCode);
    /// Whether one more key of `type` is allowed in `profile` (the 200-key limits).
    KeyRefusal CheckLimit(int profile, int type);
    /// Stored rows of `profile` whose type is one of `types`.
    int CountKeys(int profile, std::initializer_list<int> types);

    /// The stored rows of `profile`, in row order.
    std::vector<KeyMacroData> Load(int profile);
    /// The key's row; false when the key keeps its own function.
    bool Get(int profile, int keyCode, KeyMacroData& row);

    /// Stores `function` for the key: a row with values 0 removes the key's row; types 8 to 11
    /// also store their extra data, in the same transaction. Returns the stored row's id, or 0
    /// when nothing is stored (refused key, restored key or a failed write: the key then shows
    /// its default state). `stored` receives the row as written.
    int Store(int profile, int keyCode, const KeyFunction& function, KeyMacroData& stored);

    /// Restores the key's own function (removes its row).
    int Restore(int profile, int keyCode);
    /// Disables the key (type 1, value 1, description text `desc`).
    int Disable(int profile, int keyCode, const WideString& desc);

private:
    DeviceDatabase& database_;
};
