// UniqueName.h — the names given to new profiles and macros: the base word and the first free
// number ("Profile 4").
#pragma once

#include <vector>

#include "base/WideString.h"

/// "<base> <n>" for the smallest n from 1 that no text of `taken` equals exactly (case-sensitive).
/// The search stops at 1000, which is then returned even when taken. Any thread.
WideString MakeUniqueName(const WideString& base, const std::vector<WideString>& taken);
