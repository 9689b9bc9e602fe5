// KeyboardNames.h — finding a catalogued keyboard by what a user types for it: its name
// ("Quenla QL-65"), its layout name ("QL-65") or its device type ("302"). The command line's
// virtual keyboard models and the scripting interface's keyboard choice both use it.
#pragma once

#include <vector>

#include "app/KeyboardEntry.h"

/// The keyboard of `keyboards` (the catalogue's keyboard list) that `text` names, letter case
/// aside; null when none does. Any thread.
const KeyboardEntry* FindKeyboard(const std::vector<KeyboardEntry>& keyboards,
                                  const WideString& text);
