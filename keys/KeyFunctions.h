// KeyFunctions.h — how a key assignment is shown: the title and text of the keyboard view's tip
// for each kind of function, macro names in the user's language, the fifteen shortcuts' texts and
// the name of a key combination. Pure functions over the language texts handed in; any thread.
#pragma once

#include "base/WideString.h"
#include "storage/KeyFunctionTypes.h"
#include "storage/ProfileTexts.h"
#include "storage/TableRecords.h"

namespace keyfn {

/// The tip shown over an assigned key. `shown` is false for rows that have none.
struct KeyDescription {
    bool shown = false;
    int titleNumber = 0;  // language text of the title
    WideString title;
    WideString text;
};

/// The description of a stored row (title and text by `macro_type`).
KeyDescription DescribeKey(const KeyMacroData& row, const ProfileTexts& texts);

/// What a screen reader says of a key on the key page: "Caps Lock — acts as Escape",
/// "F5 — plays macro ‘Build’", "A — its own function" (no `row`), or the key with its tip's
/// title and text for the other functions.
WideString SpokenKey(const WideString& keyName, const KeyMacroData* row, const ProfileTexts& texts);

/// A stored macro name as lists and tips show it: a leading word for "Macro" of one of the six
/// languages becomes the current language's word (text 331); outside the six, unchanged.
WideString ShownMacroName(const WideString& storedName, const ProfileTexts& texts);

/// Text number of shortcut `value` (1 … 15), 0 for any other value.
int ShortcutTextNumber(int value);
/// Text number of mouse function `value` (1, 2, 3, 7, 8), 0 for any other value.
int MouseTextNumber(int value);

/// The name of a combination: the modifiers of `modifierBits` ("Ctrl", "Shift", "Alt", "Win")
/// then `keyName`, joined by "+".
WideString CombinationName(int modifierBits, const WideString& keyName);

/// Language texts of the kinds the key page adds beyond the classic set.
inline constexpr int kSwitchProfileText = 806;

}  // namespace keyfn
