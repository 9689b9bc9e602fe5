// ImportedActions.h — the program, web-page and paste keys an import brought, which wait for the
// user's yes before they run: which keys of a profile wait, and the text of the one confirmation
// that lists them with their full path, address or text. UI thread.
#pragma once

#include <functional>
#include <vector>

#include "base/WideString.h"

class DeviceDatabase;

/// One key whose imported action waits.
struct WaitingAction {
    int keyCode = 0;
    int macroValue = 0;  // the extra-data row the confirmation frees
    int type = 0;        // kKeyStartProgram, kKeyOpenWebPage or kKeyPasteText
    WideString value;    // the program's path, the address or the text, as stored
};

/// The keys of `profile` (Fn layer 0) whose actions wait, in key order.
std::vector<WaitingAction> WaitingActions(DeviceDatabase& database, int profile);

/// `text` on one line with its line breaks, tabs and other control characters shown as "\n",
/// "\r", "\t" or "\xNN", so the confirmation shows every character a paste would type.
WideString ShownVerbatim(const WideString& text);

/// One line per key: `line(type)` is the language text of the kind ("%s: start the program %s"),
/// filled with the key's name (`keyName(code)`) and its value, shown verbatim; past 600
/// characters the rest is counted ("… (+N)") instead of shown.
WideString ListWaitingActions(const std::vector<WaitingAction>& actions,
                              const std::function<WideString(int code)>& keyName,
                              const std::function<WideString(int type)>& line);
