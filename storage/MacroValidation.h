// MacroValidation.h — the checks every macro passes before it is stored from a file (a macro
// file, or the macros a profile file carries), and the value ranges they enforce, which the macro
// page, the recorder and the import share: the play count, the delay modes and the longest
// delay, the record types. A record must be a delay, a key press or a key release, name a key
// the keyboard has, and wait 0 to 31000 ms; the others are dropped and counted. The name is
// brought within the typed names' limit and made one the macro list does not have yet. Pure;
// any thread.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "storage/TableRecords.h"

namespace macro {

/// How often the keyboard plays a macro per key press.
inline constexpr int kMinPlayCount = 1;
inline constexpr int kMaxPlayCount = 99;
/// The longest wait after one event, in milliseconds (what the keyboard's action byte holds).
inline constexpr int kMaxDelay = 31000;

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

/// True for the records that are key presses or releases (what the record limit counts and the
/// keyboard plays).
inline bool IsKeyRecord(int type) {
    return type == kRecordKeyDown || type == kRecordKeyUp;
}

/// True for a record that may be stored and played.
bool IsStorableRecord(const MacroRecord& record);

/// What the checks of one macro from a file found.
struct MacroCheck {
    int keptRecords = 0;
    int skippedRecords = 0;
    WideString longName;  ///< the name as the file gave it, when it was shortened
};

/// The one check of a macro from a file: the header's play count and delay settings are brought
/// into their ranges, its link count cleared, its name shortened and made unlike every name of
/// `takenNames` (the macros there already), and records that cannot be stored and played are
/// dropped (the rest renumbered 0, 1, 2 …).
MacroCheck CheckImportedMacro(MacroData& header, std::vector<MacroRecord>& records,
                              const std::vector<WideString>& takenNames);

}  // namespace macro
