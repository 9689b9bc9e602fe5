// ForbiddenWords.h — the words a profile name may not contain. A name is refused when its
// lower-cased form contains one of them anywhere.
#pragma once

#include <vector>

#include "base/WideString.h"

/// The fifteen words: short groups of lower-case Latin letters and short Chinese words.
const std::vector<WideString>& ForbiddenWords();

/// True when the lower-cased `name` contains a forbidden word. Any thread.
bool ContainsForbiddenWord(const WideString& name);
