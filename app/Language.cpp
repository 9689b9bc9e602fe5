// Language.cpp — language file lookups and default-name localisation.
#include "app/Language.h"

#include <algorithm>
#include <atomic>

#include "app/IniFile.h"
#include "base/FilePath.h"
#include "base/WideFormat.h"
#include "platform/Folders.h"

namespace {

std::atomic<int> currentLanguage{2052};

constexpr OfferedLanguage kOffered[] = {
    {L"Chinese(简体中文)", 2052}, {L"English", 1033}, {L"Русский язык", 1049},
    {L"Slovenský jazyk", 1051},   {L"Čeština", 1029}, {L"Język polski", 1045},
};

constexpr const wchar_t* kProfileWords[] = {L"配置方案", L"Profile", L"Профиль", L"Profil"};
// "Macro" stays recognised in every language: Czech, Slovak and Polish names were stored with
// it before those languages had a word of their own.
constexpr const wchar_t* kMacroWords[] = {L"宏", L"Macro", L"Макрос", L"Makro"};

bool StartsWith(const WideString& text, const WideString& word) {
    return text.size() >= word.size() && text.compare(0, word.size(), word) == 0;
}

}  // namespace

int CurrentLanguage() {
    return currentLanguage.load(std::memory_order_relaxed);
}

void SetCurrentLanguage(int language) {
    currentLanguage.store(language, std::memory_order_relaxed);
}

std::string LanguageFilePath(const WideString& programFolder, int language) {
    return ToFileSystemPath(FormatWide(L"%slanguage\\%d.lan", programFolder, language));
}

WideString LoadTextFrom(const WideString& programFolder, int language, int number,
                        const WideString& section) {
    return ReadIniString(LanguageFilePath(programFolder, language), section,
                         FormatWide(L"%d", number));
}

WideString LoadText(int number, const WideString& section) {
    return LoadTextFrom(GetProgramFolder(), CurrentLanguage(), number, section);
}

std::span<const OfferedLanguage> OfferedLanguages() {
    return kOffered;
}

bool IsOfferedLanguage(int language) {
    return std::any_of(
        std::begin(kOffered), std::end(kOffered),
        [language](const OfferedLanguage& offered) { return offered.id == language; });
}

std::span<const wchar_t* const> ProfileDefaultWords() {
    return kProfileWords;
}

std::span<const wchar_t* const> MacroDefaultWords() {
    return kMacroWords;
}

WideString LocaliseDefaultName(const WideString& name, std::span<const wchar_t* const> defaultWords,
                               const WideString& currentWord) {
    // Without a word of its own (no language file) the language shows every name as stored.
    if (currentWord.empty()) return name;
    std::vector<WideString> words(defaultWords.begin(), defaultWords.end());
    words.push_back(currentWord);
    // Longer first, so that a word is never taken for its own beginning: "Profile 2" under a
    // language whose word is "Profil" is an English name, not a Czech one.
    std::stable_sort(words.begin(), words.end(),
                     [](const WideString& a, const WideString& b) { return a.size() > b.size(); });
    for (const WideString& word : words) {
        if (word.empty() || !StartsWith(name, word)) continue;
        if (word == currentWord) return name;
        return FormatWide(L"%s%s", currentWord, name.substr(word.size()));
    }
    return name;
}
