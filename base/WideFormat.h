// WideFormat.h — printf-style formatting of wide texts with the Windows meaning of the
// conversions: in a wide format "%s" takes a wide text. Used for the formats the program keeps
// verbatim ("%s %d", "Ver: %s", "%slanguage\\%d.lan", "%02X" …).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "base/WideString.h"

/// One argument of `FormatWide`: a number or a text.
class FormatArg {
public:
    FormatArg(int v) : value_(static_cast<long long>(v)) {}
    FormatArg(unsigned v) : value_(static_cast<long long>(v)) {}
    FormatArg(long v) : value_(static_cast<long long>(v)) {}
    FormatArg(unsigned long v) : value_(static_cast<long long>(v)) {}
    FormatArg(long long v) : value_(v) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(const wchar_t* v) : value_(WideString(v ? v : L"(null)")) {}
    FormatArg(const WideString& v) : value_(v) {}
    FormatArg(const char* v);
    FormatArg(const std::string& v);

    const std::variant<long long, double, WideString>& value() const { return value_; }

private:
    std::variant<long long, double, WideString> value_;
};

/// Formats `format` with `args`. Conversions: %d %i %u %x %X %o %c %s %S %f %g %%, with flags
/// (-, 0, +, space, #), width, precision and the size letters h, l, ll, I64 (ignored). A
/// conversion without an argument, or with one of the wrong kind, prints nothing for itself
/// instead of reading memory it was not given. Widths and precisions, written or given with "*",
/// stop at 4096 characters; a floating-point argument of an integer conversion is cut toward zero
/// and stops at the ends of the long long range. Any thread.
WideString FormatWideArgs(const WideString& format, const std::vector<FormatArg>& args);

template <typename... Args>
WideString FormatWide(const WideString& format, const Args&... args) {
    return FormatWideArgs(format, std::vector<FormatArg>{FormatArg(args)...});
}
