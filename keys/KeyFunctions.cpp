// KeyFunctions.cpp — descriptions of key assignments.
#include "keys/KeyFunctions.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/Language.h"
#include "app/TextNumbers.h"
#include "base/WideFormat.h"

namespace keyfn {
namespace {

// Tip titles (language texts) the spoken description tells apart.
constexpr int kCombinationTitle = 205;
constexpr int kMacroTitle = 206;
constexpr int kMacroWordText = 331;
constexpr int kShortcutTextBase = 700;

// Asks the loader only for positive numbers. The 0 that ShortcutTextNumber and MouseTextNumber
// return for unknown values therefore gives an empty text, not a lookup. A missing loader also
// gives an empty text.
WideString Text(const ProfileTexts& texts, int number) {
    return texts.loadText && number > 0 ? texts.loadText(number) : WideString();
}

}  // namespace

// Shortcut 3 gives 700 + 3 = 703; 0 or any value above kShortcutCount gives 0.
int ShortcutTextNumber(int value) {
    return value >= 1 && value <= kShortcutCount ? kShortcutTextBase + value : 0;
}

// A linear search of the five pairs: value 7 gives 227, and value 4, which is not listed, gives 0.
int MouseTextNumber(int value) {
    // The mouse actions a key can take (left, right and middle button, back, forward).
    constexpr std::pair<int, int> kMouseTexts[] = {
        {1, 220}, {2, 222}, {3, 223}, {7, 227}, {8, 228}};
    for (const auto& [action, number] : kMouseTexts)
        if (action == value) return number;
    return 0;
}

// The stored name comes back unchanged if either callback is missing or the current language is
// not an offered one. Otherwise the default macro words are copied into a vector and handed, with
// text 331, to localiseDefaultName, which does the replacing.
WideString ShownMacroName(const WideString& storedName, const ProfileTexts& texts) {
    if (!texts.currentLanguage || !texts.localiseDefaultName) return storedName;
    // Default names are shown translated only in the offered languages.
    if (!IsOfferedLanguage(texts.currentLanguage())) return storedName;
    const std::span<const wchar_t* const> defaults = MacroDefaultWords();
    const std::vector<WideString> words(defaults.begin(), defaults.end());
    return texts.localiseDefaultName(storedName, words, Text(texts, kMacroWordText));
}

namespace {

// What a tip says under its title: nothing, the stored description, the macro's shown name, or
// the language text of the stored value.
enum class TipText { kNone, kStored, kMacroName, kMouseText, kShortcutText };

struct TipKind {
    int type;         // KeyMacroData::macro_type
    int titleNumber;  // language text of the tip's title
    TipText text;
};
// One entry per stored type, and a type absent here gets no tip. Both combination types share
// kCombinationTitle, which SpokenKey relies on to say "acts as" for either of them.
constexpr TipKind kTipKinds[] = {
    {kKeyDisabled, 202, TipText::kNone},
    {kKeyCombination, kCombinationTitle, TipText::kStored},
    {kKeyExtendedCombination, kCombinationTitle, TipText::kStored},
    {kKeyMacro, kMacroTitle, TipText::kMacroName},
    {kKeyMouse, 207, TipText::kMouseText},
    {kKeyMultimedia, 208, TipText::kStored},
    {kKeyShortcut, 209, TipText::kShortcutText},
    {kKeyStartProgram, 210, TipText::kStored},
    {kKeyOpenWebPage, 211, TipText::kStored},
    {kKeyPasteText, 212, TipText::kStored},
    {kKeySwitchProfile, kSwitchProfileText, TipText::kStored},
};

// The final return is reached only for a value outside the enum, since every enumerator returns
// inside the switch.
WideString TipBody(TipText text, const KeyMacroData& row, const ProfileTexts& texts) {
    switch (text) {
        case TipText::kNone:
            return {};
        case TipText::kStored:
            return row.macro_desc;
        case TipText::kMacroName:
            return ShownMacroName(row.macro_desc, texts);
        case TipText::kMouseText:
            return Text(texts, MouseTextNumber(row.macro_value));
        case TipText::kShortcutText:
            return Text(texts, ShortcutTextNumber(row.macro_value));
    }
    return {};
}

}  // namespace

// Finds the row's type by linear search. An unknown type returns the default description, with
// shown false and no text loaded. A found type is shown even when its body is empty, as for a
// disabled key.
KeyDescription DescribeKey(const KeyMacroData& row, const ProfileTexts& texts) {
    KeyDescription description;
    const auto kind = std::find_if(std::begin(kTipKinds), std::end(kTipKinds),
                                   [&](const TipKind& k) { return k.type == row.macro_type; });
    if (kind == std::end(kTipKinds)) return description;
    description.titleNumber = kind->titleNumber;
    description.text = TipBody(kind->text, row, texts);
    description.shown = true;
    description.title = Text(texts, description.titleNumber);
    return description;
}

// Picks the phrase by the tip's title number, so no row, or a row with no tip, says the key keeps
// its own function. Other kinds join title and text with ": ", or use the title alone when the
// text is empty; a disabled key therefore says just its title.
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

// Zero bits return keyName unchanged. With the Control and Alt bits set and keyName "Del", the
// loop adds "Ctrl+" and then "Alt+", giving "Ctrl+Alt+Del".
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
