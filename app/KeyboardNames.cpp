// KeyboardNames.cpp — keyboard look-up by name, layout name or type.
#include "app/KeyboardNames.h"

#include <cwctype>
#include <string>

namespace {

// Lengths are compared first, so the loop never reads past either string; case is folded one
// character at a time.
bool SameIgnoringCase(const WideString& a, const WideString& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i]))) return false;
    }
    return true;
}

}  // namespace

const KeyboardEntry* FindKeyboard(const std::vector<KeyboardEntry>& keyboards,
                                  const WideString& text) {
    // Empty text matches nothing, not even a keyboard whose name or layout name is empty.
    if (text.empty()) return nullptr;
    for (const KeyboardEntry& keyboard : keyboards) {
        if (SameIgnoringCase(keyboard.name, text) || SameIgnoringCase(keyboard.device_info, text))
            return &keyboard;
    }
    // Types are tried only after every name and layout name, so a keyboard named "302" wins over
    // the one of type 302.
    for (const KeyboardEntry& keyboard : keyboards) {
        if (std::to_wstring(keyboard.device_type) == text) return &keyboard;
    }
    return nullptr;
}
