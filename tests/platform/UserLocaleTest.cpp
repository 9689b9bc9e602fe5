// Locale names become the language identifiers the language files are named by.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/UserLocale.h"

// Territory, encoding and @modifier parts are all accepted. A bare "zh" gives the same value as
// zh_CN, and en_GB differs from en_US. C, POSIX, C.UTF-8, an empty name and an unknown name all
// fall back to the en_US value.
TEST(UserLocale, LocaleNamesMapToLanguageIdentifiers) {
    const std::pair<const char*, int> cases[] = {
        {"zh_CN.UTF-8", 2052}, {"zh_TW.UTF-8", 1028},
        {"zh", 2052},          {"en_US.UTF-8", 1033},
        {"en_GB", 2057},       {"ru_RU.UTF-8", 1049},
        {"sk_SK", 1051},       {"cs_CZ.utf8", 1029},
        {"pl_PL@euro", 1045},  {"de_DE.UTF-8", 1031},
        {"C", 1033},           {"POSIX", 1033},
        {"C.UTF-8", 1033},     {"", 1033},
        {"xx_YY", 1033},
    };
    for (const auto& [locale, id] : cases) EXPECT_EQ(LanguageIdFromLocale(locale), id) << locale;
}

// An empty LC_ALL is skipped as if unset, so LC_MESSAGES decides first. A non-empty LC_ALL wins
// over both. With LC_ALL and LC_MESSAGES unset, LANG decides. With none of the three set, the
// result is the en_US value.
TEST(UserLocale, LcAllThenLcMessagesThenLang) {
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "ru_RU.UTF-8", 1);
    setenv("LANG", "cs_CZ.UTF-8", 1);
    EXPECT_EQ(GetUserDefaultUILanguage(), 1049);
    setenv("LC_ALL", "pl_PL.UTF-8", 1);
    EXPECT_EQ(GetUserDefaultUILanguage(), 1045);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(GetUserDefaultUILanguage(), 1029);
    unsetenv("LANG");
    EXPECT_EQ(GetUserDefaultUILanguage(), 1033);
}
