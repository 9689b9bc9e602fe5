// UserLocale.h — the user's interface language as a Windows language identifier (2052 Chinese,
// 1033 English, 1049 Russian …), the numbers the language files are named by.
#pragma once

#include <string_view>

/// The language identifier of a POSIX locale name such as "ru_RU.UTF-8", "zh_CN" or "cs".
/// "C", "POSIX", empty and unknown names give 1033 (English). Any thread.
int LanguageIdFromLocale(std::string_view locale);

/// The language of the user's messages: the first non-empty of LC_ALL, LC_MESSAGES and LANG,
/// mapped with `LanguageIdFromLocale`. Any thread.
int GetUserDefaultUILanguage();
