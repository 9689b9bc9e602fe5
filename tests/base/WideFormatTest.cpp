// The printf-style formats the program keeps, with wide "%s", and formats that ask for more
// arguments than they get.
#include <gtest/gtest.h>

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
}

TEST(WideFormat, MissingOrMismatchedArgumentsPrintNothingForThemselves) {
    EXPECT_EQ(FormatWide(L"%s and %d"), L" and ");
    EXPECT_EQ(FormatWide(L"%d|%s", L"text", 5), L"|");
    EXPECT_EQ(FormatWide(L"100%"), L"100%");
    EXPECT_EQ(FormatWide(L"%q stays", 1), L"%q stays");
}
