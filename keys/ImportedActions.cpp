// ImportedActions.cpp — the waiting keys and their list.
#include "keys/ImportedActions.h"

#include <cstdio>

#include "base/WideFormat.h"
#include "storage/DeviceDatabase.h"
#include "storage/KeyFunctionTypes.h"

std::vector<WaitingAction> WaitingActions(DeviceDatabase& database, int profile) {
    std::vector<WaitingAction> waiting;
    for (const KeyMacroData& key : database.UnconfirmedKeys(profile)) {
        WaitingAction action;
        action.keyCode = key.key_code;
        action.macroValue = key.macro_value;
        action.type = key.macro_type;
        WideString desc, param;
        int type = 0;
        database.GetKeyOtherData(key.macro_value, desc, param, type);
        action.value = key.macro_type == kKeyStartProgram ? param : desc;
        waiting.push_back(action);
    }
    return waiting;
}

WideString ShownVerbatim(const WideString& text) {
    WideString shown;
    for (const wchar_t c : text) {
        if (c == L'\n') {
            shown += L"\\n";
        } else if (c == L'\r') {
            shown += L"\\r";
        } else if (c == L'\t') {
            shown += L"\\t";
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
            wchar_t escaped[8];
            std::swprintf(escaped, 8, L"\\x%02X", unsigned(c));
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

WideString ListWaitingActions(const std::vector<WaitingAction>& actions,
                              const std::function<WideString(int code)>& keyName,
                              const std::function<WideString(int type)>& line) {
    WideString list;
    for (const WaitingAction& action : actions) {
        if (!list.empty()) list += L"\n";
        WideString value = ShownVerbatim(action.value);
        // A value longer than the question can show says how much more it holds, so nobody
        // allows a tail they did not see without knowing it is there (the custom-key dialog
        // shows all of it).
        constexpr size_t kLongest = 600;
        if (value.size() > kLongest)
            value = value.substr(0, kLongest) + L" \u2026 (+" +
                    std::to_wstring(value.size() - kLongest) + L")";
        list += FormatWide(line(action.type), keyName(action.keyCode), value);
    }
    return list;
}
