// UniqueName.h — the names given to new profiles and macros: the base word and the first free
// number ("Profile 4"), and the names imported ones get: at most as long as a typed name, and a
// macro's not one the list has already.
#pragma once

#include <cstddef>
#include <vector>

#include "base/WideString.h"

/// "<base> <n>" for the smallest n from 1 that no text of `taken` equals exactly (case-sensitive).
/// The search stops at 1000, which is then returned even when taken. Any thread.
WideString MakeUniqueName(const WideString& base, const std::vector<WideString>& taken);

/// The most characters a profile or macro name has: what the rename editor takes.
inline constexpr size_t kMaxNameLength = 10;

/// `name` cut to kMaxNameLength characters. Any thread.
WideString ShortenedName(const WideString& name);

/// The name something imported as `wanted` gets: `wanted` shortened, or, when `taken` holds that,
/// "<base> <n>" with the first free n, the base cut so that the whole stays within the limit.
/// Any thread.
WideString FreeImportedName(const WideString& wanted, const std::vector<WideString>& taken);

/// The names with ", " between them, for a message that lists them. Any thread.
WideString JoinNames(const std::vector<WideString>& names);
