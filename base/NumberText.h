// NumberText.h — reading numbers from texts the way the shipped files and settings are read:
// decimal like `_wtoi`, hexadecimal like `wcstol` with base 16.
#pragma once

#include <string_view>

/// Decimal value of `text` as `_wtoi` reads it: leading white space, an optional sign, then digits
/// up to the first non-digit; 0 when there are none. Out-of-range values saturate at the int
/// limits instead of overflowing. Any thread.
int ParseDecimal(std::wstring_view text);
int ParseDecimal(std::string_view text);

/// Hexadecimal value of `text` as `wcstol(text, nullptr, 16)` reads it: leading white space, an
/// optional sign, an optional "0x"/"0X", hex digits up to the first other character; 0 for none.
/// Saturates like `wcstol` at the long limits, then is returned as a long. Any thread.
long ParseHexadecimal(std::wstring_view text);
