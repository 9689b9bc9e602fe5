// Language.h — the language of the user-interface texts: the process-wide language identifier,
// the numbered texts of the language files ("language/<id>.lan", section "KB.DIALOG"), the
// languages the settings page offers, and showing default profile and macro names in the
// current language.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/WideString.h"

/// The language identifier in use (2052 until start-up chooses one). Any thread.
int CurrentLanguage();
void SetCurrentLanguage(int language);

/// The text `number` of `section` in the current language's file in the program folder; empty
/// when the file, the section or the number is missing. At most 259 characters. A changed file
/// is seen at the next lookup. Any thread.
WideString LoadText(int number, const WideString& section = L"KB.DIALOG");

/// The same lookup in the language file of `language` under `programFolder`. Any thread.
WideString LoadTextFrom(const WideString& programFolder, int language, int number,
                        const WideString& section = L"KB.DIALOG");

/// The file-system path of the language file of `language` under `programFolder`.
std::string LanguageFilePath(const WideString& programFolder, int language);

/// One language of the settings page's list: the name shown for it (fixed, never translated)
/// and its identifier.
struct OfferedLanguage {
    const wchar_t* name;
    int id;
};

/// The six offered languages, in the order of the settings page's list.
std::span<const OfferedLanguage> OfferedLanguages();

/// True when `language` is one of the offered six.
bool IsOfferedLanguage(int language);

/// The words default profile names begin with in the offered languages, and the same for macros.
std::span<const wchar_t* const> ProfileDefaultWords();
std::span<const wchar_t* const> MacroDefaultWords();

/// `name` as shown in the current language: the longest of `defaultWords` and `currentWord` that
/// the name begins with is found ("Profile" is tried before "Profil"); when it is a default word,
/// `currentWord` takes its place, the rest of the name staying as it is. A name that begins with
/// `currentWord` itself or with none of the words, and every name when `currentWord` is empty,
/// is returned unchanged. Any thread.
WideString LocaliseDefaultName(const WideString& name, std::span<const wchar_t* const> defaultWords,
                               const WideString& currentWord);
