// UserLocale.cpp — locale names to Windows language identifiers.
#include "platform/UserLocale.h"

#include <cstdlib>
#include <string>

namespace {

// One row of the lookup: `name` is compared whole, either with the locale's language_TERRITORY
// part or with its bare language, and `id` is what a match returns.
struct LocaleLanguage {
    const char* name;  // language, or language_TERRITORY for the territories that differ
    int id;
};

// Territory-specific entries come first; the first whose name matches wins.
constexpr LocaleLanguage kLanguages[] = {
    {"zh_CN", 2052}, {"zh_SG", 4100}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_MO", 5124},
    {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"pt_BR", 1046}, {"pt_PT", 2070},
    {"es_MX", 2058}, {"fr_CA", 3084}, {"de_AT", 3079}, {"de_CH", 2055}, {"zh", 2052},
    {"en", 1033},    {"ru", 1049},    {"sk", 1051},    {"cs", 1029},    {"pl", 1045},
    {"de", 1031},    {"fr", 1036},    {"es", 3082},    {"it", 1040},    {"ja", 1041},
    {"ko", 1042},    {"pt", 2070},    {"nl", 1043},    {"sv", 1053},    {"da", 1030},
    {"fi", 1035},    {"nb", 1044},    {"no", 1044},    {"tr", 1055},    {"uk", 1058},
    {"hu", 1038},    {"el", 1032},    {"ro", 1048},    {"bg", 1026},    {"hr", 1050},
    {"sl", 1060},    {"sr", 3098},    {"lt", 1063},    {"lv", 1062},    {"et", 1061},
    {"he", 1037},    {"ar", 1025},    {"th", 1054},    {"vi", 1066},    {"id", 1057},
    {"ms", 1086},    {"be", 1059},    {"kk", 1087},
};

}  // namespace

// Cuts the codeset and modifier away, then splits at the first underscore; with no '.', '@' or '_'
// the npos results make substr keep the whole string. Example: "ru_RU.UTF-8" gives base "ru_RU"
// and language "ru"; no entry equals "ru_RU", so the "ru" entry gives 1049.
int LanguageIdFromLocale(std::string_view locale) {
    // "ll_TT.codeset@modifier": only the language and the territory matter.
    const size_t end = locale.find_first_of(".@");
    const std::string_view base = locale.substr(0, end);
    const size_t underscore = base.find('_');
    const std::string_view language = base.substr(0, underscore);
    for (const LocaleLanguage& entry : kLanguages) {
        const std::string_view name = entry.name;
        // Each entry is tried against both parts in one pass, so table order decides: "zh_TW.Big5"
        // meets "zh_TW" (1028) before "zh" (2052), and "en_NZ" matches no territory entry and
        // falls through to "en" (1033).
        if (name == base || name == language) return entry.id;
    }
    return 1033;
}

int GetUserDefaultUILanguage() {
    // An empty variable is skipped like an unset one: LC_ALL="" with LANG=de_DE gives 1031 unless
    // LC_MESSAGES is set.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value)
            return LanguageIdFromLocale(value);
    }
    return 1033;
}
