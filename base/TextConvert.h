// TextConvert.h — conversions between the program's wide text and UTF-8 (the database, the XML
// files, the file system) and UTF-16 (files stored with a UTF-16 byte-order mark).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/WideString.h"

/// UTF-8 of `text`, cut at its first NUL character (as the database layer expects). A character
/// that is no Unicode scalar value (a lone surrogate, beyond U+10FFFF) becomes U+FFFD. Any thread.
std::string ToUtf8(const WideString& text);
std::string ToUtf8(const wchar_t* text);

/// Wide text of UTF-8 `text`; null or empty gives an empty text. Each byte that does not start a
/// valid sequence becomes one U+FFFD and decoding goes on, so nothing after a bad byte is lost.
/// Any thread.
WideString FromUtf8(std::string_view text);
WideString FromUtf8(const char* text);

/// Wide text of UTF-16 code units; pairs of surrogates are joined, lone ones become U+FFFD.
WideString FromUtf16(std::u16string_view units);

/// UTF-16 code units of `text` (characters above U+FFFF become surrogate pairs).
std::u16string ToUtf16(const WideString& text);

/// Appends the UTF-8 form of one character to `out`; a character that is no Unicode scalar value
/// is written as U+FFFD. Any thread.
void AppendUtf8(std::string& out, char32_t c);

/// True when `text` is valid UTF-8 (no overlong forms, no surrogates, nothing beyond U+10FFFF).
bool IsValidUtf8(std::string_view text);
