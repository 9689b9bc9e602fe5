// How assignments are described: the tip's title and text for every kind of function, macro names
// in the user's language, combination names, and which stored rows make sense.
#include <gtest/gtest.h>

#include "keys/KeyFunctions.h"
#include "storage/KeyFunctionTypes.h"

namespace {

/// Texts "T<number>"; text 331 (the macro word) is "Makro" as in a language whose word differs.
ProfileTexts Texts(int language) {
    // Texts whose language is fixed by the argument. The language decides whether macro names are
    // localised.
    ProfileTexts texts;
    texts.loadText = [](int number) -> WideString {
        return number == 331 ? L"Makro" : L"T" + std::to_wstring(number);
    };
    texts.currentLanguage = [language] { return language; };
    // The default-name rule as the shell applies it: a leading default word becomes the current
    // word.
    texts.localiseDefaultName = [](const WideString& name, const std::vector<WideString>& words,
                                   const WideString& current) {
        for (const WideString& word : words) {
            if (name.rfind(word, 0) == 0) return current + name.substr(word.size());
        }
        return name;
    };
    return texts;
}

// Key code 4 is used for every row, so only the function fields vary.
KeyMacroData Row(int type, int value, const WideString& desc) {
    KeyMacroData row;
    row.key_code = 4;
    row.macro_type = type;
    row.macro_value = value;
    row.macro_desc = desc;
    return row;
}

// Types 0, 4 and 13 show no tip. Type 5 takes its text from the value and ignores the stored
// description, and has no text for value 4. For type 7, value 13 gives "T713", while value 16
// gives none.
TEST(KeyDescription, TitleAndTextFollowTheFunctionType) {
    const ProfileTexts texts = Texts(1045);
    // Every row: type, value, stored description, tip shown?, title, text.
    const struct {
        int type;
        int value;
        const wchar_t* desc;
        bool shown;
        const wchar_t* title;
        const wchar_t* text;
    } kRows[] = {
        {1, 1, L"T202", true, L"T202", L""},
        {2, 30, L"Ctrl+1", true, L"T205", L"Ctrl+1"},
        {12, 500, L"Wheel", true, L"T205", L"Wheel"},
        {3, 7, L"Macro 3", true, L"T206", L"Makro 3"},
        {3, 7, L"宏 2", true, L"T206", L"Makro 2"},
        {3, 7, L"Burst", true, L"T206", L"Burst"},
        {5, 1, L"ignored", true, L"T207", L"T220"},
        {5, 8, L"", true, L"T207", L"T228"},
        {5, 4, L"Wheel", true, L"T207", L""},  // no mouse text for 4
        {6, 3, L"Next", true, L"T208", L"Next"},
        {7, 13, L"stored", true, L"T209", L"T713"},
        {7, 16, L"stored", true, L"T209", L""},
        {8, 1, L"editor.desktop", true, L"T210", L"editor.desktop"},
        {9, 1, L"example.org", true, L"T211", L"example.org"},
        {10, 1, L"Hello", true, L"T212", L"Hello"},
        {11, 1, L"Gaming", true, L"T806", L"Gaming"},
        {0, 5, L"x", false, L"", L""},
        {4, 5, L"x", false, L"", L""},
        {13, 5, L"x", false, L"", L""},
    };
    for (const auto& row : kRows) {
        const keyfn::KeyDescription tip =
            keyfn::DescribeKey(Row(row.type, row.value, row.desc), texts);
        EXPECT_EQ(tip.shown, row.shown) << row.type;
        EXPECT_EQ(tip.title, row.title) << row.type << " " << row.value;
        EXPECT_EQ(tip.text, row.text) << row.type << " " << row.value;
    }
}

// Texts 1300 to 1303 are replaced by sentence patterns. No row uses 1302. A title with no text, as
// for the disabled key, fills 1303 with the title alone, and the program row fills its second "%s"
// with "title: text".
TEST(KeyDescription, AScreenReaderHearsWhatAKeyDoesInOneSentence) {
    ProfileTexts texts = Texts(1033);
    texts.loadText = [](int number) -> WideString {
        switch (number) {
            case 1300:
                return L"%s acts as %s";
            case 1301:
                return L"%s plays %s";
            case 1302:
                return L"%s is itself";
            case 1303:
                return L"%s: %s";
            default:
                return L"T" + std::to_wstring(number);
        }
    };
    const KeyMacroData combination = Row(2, 41, L"Esc");
    const KeyMacroData macro = Row(3, 7, L"Build");
    const KeyMacroData disabled = Row(1, 1, L"");
    const KeyMacroData program = Row(8, 1, L"editor.desktop");
    EXPECT_EQ(keyfn::SpokenKey(L"Caps Lock", &combination, texts), L"Caps Lock acts as Esc");
    EXPECT_EQ(keyfn::SpokenKey(L"F5", &macro, texts), L"F5 plays Build");
    EXPECT_EQ(keyfn::SpokenKey(L"A", nullptr, texts), L"A is itself");
    EXPECT_EQ(keyfn::SpokenKey(L"Tab", &disabled, texts), L"Tab: T202") << "a title alone";
    EXPECT_EQ(keyfn::SpokenKey(L"F1", &program, texts), L"F1: T210: editor.desktop");
}

// The same stored names are shown changed under 1033, 2052 and 1049, and unchanged under 1029,
// 1031 and 1036.
TEST(KeyDescription, MacroNamesAreTranslatedOnlyInTheSixLanguages) {
    // Every row: interface language, stored name, shown name.
    const struct {
        int language;
        const wchar_t* stored;
        const wchar_t* shown;
    } kNames[] = {
        {1033, L"宏 1", L"Makro 1"},     {2052, L"Macro 4", L"Makro 4"},
        {1049, L"Макрос 2", L"Makro 2"}, {1029, L"Gaming", L"Gaming"},
        {1031, L"宏 1", L"宏 1"},        {1036, L"Macro 2", L"Macro 2"},
    };
    for (const auto& name : kNames)
        EXPECT_EQ(keyfn::ShownMacroName(name.stored, Texts(name.language)), name.shown)
            << name.language;
}

// Modifier flags 15 name all four modifiers, always in the order Ctrl, Shift, Alt, Win, before the
// key name.
TEST(KeyDescription, CombinationNamesListTheModifiersFirst) {
    EXPECT_EQ(keyfn::CombinationName(0, L"A"), L"A");
    EXPECT_EQ(keyfn::CombinationName(kModifierControl | kModifierShift, L"F5"), L"Ctrl+Shift+F5");
    EXPECT_EQ(keyfn::CombinationName(15, L"Space"), L"Ctrl+Shift+Alt+Win+Space");
}

// Each implausible row changes one field of a plausible one. Combinations need a value from 1 to
// 255 and value2 below 16, and type 12 accepts 500 but not 499. Key codes 0, 175 (the FN code in
// the name table) and 256 are refused, as are a negative value or value2.
TEST(KeyRows, OnlyRowsAKeyboardCanUseArePlausible) {
    // Every row: key code, type, value, value2, plausible?
    const struct {
        int key;
        int type;
        int value;
        int value2;
        bool plausible;
    } kRows[] = {
        {4, 1, 1, 0, true},    {4, 2, 30, 3, true},   {4, 2, 0, 3, false},    {4, 2, 256, 0, false},
        {4, 2, 30, 16, false}, {4, 12, 500, 0, true}, {4, 12, 499, 0, false}, {4, 3, 9, 0, true},
        {4, 5, 7, 0, true},    {4, 5, 4, 0, false},   {4, 6, 7, 0, true},     {4, 6, 8, 0, false},
        {4, 7, 15, 0, true},   {4, 7, 0, 0, false},   {4, 9, 2, 0, true},     {4, 4, 1, 0, false},
        {4, 0, 1, 0, false},   {0, 1, 1, 0, false},   {175, 1, 1, 0, false},  {256, 1, 1, 0, false},
        {4, 1, -1, 0, false},  {4, 1, 1, -2, false},
    };
    for (const auto& row : kRows) {
        KeyMacroData data = Row(row.type, row.value, L"");
        data.key_code = row.key;
        data.macro_value2 = row.value2;
        EXPECT_EQ(IsPlausibleKeyRow(data), row.plausible)
            << row.key << " " << row.type << " " << row.value << " " << row.value2;
    }
}

}  // namespace
