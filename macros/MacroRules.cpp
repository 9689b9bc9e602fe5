// MacroRules.cpp — clamping, numbers of fields, copy names.
#include "macros/MacroRules.h"

#include <algorithm>
#include <climits>

#include "storage/UniqueName.h"

namespace macro {

// Leading spaces are skipped and an optional sign is read; parsing stops at the first non-digit.
// So " 42x" gives 42, "-" alone gives 0, and only an empty or all-space text gives `empty`.
int FieldNumber(const WideString& text, int empty) {
    size_t at = 0;
    while (at < text.size() && text[at] == L' ') ++at;
    if (at == text.size()) return empty;
    bool negative = false;
    if (text[at] == L'-' || text[at] == L'+') negative = text[at++] == L'-';
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        // The cap keeps value * 10 + 9 below LLONG_MAX while staying far above INT_MAX. A long run
        // of digits stops growing there and is then clamped, so "99999999999" yields INT_MAX.
        value = std::min<long long>(value * 10 + (text[at] - L'0'), LLONG_MAX / 20);
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

WideString CopyName(const WideString& name, const std::vector<WideString>& taken) {
    // The base handed to MakeUniqueName is the name followed by " -".
    return MakeUniqueName(name + L" -", taken);
}

}  // namespace macro
