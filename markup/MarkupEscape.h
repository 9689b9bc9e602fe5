// MarkupEscape.h — what may stand in markup and how text is written into it: names, escaping of
// element text and attribute values, and reading references back. Internal to the markup
// library. Any thread.
#pragma once

#include <string_view>

#include "base/WideString.h"

// These two run for every character of every tag the parser and the attribute reader look at,
// so they are inline.

/// Whitespace of markup: space, tab, line feed, carriage return.
inline bool IsMarkupSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

/// True for a character that ends a name while parsing: whitespace, "<", ">", "=", "\", "/",
/// "?", "!", a quote or ";".
inline bool IsNameEnd(wchar_t c) {
    switch (c) {
        case L' ':
        case L'\t':
        case L'\n':
        case L'\r':
        case L'<':
        case L'>':
        case L'=':
        case L'\\':
        case L'/':
        case L'?':
        case L'!':
        case L'"':
        case L'\'':
        case L';':
            return true;
        default:
            return false;
    }
}

/// True when `name` is a valid XML element or attribute name, so what we write stays well formed.
bool IsMarkupName(std::wstring_view name);

/// Element text: "<", "&" and ">" become references, and so does a carriage return, which a
/// reader would otherwise turn into a line feed. `keepEntities` copies an "&" that starts a
/// well-formed reference unchanged. A character XML cannot hold at all (most controls, NUL,
/// U+FFFE, U+FFFF, lone surrogates) becomes U+FFFD; `replaced` counts them when given.
WideString EscapeMarkupText(std::wstring_view text, bool keepEntities, size_t* replaced = nullptr);

/// Attribute value: "<", "&", ">", "'" and '"' become references, and so do tab, line feed and
/// carriage return, which a reader would otherwise turn into spaces.
WideString EscapeMarkupAttribute(std::wstring_view text, bool keepEntities,
                                 size_t* replaced = nullptr);

/// `text` with every character XML cannot hold replaced by U+FFFD (for CDATA content).
WideString ReplaceNonXmlCharacters(std::wstring_view text, size_t* replaced = nullptr);

/// The text of an attribute value as written: line ends and tabs become spaces as in any XML
/// reader, then references are replaced by their characters.
WideString ReadAttributeValue(std::wstring_view raw);

/// The text of element content as written: "\r\n" and a lone "\r" become "\n", then references
/// are replaced (unless `cdata`, whose content has none).
WideString ReadElementText(std::wstring_view raw, bool cdata);

/// The five predefined references and decimal and hexadecimal character references replaced by
/// their characters; anything else (an unknown name, an invalid number) stays as written.
WideString UnescapeMarkup(std::wstring_view text);
