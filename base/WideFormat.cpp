// WideFormat.cpp — a small printf interpreter over typed arguments, so a format text from a
// file can never make the program read an argument it was not given.
#include "base/WideFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "base/TextConvert.h"

// Narrow texts are read as UTF-8 and stored wide, so "%s" prints them like wide ones.
FormatArg::FormatArg(const char* v) : value_(FromUtf8(v)) {}
FormatArg::FormatArg(const std::string& v) : value_(FromUtf8(v)) {}

namespace {

// Widths and precisions stop here, written or given with "*": no format the program keeps needs
// more, and a text or an argument asking for billions of characters must not get them.
constexpr int kMaxFieldWidth = 4096;

// One parsed directive; a width of 0 means none, and a precision of -1 means none was given.
struct Directive {
    bool left = false, zero = false, plus = false, space = false, alternate = false;
    int width = 0;
    int precision = -1;
};

// Zero fill goes after any sign and after a 0x or 0X prefix, and left alignment wins over it:
// "-42" at width 6 with "0" gives "-00042", with "-" gives "-42   ".
WideString Pad(WideString body, const Directive& directive, bool numeric) {
    if (static_cast<int>(body.size()) >= directive.width) return body;
    const size_t fill = directive.width - body.size();
    if (directive.left) return body + WideString(fill, L' ');
    if (directive.zero && numeric) {
        size_t at = 0;
        if (!body.empty() && (body[0] == L'-' || body[0] == L'+' || body[0] == L' ')) at = 1;
        if (body.size() > at + 1 && body[at] == L'0' &&
            (body[at + 1] == L'x' || body[at + 1] == L'X'))
            at += 2;
        return body.insert(at, fill, L'0');
    }
    return WideString(fill, L' ') + body;
}

// A floating-point argument of an integer conversion: cut toward zero, stopped at the ends of the
// long long range (NaN counts as 0), where a plain conversion would be undefined.
long long TruncateToInteger(double value) {
    // 0x1p63 is 2^63, one past LLONG_MAX, so 1e19 gives LLONG_MAX; -2^63 itself converts exactly,
    // and -3.7 gives -3.
    if (std::isnan(value)) return 0;
    if (value >= 0x1p63) return LLONG_MAX;
    if (value < -0x1p63) return LLONG_MIN;
    return static_cast<long long>(value);
}

WideString FormatInteger(long long value, wchar_t conversion, const Directive& directive) {
    const bool isSigned = conversion == L'd' || conversion == L'i';
    unsigned long long magnitude;
    bool negative = false;
    // Negating in unsigned arithmetic gives LLONG_MIN the magnitude 2^63 without signed overflow.
    if (isSigned) {
        negative = value < 0;
        magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    } else {
        // Unsigned conversions see the 32-bit value, as with a Windows `int` argument.
        magnitude = static_cast<unsigned long long>(value);
        // Only values that fit in 32 bits are masked: -1 with "%x" gives "ffffffff", while 2^40
        // keeps its full width.
        if (value >= INT32_MIN && value <= static_cast<long long>(UINT32_MAX))
            magnitude &= 0xFFFFFFFFULL;
    }
    const unsigned base = conversion == L'x' || conversion == L'X' ? 16
                          : conversion == L'o'                     ? 8
                                                                   : 10;
    const wchar_t* digits = conversion == L'X' ? L"0123456789ABCDEF" : L"0123456789abcdef";
    WideString body;
    // Digits come out lowest first, each put in front; the do-while makes 0 still give "0".
    do {
        body.insert(body.begin(), digits[magnitude % base]);
        magnitude /= base;
    } while (magnitude != 0);
    // Precision is a minimum count of digits: 42 with ".5" gives "00042".
    if (directive.precision >= 0 && static_cast<int>(body.size()) < directive.precision)
        body.insert(0, directive.precision - body.size(), L'0');
    if (directive.precision == 0 && body == L"0") body.clear();
    // The 0x prefix is added only for values other than zero.
    if (directive.alternate && base == 16 && value != 0)
        body.insert(0, conversion == L'X' ? L"0X" : L"0x");
    // "#" gives an octal number a leading 0, as printf does (0 with precision 0 prints "0").
    if (directive.alternate && base == 8 && (body.empty() || body[0] != L'0'))
        body.insert(body.begin(), L'0');
    if (negative)
        body.insert(body.begin(), L'-');
    else if (isSigned && directive.plus)
        body.insert(body.begin(), L'+');
    else if (isSigned && directive.space)
        body.insert(body.begin(), L' ');
    // With a precision, the 0 flag is dropped and spaces pad instead: 7 with "%05.3d" gives "
    // 007".
    Directive padding = directive;
    if (directive.precision >= 0) padding.zero = false;
    return Pad(body, padding, true);
}

// snprintf gets the flags and precision but no width; Pad adds the width afterwards, so zero fill
// lands after the sign as it does for integers.
WideString FormatFloat(double value, wchar_t conversion, const Directive& directive) {
    std::string format = "%";
    if (directive.plus) format += '+';
    if (directive.space) format += ' ';
    if (directive.alternate) format += '#';
    if (directive.precision >= 0) format += "." + std::to_string(directive.precision);
    format += static_cast<char>(conversion);
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return Pad(FromUtf8(buffer), directive, true);
}

}  // namespace

