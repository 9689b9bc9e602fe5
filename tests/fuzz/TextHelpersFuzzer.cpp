// Fuzz target: the number and text helpers every file reader relies on. ParseDecimal must read as
// strtoll/wcstoll cut to the int range, ParseHexadecimal as wcstol with base 16; FormatWide's
// integer and text conversions must print what snprintf prints for the same directive (within
// its width limit); UTF-8 and UTF-16 conversions must give back what they were given.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "FuzzSupport.h"
#include "base/NumberText.h"
#include "base/TextConvert.h"
#include "base/WideFormat.h"

namespace {

constexpr int kMaxFieldWidth = 4096;  // FormatWide's limit for widths and precisions

int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void CheckNumbers(std::string_view bytes) {
    const std::string narrow(bytes);
    const WideString wide = FromUtf8(bytes);
    // The C functions stop at the first NUL, as ours stop at any character that is no digit.
    const int expectedNarrow = ClampToInt(std::strtoll(narrow.c_str(), nullptr, 10));
    FUZZ_CHECK(ParseDecimal(std::string_view(narrow)) == expectedNarrow, narrow);
    const int expectedWide = ClampToInt(std::wcstoll(wide.c_str(), nullptr, 10));
    FUZZ_CHECK(ParseDecimal(wide) == expectedWide, Printable(wide));
    const long expectedHex = std::wcstol(wide.c_str(), nullptr, 16);
    FUZZ_CHECK(ParseHexadecimal(wide) == expectedHex,
               Printable(wide) + " gives " + std::to_string(ParseHexadecimal(wide)) + ", wcstol " +
                   std::to_string(expectedHex));
}

// One directive built from the input, formatted by FormatWide and by snprintf.
void CheckDirective(FuzzInput& input) {
    static constexpr char kConversions[] = {'d', 'i', 'u', 'x', 'X', 'o', 's'};
    const char conversion = kConversions[input.Pick(std::size(kConversions))];
    std::string flags;
    for (const char flag : {'-', '0', '+', ' ', '#'})
        if (input.Flag()) flags += flag;

    std::vector<FormatArg> args;
    // Width and precision: none, written, or from an argument (maybe negative, maybe huge).
    std::string width, precision;
    int widthValue = INT_MIN, precisionValue = INT_MIN;  // INT_MIN: a "*" is not used
    const auto sized = [&](std::string& text, int& value) {
        switch (input.Pick(4)) {
            case 1: {
                // From 1: a written width never starts with "0", which would be the zero flag.
                const long long written = input.Range(1, 99999);
                text = std::to_string(written);
                value = static_cast<int>(std::min<long long>(written, kMaxFieldWidth));
                return false;
            }
            case 2: {
                const long long given = input.Range(-6000, 6000);
                args.emplace_back(given);
                text = "*";
                value =
                    static_cast<int>(std::clamp<long long>(given, -kMaxFieldWidth, kMaxFieldWidth));
                return true;
            }
            case 3: {
                const long long given = input.Any64();
                args.emplace_back(given);
                text = "*";
                value =
                    static_cast<int>(std::clamp<long long>(given, -kMaxFieldWidth, kMaxFieldWidth));
                return true;
            }
            default:
                return false;
        }
    };
    sized(width, widthValue);
    const bool hasPrecision = input.Flag();
    if (hasPrecision && !sized(precision, precisionValue) && precision.empty())
        precisionValue = 0;  // "." alone

    long long value = 0;
    std::string text;
    if (conversion == 's') {
        for (char c : input.Bytes(40)) text += static_cast<char>(0x20 + (c & 0x3F));  // ASCII
        args.emplace_back(text);
    } else {
        value = input.Flag() ? input.Range(-70000, 70000) : input.Any64();
        args.emplace_back(value);
    }

    // Our format, and the same for snprintf with the values FormatWide uses.
    std::string ours = "%" + flags + width + (hasPrecision ? "." + precision : "") + conversion;
    // A negative width given with "*" means "-" and its size; a negative precision means none.
    std::string theirs = "%" + flags;
    if (!width.empty()) theirs += std::to_string(widthValue);
    if (hasPrecision && precisionValue >= 0) theirs += "." + std::to_string(precisionValue);
    std::vector<char> buffer(3 * kMaxFieldWidth + 64);
    if (conversion == 's') {
        std::snprintf(buffer.data(), buffer.size(), (theirs + "s").c_str(), text.c_str());
    } else if (conversion == 'd' || conversion == 'i') {
        std::snprintf(buffer.data(), buffer.size(), (theirs + "lld").c_str(), value);
    } else {
        // Unsigned conversions see the 32-bit value of an argument in the range of a 32-bit int
        // or unsigned, as a Windows int argument would give them, and all 64 bits otherwise.
        unsigned long long magnitude = static_cast<unsigned long long>(value);
        if (value >= INT32_MIN && value <= static_cast<long long>(UINT32_MAX))
            magnitude &= 0xFFFFFFFFULL;
        std::snprintf(buffer.data(), buffer.size(), (theirs + "ll" + conversion).c_str(),
                      magnitude);
    }
    const WideString result = FormatWideArgs(FromUtf8(ours), args);
    FUZZ_CHECK(result == FromUtf8(buffer.data()), ours + " with " + theirs + ": ours \"" +
                                                      Printable(result) + "\", snprintf \"" +
                                                      buffer.data() + "\"");
}

// Any format text with any arguments: never more than the limits allow.
void CheckFreeFormat(FuzzInput& input) {
    const WideString format = input.Text(64);
    std::vector<FormatArg> args;
    size_t longestText = 0;
    for (size_t count = input.Pick(5); count > 0; --count) {
        switch (input.Pick(4)) {
            case 0:
                args.emplace_back(input.Any64());
                break;
            case 1: {
                double real = 0;
                const long long bits = input.Any64();
                std::memcpy(&real, &bits, sizeof real);  // every double, NaN and infinities too
                args.emplace_back(real);
                break;
            }
            case 2: {
                const WideString text = input.Text(32);
                longestText = std::max(longestText, text.size());
                args.emplace_back(text);
                break;
            }
            default:
                args.emplace_back(static_cast<int>(input.Range(INT_MIN, INT_MAX)));
                break;
        }
    }
    const WideString result = FormatWideArgs(format, args);
    // Each conversion prints at most a field of the width limit, a precision's worth of digits
    // (or a float's few hundred characters) and the sign and prefix.
    const size_t bound =
        format.size() + (format.size() / 2 + 1) * (2 * kMaxFieldWidth + longestText + 600);
    FUZZ_CHECK(result.size() <= bound, std::to_string(result.size()) + " characters");
}

void CheckConversions(std::string_view bytes) {
    const std::string narrow(bytes);
    const WideString wide = FromUtf8(bytes);
    // Valid UTF-8 (without NUL, where ToUtf8 stops) comes back byte for byte; invalid bytes have
    // each become a U+FFFD, so it cannot.
    if (narrow.find('\0') == std::string::npos)
        FUZZ_CHECK((ToUtf8(wide) == narrow) == IsValidUtf8(bytes), narrow);
    FUZZ_CHECK(FromUtf16(ToUtf16(wide)) == wide, narrow);
    // Raw wide characters: whatever is no scalar value becomes U+FFFD, the rest stays.
    WideString raw;
    for (size_t k = 0; k + 4 <= bytes.size() && raw.size() < 256; k += 4) {
        uint32_t unit = 0;
        std::memcpy(&unit, bytes.data() + k, 4);
        if (unit != 0) raw.push_back(static_cast<wchar_t>(unit));
    }
    WideString cleaned = raw;
    for (wchar_t& c : cleaned) {
        const auto u = static_cast<uint32_t>(c);
        if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) c = 0xFFFD;
    }
    FUZZ_CHECK(FromUtf8(ToUtf8(raw)) == cleaned, Printable(raw));
    FUZZ_CHECK(FromUtf16(ToUtf16(raw)) == cleaned, Printable(raw));
    FUZZ_CHECK(IsValidUtf8(ToUtf8(raw)), Printable(raw));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    switch (input.Pick(4)) {
        case 0:
            CheckNumbers(input.Rest());
            break;
        case 1:
            CheckDirective(input);
            break;
        case 2:
            CheckFreeFormat(input);
            break;
        default:
            CheckConversions(input.Rest());
            break;
    }
    return 0;
}
