// ProfileTexts.h — the language services the profile and macro lists need, handed in at start-up
// by the application shell (storage does not depend on it): the text lookup, the current
// language, and the rule that shows default names in the current language.
#pragma once

#include <functional>
#include <vector>

#include "base/WideString.h"

struct ProfileTexts {
    /// LoadText(number, "KB.DIALOG"): the current language's text number `number`.
    std::function<WideString(int number)> loadText;
    /// The current user-interface language identifier (2052, 1033 …).
    std::function<int()> currentLanguage;
    /// LocaliseDefaultName(name, default words, current word).
    std::function<WideString(const WideString& name, const std::vector<WideString>& defaultWords,
                             const WideString& currentWord)>
        localiseDefaultName;
};
