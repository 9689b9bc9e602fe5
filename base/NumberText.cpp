// NumberText.cpp — `_wtoi` and `wcstol(…, 16)` without the locale and errno of the C library.
#include "base/NumberText.h"

#include <climits>
#include <cwctype>

namespace {

template <typename Char>
bool IsSpace(Char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

template <typename Char>
int ParseDecimalText(std::basic_string_view<Char> text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

int ParseDecimal(std::wstring_view text) {
    return ParseDecimalText(text);
}

int ParseDecimal(std::string_view text) {
    return ParseDecimalText(text);
}

long ParseHexadecimal(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    // "0x" is a prefix only when a hex digit follows it; otherwise the "0" alone is the number.
    if (i + 2 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X') &&
        HexDigit(text[i + 2]) >= 0)
        i += 2;
    // The magnitude of LONG_MIN. Overflow is seen before a digit is added, never after the value
    // has wrapped; the digits after it are still read, as wcstol reads them.
    constexpr unsigned long long kMagnitudeLimit = static_cast<unsigned long long>(LONG_MAX) + 1;
    unsigned long long value = 0;
    bool beyond = false;  // the value is past kMagnitudeLimit
    for (int digit; i < text.size() && (digit = HexDigit(text[i])) >= 0; ++i) {
        if (value > kMagnitudeLimit / 16)
            beyond = true;
        else
            value = value * 16 + static_cast<unsigned>(digit);
    }
    if (beyond || value > kMagnitudeLimit) return negative ? LONG_MIN : LONG_MAX;
    if (negative) {
        // LONG_MIN has no positive counterpart to negate.
        return value == kMagnitudeLimit ? LONG_MIN : -static_cast<long>(value);
    }
    return value == kMagnitudeLimit ? LONG_MAX : static_cast<long>(value);
}
