// KeyFunctions.cpp — descriptions of key assignments.
#include "keys/KeyFunctions.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/TextNumbers.h"
#include "base/WideFormat.h"

namespace keyfn {
namespace {

// Tip titles (language texts) by function type.
constexpr int kDisabledTitle = 202;
constexpr int kCombinationTitle = 205;
constexpr int kMacroTitle = 206;
constexpr int kMouseTitle = 207;
constexpr int kMultimediaTitle = 208;
constexpr int kShortcutTitle = 209;
constexpr int kStartProgramTitle = 210;
constexpr int kOpenWebPageTitle = 211;
constexpr int kPasteTextTitle = 212;
constexpr int kMacroWordText = 331;
constexpr int kShortcutTextBase = 700;

// The word for "Macro" in the six languages whose default names are shown translated.
constexpr int kMacroWordLanguages[] = {2052, 1033, 1049, 1051, 1029, 1045};
constexpr const wchar_t* kMacroWords[] = {L"宏", L"Macro", L"Макрос"};

WideString Text(const ProfileTexts& texts, int number) {
    return texts.loadText && number > 0 ? texts.loadText(number) : WideString();
}

}  // namespace

int ShortcutTextNumber(int value) {
    return value >= 1 && value <= kShortcutCount ? kShortcutTextBase + value : 0;
}

int MouseTextNumber(int value) {
    switch (value) {
        case 1:
            return 220;
        case 2:
            return 222;
        case 3:
            return 223;
        case 7:
            return 227;
        case 8:
            return 228;
        default:
            return 0;
    }
}

WideString ShownMacroName(const WideString& storedName, const ProfileTexts& texts) {
    if (!texts.currentLanguage || !texts.localiseDefaultName) return storedName;
    const int language = texts.currentLanguage();
    if (std::find(std::begin(kMacroWordLanguages), std::end(kMacroWordLanguages), language) ==
        std::end(kMacroWordLanguages)) {
        return storedName;
    }
    const std::vector<WideString> words(std::begin(kMacroWords), std::end(kMacroWords));
    return texts.localiseDefaultName(storedName, words, Text(texts, kMacroWordText));
}

KeyDescription DescribeKey(const KeyMacroData& row, const ProfileTexts& texts) {
    KeyDescription description;
    switch (row.macro_type) {
        case kKeyDisabled:
            description.titleNumber = kDisabledTitle;
            break;
        case kKeyCombination:
        case kKeyExtendedCombination:
            description.titleNumber = kCombinationTitle;
            description.text = row.macro_desc;
            break;
        case kKeyMacro:
            description.titleNumber = kMacroTitle;
            description.text = ShownMacroName(row.macro_desc, texts);
            break;
        case kKeyMouse:
            description.titleNumber = kMouseTitle;
            description.text = Text(texts, MouseTextNumber(row.macro_value));
            break;
        case kKeyMultimedia:
            description.titleNumber = kMultimediaTitle;
            description.text = row.macro_desc;
            break;
        case kKeyShortcut:
            description.titleNumber = kShortcutTitle;
            description.text = Text(texts, ShortcutTextNumber(row.macro_value));
            break;
        case kKeyStartProgram:
            description.titleNumber = kStartProgramTitle;
            description.text = row.macro_desc;
            break;
        case kKeyOpenWebPage:
            description.titleNumber = kOpenWebPageTitle;
            description.text = row.macro_desc;
            break;
        case kKeyPasteText:
            description.titleNumber = kPasteTextTitle;
            description.text = row.macro_desc;
            break;
        case kKeySwitchProfile:
            description.titleNumber = kSwitchProfileText;
            description.text = row.macro_desc;
            break;
        default:
            return description;
    }
    description.shown = true;
    description.title = Text(texts, description.titleNumber);
    return description;
}

WideString SpokenKey(const WideString& keyName, const KeyMacroData* row,
                     const ProfileTexts& texts) {
    const KeyDescription what = row ? DescribeKey(*row, texts) : KeyDescription{};
    if (!what.shown) return FormatWide(Text(texts, text::kAccessOwnFunction), keyName);
    if (what.titleNumber == kCombinationTitle)
        return FormatWide(Text(texts, text::kAccessActsAs), keyName, what.text);
    if (what.titleNumber == kMacroTitle)
        return FormatWide(Text(texts, text::kAccessPlaysMacro), keyName, what.text);
    const WideString does = what.text.empty() ? what.title : what.title + L": " + what.text;
    return FormatWide(Text(texts, text::kAccessKeyIs), keyName, does);
}

WideString CombinationName(int modifierBits, const WideString& keyName) {
    // The order people say them in: Ctrl+Shift+Alt+Win+key.
    constexpr std::pair<int, const wchar_t*> kModifiers[] = {
        {kModifierControl, L"Ctrl"},
        {kModifierShift, L"Shift"},
        {kModifierAlt, L"Alt"},
        {kModifierWindows, L"Win"},
    };
    WideString name;
    for (const auto& [bit, word] : kModifiers) {
        if (modifierBits & bit) name += WideString(word) + L"+";
    }
    return name + keyName;
}

}  // namespace keyfn
