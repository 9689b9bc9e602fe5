// Round trips and damaged input for the UTF-8 and UTF-16 conversions.
#include <gtest/gtest.h>

#include "base/TextConvert.h"

TEST(TextConvert, RoundTripsEveryKindOfCharacter) {
    const WideString texts[] = {L"",
                                L"Gaming",
                                L"Профиль 1",
                                L"配置文件",
                                L"Příliš žluťoučký",
                                L"a\"b'c<d>e&f",
                                L"emoji \U0001F3AE end",
                                L"\u00A0\u2028"};
    for (const auto& text : texts) {
        EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
        EXPECT_EQ(FromUtf16(ToUtf16(text)), text);
        EXPECT_TRUE(IsValidUtf8(ToUtf8(text)));
    }
}

TEST(TextConvert, NullAndEmptyGiveEmpty) {
    EXPECT_EQ(FromUtf8(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(FromUtf8(""), L"");
    EXPECT_EQ(ToUtf8(static_cast<const wchar_t*>(nullptr)), "");
}

TEST(TextConvert, ToUtf8StopsAtTheFirstNul) {
    EXPECT_EQ(ToUtf8(WideString(L"ab\0cd", 5)), "ab");
}

TEST(TextConvert, InvalidUtf8KeepsTheRestOfTheText) {
    // Every row: bytes, the text they must give.
    const std::pair<std::string, WideString> cases[] = {
        {"a\xFF"
         "b",
         L"a\uFFFDb"},            // byte that starts nothing
        {"a\xC3", L"a\uFFFD"},    // truncated two-byte sequence at the end
        {"\xC3(x", L"\uFFFD(x"},  // lead byte without continuation
        {"\xC0\xAF"
         "z",
         L"\uFFFD\uFFFDz"},                                   // overlong "/"
        {"\xED\xA0\x80!", L"\uFFFD\uFFFD\uFFFD!"},            // encoded surrogate
        {"\xF4\x90\x80\x80.", L"\uFFFD\uFFFD\uFFFD\uFFFD."},  // beyond U+10FFFF
        {std::string("n\0ul", 4), WideString(L"n\0ul", 4)},   // NUL is a character like others
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(FromUtf8(bytes), expected) << "bytes of length " << bytes.size();
        EXPECT_EQ(IsValidUtf8(bytes), bytes.find('\0') != std::string::npos);
    }
}

TEST(TextConvert, UnpairedSurrogatesAndOutOfRangeBecomeReplacement) {
    EXPECT_EQ(FromUtf16(u"a\xD800"
                        "b"),
              L"a\uFFFDb");
    EXPECT_EQ(FromUtf16(u"\xDC00"), L"\uFFFD");
    EXPECT_EQ(ToUtf8(WideString(1, static_cast<wchar_t>(0x110000))), "\xEF\xBF\xBD");
    EXPECT_EQ(ToUtf16(L"\U0001F600"), std::u16string(u"\xD83D\xDE00"));
}
