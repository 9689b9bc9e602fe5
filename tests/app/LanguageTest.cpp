// Language file lookups in every stored encoding, and default names shown in the current language.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/IniFile.h"
#include "app/Language.h"
#include "base/TextConvert.h"
#include "tests/support/TempFolder.h"

namespace {

// Each line tests one reading rule. Spaces around "51 = …" are trimmed, but spaces inside the
// quotes of 52 are kept. The first 53 wins over the second. 61 is present but empty. The same
// section repeated as "[KB.DIALOG]" is not read, so 62 is never found. The "[Other]" section shows
// that a lookup with no section given reads "kb.dialog". CRLF endings and the comment line must be
// skipped.
const char kLanguageFile[] =
    "; texts of the test language\r\n"
    "[Other]\r\n"
    "51=not this one\r\n"
    "[kb.dialog]\r\n"
    "  51 = Настройка клавиш  \r\n"
    "52=\"  quoted  \"\r\n"
    "53=first\r\n"
    "53=second\r\n"
    "60=配置方案\r\n"
    "61=\r\n"
    "[KB.DIALOG]\r\n"
    "62=a repeated section is not read\r\n";

// Produces the file's bytes. UTF-8 is returned as it is, or behind EF BB BF. UTF-16 starts with
// its byte order mark and writes each unit as two bytes. For example, unit 0x0416 becomes 04 16 in
// big-endian and 16 04 in little-endian.
std::string Encode(const std::string& utf8, const std::string& encoding) {
    if (encoding == "utf-8") return utf8;
    if (encoding == "utf-8 bom") return "\xEF\xBB\xBF" + utf8;
    const std::u16string units = ToUtf16(FromUtf8(utf8));
    const bool big = encoding == "utf-16be";
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += big ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Binary mode, so the CRLFs and UTF-16 bytes reach the file exactly as encoded.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(Language, TextsReadTheSameInEveryEncoding) {
    TempFolder temp;
    std::filesystem::create_directory(temp / "language");
    const WideString folder = FromUtf8(temp.path() + "/");
    for (const char* encoding : {"utf-8", "utf-8 bom", "utf-16le", "utf-16be"}) {
        SCOPED_TRACE(encoding);
        // The same path is overwritten for each encoding, so each round also checks that the
        // lookups see the new file, not the previous round's.
        WriteFile(temp / "language/1049.lan", Encode(kLanguageFile, encoding));
        EXPECT_EQ(LoadTextFrom(folder, 1049, 51), L"Настройка клавиш");
        EXPECT_EQ(LoadTextFrom(folder, 1049, 52), L"  quoted  ");
        EXPECT_EQ(LoadTextFrom(folder, 1049, 53), L"first");
        EXPECT_EQ(LoadTextFrom(folder, 1049, 60), L"配置方案");
        EXPECT_EQ(LoadTextFrom(folder, 1049, 61), L"");
        EXPECT_EQ(LoadTextFrom(folder, 1049, 62), L"");
        EXPECT_EQ(LoadTextFrom(folder, 1049, 999), L"");
        EXPECT_EQ(LoadTextFrom(folder, 1049, 51, L"Other"), L"not this one");
        EXPECT_EQ(LoadTextFrom(folder, 1049, 51, L"Missing"), L"");
    }
    // 1051 has no file in the folder, so even key 51 comes back empty.
    EXPECT_EQ(LoadTextFrom(folder, 1051, 51), L"") << "a language without a file has empty texts";
}

TEST(Language, LongTextsAreCutAndChangedFilesAreSeenAtOnce) {
    TempFolder temp;
    const std::string path = temp / "texts.ini";
    // Key 2 starts with 'Ж', two bytes in UTF-8, followed by 300 'y'. It still comes back as 259
    // characters ('Ж' plus 258 'y'), so the cut counts characters, not bytes.
    WriteFile(path,
              "[KB.DIALOG]\n1=" + std::string(300, 'x') + "\n2=Ж" + std::string(300, 'y') + "\n");
    EXPECT_EQ(ReadIniString(path, L"KB.DIALOG", L"1"), WideString(259, L'x'));
    EXPECT_EQ(ReadIniString(path, L"KB.DIALOG", L"2"), L"Ж" + WideString(258, L'y'));

    // Same size, written within the same instant: the next lookup still sees the new text.
    WriteFile(path, "[KB.DIALOG]\n7=aaaa\n");
    EXPECT_EQ(ReadIniString(path, L"KB.DIALOG", L"7"), L"aaaa");
    WriteFile(path, "[KB.DIALOG]\n7=bbbb\n");
    EXPECT_EQ(ReadIniString(path, L"KB.DIALOG", L"7"), L"bbbb");
    // After the file is removed, the lookup is empty: a value read earlier must not outlive its
    // file.
    std::filesystem::remove(path);
    EXPECT_EQ(ReadIniString(path, L"KB.DIALOG", L"7"), L"");
}

TEST(Language, OfferedLanguagesInSettingsOrder) {
    const int expected[] = {2052, 1033, 1049, 1051, 1029, 1045};
    ASSERT_EQ(OfferedLanguages().size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(OfferedLanguages()[i].id, expected[i]);
    EXPECT_STREQ(OfferedLanguages()[0].name, L"Chinese(简体中文)");
    EXPECT_TRUE(IsOfferedLanguage(1045));
    EXPECT_FALSE(IsOfferedLanguage(1031));
}

// The stored name's leading default word, from any language in the list, is replaced by the
// current word, and the rest is kept verbatim. For example, "Profiler" matches the longer
// "Profile" rather than "Profil", and becomes "Профиль" followed by "r". An empty current word, or
// a name with no known word, is left as stored.
TEST(Language, DefaultNamesFollowTheCurrentLanguage) {
    struct Case {
        const wchar_t* name;
        const wchar_t* currentWord;
        const wchar_t* shown;
    };
    const Case profiles[] = {
        {L"配置方案 2", L"Profile", L"Profile 2"},
        {L"Profile 3", L"Profile", L"Profile 3"},
        {L"Profiler", L"Профиль", L"Профильr"},  // the English word, not its shorter Czech form
        {L"Profile 2", L"Profil", L"Profil 2"},  // an English name under Czech is still English
        {L"Profil 2", L"Profil", L"Profil 2"},
        {L"Profil 2", L"Profile", L"Profile 2"},
        {L"Профиль 5", L"Profil", L"Profil 5"},
        {L"Профиль 5", L"Профиль", L"Профиль 5"},
        {L"My keys", L"配置方案", L"My keys"},
        {L"配置方案 1", L"", L"配置方案 1"},  // no language file: names stay as stored
        {L"", L"Profile", L""},
    };
    for (const Case& c : profiles) {
        EXPECT_EQ(LocaliseDefaultName(c.name, ProfileDefaultWords(), c.currentWord), c.shown)
            << ToUtf8(c.name);
    }
    // No space follows "宏", and none is added, so "1" is appended directly, giving "Macro1".
    EXPECT_EQ(LocaliseDefaultName(L"宏1", MacroDefaultWords(), L"Macro"), L"Macro1");
    EXPECT_EQ(LocaliseDefaultName(L"Macro 4", MacroDefaultWords(), L"Макрос"), L"Макрос 4");
    EXPECT_EQ(LocaliseDefaultName(L"Macros of mine", MacroDefaultWords(), L"宏"), L"宏s of mine");
    // Czech, Slovak and Polish name new macros "Makro"; names stored as "Macro" before that
    // still follow the language.
    EXPECT_EQ(LocaliseDefaultName(L"Makro 2", MacroDefaultWords(), L"Macro"), L"Macro 2");
    EXPECT_EQ(LocaliseDefaultName(L"Makro 2", MacroDefaultWords(), L"Макрос"), L"Макрос 2");
    EXPECT_EQ(LocaliseDefaultName(L"Macro 3", MacroDefaultWords(), L"Makro"), L"Makro 3");
}
