// The printf-style formats the program keeps, with wide "%s", and formats that ask for more
// arguments than they get.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "base/WideFormat.h"

TEST(WideFormat, FormatsTheProgramsFormats) {
    EXPECT_EQ(FormatWide(L"%s %d", L"Profile", 3), L"Profile 3");
    EXPECT_EQ(FormatWide(L"Ver: %s", WideString(L"1.0.2")), L"Ver: 1.0.2");
    EXPECT_EQ(FormatWide(L"%s//%s", L"a", L"b"), L"a//b");
    EXPECT_EQ(FormatWide(L"%slanguage\\%d.lan", L"/opt/t/", 2052), L"/opt/t/language\\2052.lan");
    EXPECT_EQ(FormatWide(L"db\\%s_data_v1.db", L"Quenla QL-300"), L"db\\Quenla QL-300_data_v1.db");
    EXPECT_EQ(FormatWide(L"%02X %02x %04X", 10, 255, 0xFF02), L"0A ff FF02");
    EXPECT_EQ(FormatWide(L"%5d|%-5d|%05d|%+d", 42, 42, -42, 7), L"   42|42   |-0042|+7");
    EXPECT_EQ(FormatWide(L"%u %x", -1, -1), L"4294967295 ffffffff");
    EXPECT_EQ(FormatWide(L"%.2f%%", 12.345), L"12.35%");
    EXPECT_EQ(FormatWide(L"%c%ls", L'x', "utf8 ✓"), L"xutf8 ✓");
    EXPECT_EQ(FormatWide(L"HID#VID_%04X&PID_%04X", 0x3151, 0x4015), L"HID#VID_3151&PID_4015");
    EXPECT_EQ(FormatWide(L"%#o|%#o|%#.0o|%#5.3o|%#x", 8, 0, 0, 8, 0), L"010|0|0|  010|0");
}

TEST(WideFormat, MissingOrMismatchedArgumentsPrintNothingForThemselves) {
    EXPECT_EQ(FormatWide(L"%s and %d"), L" and ");
    EXPECT_EQ(FormatWide(L"%d|%s", L"text", 5), L"|");
    EXPECT_EQ(FormatWide(L"100%"), L"100%");
    EXPECT_EQ(FormatWide(L"%q stays", 1), L"%q stays");
}

TEST(WideFormat, ExtremeArgumentsGiveDefinedBoundedResults) {
    // Numbers given as floating point to integer conversions are cut toward zero and stop at the
    // ends of the long long range; NaN counts as 0.
    const std::pair<double, const wchar_t*> reals[] = {
        {1e300, L"9223372036854775807"},
        {-1e300, L"-9223372036854775808"},
        {9223372036854775808.0, L"9223372036854775807"},
        {-9223372036854775808.0, L"-9223372036854775808"},
        {std::numeric_limits<double>::infinity(), L"9223372036854775807"},
        {std::nan(""), L"0"},
        {-2.9, L"-2"},
    };
    for (const auto& [value, expected] : reals)
        EXPECT_EQ(FormatWide(L"%d", value), expected) << value;
    EXPECT_EQ(FormatWide(L"%x", 1e300), L"7fffffffffffffff");

    // Widths and precisions, written or given with "*", stop at 4096 characters; a negative "*"
    // width pads on the right, a negative "*" precision counts as none.
    EXPECT_EQ(FormatWide(L"%*s|", INT_MIN, L"ab"), L"ab" + std::wstring(4094, L' ') + L"|");
    EXPECT_EQ(FormatWide(L"%*s", INT_MAX, L"ab"), std::wstring(4094, L' ') + L"ab");
    EXPECT_EQ(FormatWide(L"%*d", 2147483600LL * 4, 7), std::wstring(4095, L' ') + L"7");
    EXPECT_EQ(FormatWide(L"%99999999s", L"x").size(), 4096u);
    EXPECT_EQ(FormatWide(L"%.*s", -5, L"abc"), L"abc");
    EXPECT_EQ(FormatWide(L"%.*d", 1LL << 40, 1).size(), 4096u);
    EXPECT_EQ(FormatWide(L"%-3d|%*d", 5, -3, 6), L"5  |6  ");
}
