// MacroRules.h — the rules of a macro's values that the page, the recorder and the import share:
// the play count's range, the delay modes and the longest delay, the record types, and the name
// of a pasted copy. Pure; any thread.
#pragma once

#include <vector>

#include "base/WideString.h"

namespace macro {

/// How often the keyboard plays a macro per key press.
inline constexpr int kMinPlayCount = 1;
inline constexpr int kMaxPlayCount = 99;
/// The longest wait after one event, in milliseconds (what the keyboard's action byte holds).
inline constexpr int kMaxDelay = 31000;
/// The fixed delay a new macro or an empty field starts from.
inline constexpr int kDefaultFixedDelay = 10;

/// Record types (t_macrorecord.type).
inline constexpr int kRecordDelay = 1;
inline constexpr int kRecordKeyDown = 2;
inline constexpr int kRecordKeyUp = 3;

/// How a recording treats the time between events (t_macro_data.delay_type).
enum DelayMode : int {
    kRecordDelays = 1,  // the real time between the events
    kNoDelays = 2,      // every delay 0
    kFixedDelay = 3,    // one fixed delay after every event
};

/// The play count `typed` stands for: below 1 it is 1, above 99 it is 99.
int ClampPlayCount(int typed);
/// A delay limited to 0 … 31000.
int ClampDelay(int delay);
/// A delay mode from the file or the page; anything unknown records the real delays.
DelayMode DelayModeOf(int value);
/// The number a field's text stands for: its leading decimal digits (0 when there are none);
/// an empty text is `empty`. Values beyond the int range stop at its ends.
int FieldNumber(const WideString& text, int empty = 0);

/// The name of the next copy of a macro named `name`: "<name> - 1", or the first number not
/// taken by `taken` ("M - 2" when "M - 1" exists).
WideString CopyName(const WideString& name, const std::vector<WideString>& taken);

/// True for the records that are key presses or releases (what the record limit counts and the
/// keyboard plays).
inline bool IsKeyRecord(int type) {
    return type == kRecordKeyDown || type == kRecordKeyUp;
}

}  // namespace macro
