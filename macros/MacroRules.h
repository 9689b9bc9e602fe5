// MacroRules.h — the rules of a macro's values that the page and the recorder share beyond the
// ranges and record types of storage/MacroValidation.h: the fixed delay a macro starts from, the
// number a field's text stands for, and the name of a pasted copy. Pure; any thread.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "storage/MacroValidation.h"

namespace macro {

/// The fixed delay a new macro or an empty field starts from.
inline constexpr int kDefaultFixedDelay = 10;

/// The number a field's text stands for: its leading decimal digits (0 when there are none);
/// an empty text is `empty`. Values beyond the int range stop at its ends.
int FieldNumber(const WideString& text, int empty = 0);

/// The name of the next copy of a macro named `name`: "<name> - 1", or the first number not
/// taken by `taken` ("M - 2" when "M - 1" exists).
WideString CopyName(const WideString& name, const std::vector<WideString>& taken);

}  // namespace macro
