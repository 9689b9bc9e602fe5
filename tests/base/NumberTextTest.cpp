// `_wtoi` and `wcstol(…, 16)` readings of the texts found in the shipped files and settings.
#include <gtest/gtest.h>

#include <climits>
#include <cwchar>

#include "base/NumberText.h"

// Leading blanks are skipped, a sign must touch the digits ("- 3" gives 0), reading stops at the
// first non-digit ("1.5" gives 1), and values past the int range saturate at INT_MAX or INT_MIN.
TEST(NumberText, DecimalReadsLikeWtoi) {
    const std::pair<const wchar_t*, int> cases[] = {
        {L"", 0},
        {L"abc", 0},
        {L"42", 42},
        {L"  \t-17x", -17},
        {L"+8", 8},
        {L"1.5", 1},
        {L"0012", 12},
        {L"- 3", 0},
        {L"2052", 2052},
        {L"99999999999", INT_MAX},
        {L"-99999999999", INT_MIN},
        {L"2147483647", INT_MAX},
        {L"-2147483648", INT_MIN},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseDecimal(text), expected) << "text: " << text;
    // The narrow overload reads the same way, ignoring the blanks on both sides.
    EXPECT_EQ(ParseDecimal(std::string_view("  301 ")), 301);
}

TEST(NumberText, HexadecimalReadsLikeWcstolBase16) {
    // A 0x or 0X prefix is optional, but "0x" and "0xg" give 0; reading stops at the first non-hex
    // character, so "12G4" gives 0x12, and "-10" negates to -16.
    const std::pair<const wchar_t*, long> cases[] = {
        {L"", 0},
        {L"zz", 0},
        {L"FF02", 0xFF02},
        {L"0xff01", 0xFF01},
        {L"0X1A", 0x1A},
        {L"  1a2b ", 0x1A2B},
        {L"-10", -16},
        {L"0x", 0},
        {L"0xg", 0},
        {L"12G4", 0x12},
        {L"FFFFFFFFFFFFFFFFFFFF", LONG_MAX},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseHexadecimal(text), expected) << "text: " << text;
}

TEST(NumberText, HexadecimalSaturatesAtEveryLengthLikeWcstol) {
    // Texts at and past the ends of the long range, long enough to wrap 64 bits on the way.
    const std::pair<const wchar_t*, long> cases[] = {
        {L"7FFFFFFFFFFFFFFF", LONG_MAX},
        {L"8000000000000000", LONG_MAX},
        {L"-7FFFFFFFFFFFFFFF", -LONG_MAX},
        {L"-8000000000000000", LONG_MIN},
        {L"-0x8000000000000000", LONG_MIN},
        {L"-8000000000000001", LONG_MIN},
        {L"10000000000000000", LONG_MAX},
        {L"-10000000000000000", LONG_MIN},
        {L"0x100000000000000001", LONG_MAX},
        {L"00000000000000000000000000000000001F", 0x1F},
        {L"1000000000000000F000000000000000", LONG_MAX},
    };
    // Each text is also checked against wcstol itself; texts of 17 or more digits would wrap a
    // 64-bit accumulator, yet must saturate, while many leading zeros still give the small value.
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseHexadecimal(text), expected) << "text: " << text;
        EXPECT_EQ(ParseHexadecimal(text), std::wcstol(text, nullptr, 16)) << "text: " << text;
    }
}
