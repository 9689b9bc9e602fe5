// WideTrim.h — a wide text without the spaces, tabs and line ends around it, as typed entries and
// the lines of settings files are read. Any thread.
#pragma once

#include "base/WideString.h"

inline WideString TrimmedWide(const WideString& text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == WideString::npos) return {};
    const size_t last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}