// `next` counts the arguments used; one directive can take up to three: one each for a "*" width,
// a "*" precision and the conversion.
WideString FormatWideArgs(const WideString& format, const std::vector<FormatArg>& args) {
    WideString out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') {
            out.push_back(format[i]);
            continue;
        }
        // "%%" prints one % and takes no argument.
        if (i + 1 < format.size() && format[i + 1] == L'%') {
            out.push_back(L'%');
            ++i;
            continue;
        }
        // `start` keeps the position of the %, so an unfinished or unknown directive can be copied
        // out as written.
        const size_t start = i++;
        Directive directive;
        for (; i < format.size(); ++i) {
            const wchar_t f = format[i];
            if (f == L'-')
                directive.left = true;
            else if (f == L'0')
                directive.zero = true;
            else if (f == L'+')
                directive.plus = true;
            else if (f == L' ')
                directive.space = true;
            else if (f == L'#')
                directive.alternate = true;
            else
                break;
        }
        // A width or precision: digits, or "*" taking the next argument (which may be negative).
        // Either way the result lies within ±kMaxFieldWidth.
        const auto readNumber = [&](int& target) {
            // A "*" uses up the next argument even when it is no integer; in that case the field
            // is left as it was.
            if (i < format.size() && format[i] == L'*') {
                ++i;
                if (next < args.size()) {
                    if (auto* v = std::get_if<long long>(&args[next].value()))
                        target = static_cast<int>(std::clamp<long long>(
                            *v, -static_cast<long long>(kMaxFieldWidth), kMaxFieldWidth));
                    ++next;
                }
                return;
            }
            int value = 0;
            bool any = false;
            for (; i < format.size() && format[i] >= L'0' && format[i] <= L'9'; ++i) {
                // Reading saturates at kMaxFieldWidth on every digit, so "99999" reads as 4096 and
                // the sum stays below 41000, well inside int.
                value = std::min(value * 10 + (format[i] - L'0'), kMaxFieldWidth);
                any = true;
            }
            if (any) target = value;
        };
        readNumber(directive.width);
        // A negative width given with "*" means left alignment: -8 becomes width 8 with the "-"
        // flag.
        if (directive.width < 0) {
            directive.left = true;
            directive.width = -directive.width;
        }
        // A "." alone means precision 0, while a negative "*" precision stays negative and so
        // counts as none.
        if (i < format.size() && format[i] == L'.') {
            ++i;
            directive.precision = 0;
            readNumber(directive.precision);
        }
        // Size letters are skipped because each argument carries its own type; "I64" is read like
        // "ll".
        while (i < format.size() && (format[i] == L'h' || format[i] == L'l' || format[i] == L'L' ||
                                     format[i] == L'z' || format[i] == L'j' || format[i] == L't'))
            ++i;
        if (format.compare(i, 3, L"I64") == 0) i += 3;
        // A format that ends inside a directive prints the rest from its % on and takes no
        // argument.
        if (i >= format.size()) {
            out.append(format, start, WideString::npos);
            break;
        }
        const wchar_t conversion = format[i];
        // A known conversion uses up its argument even when the kind does not fit and nothing is
        // printed, so later directives still get their own arguments.
        const FormatArg* arg = next < args.size() ? &args[next++] : nullptr;
        const auto* number = arg ? std::get_if<long long>(&arg->value()) : nullptr;
        const auto* real = arg ? std::get_if<double>(&arg->value()) : nullptr;
        const auto* text = arg ? std::get_if<WideString>(&arg->value()) : nullptr;
        switch (conversion) {
            case L'd':
            case L'i':
            case L'u':
            case L'x':
            case L'X':
            case L'o':
                if (number)
                    out += FormatInteger(*number, conversion, directive);
                else if (real)
                    out += FormatInteger(TruncateToInteger(*real), conversion, directive);
                break;
            case L'c':
                // "%c" takes only an integer and prints it as one wide character.
                if (number)
                    out += Pad(WideString(1, static_cast<wchar_t>(*number)), directive, false);
                break;
            case L's':
            case L'S':
                if (text) {
                    // Precision cuts the text to that many characters before the width pads it.
                    WideString body =
                        directive.precision >= 0 ? text->substr(0, directive.precision) : *text;
                    out += Pad(body, directive, false);
                }
                break;
            case L'f':
            case L'F':
            case L'g':
            case L'G':
            case L'e':
            case L'E':
                if (real)
                    out += FormatFloat(*real, conversion, directive);
                else if (number)
                    out += FormatFloat(static_cast<double>(*number), conversion, directive);
                break;
            default:
                // Not a conversion we know: keep the text as written.
                out.append(format, start, i - start + 1);
                // An unknown conversion gives its argument back, so the next directive receives
                // it.
                if (arg) --next;
                break;
        }
    }
    return out;
}
