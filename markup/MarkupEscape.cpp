// MarkupEscape.cpp — names, escaping and references.
#include "markup/MarkupEscape.h"

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Below 0x20 only tab, line feed and carriage return are allowed. NUL is rejected, so
// CharacterReference can use 0 to mean failure.
bool IsXmlChar(wchar_t w) {
    const auto c = static_cast<char32_t>(w);
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    return c <= 0x10FFFF;
}

// Each pair is an inclusive range, searched one after another.
bool InRanges(char32_t c, const char32_t (*ranges)[2], size_t count) {
    for (size_t k = 0; k < count; ++k)
        if (c >= ranges[k][0] && c <= ranges[k][1]) return true;
    return false;
}

// NameStartChar and NameChar of XML 1.0, fifth edition.
bool IsNameStartChar(char32_t c) {
    static constexpr char32_t kRanges[][2] = {
        {':', ':'},       {'A', 'Z'},       {'_', '_'},       {'a', 'z'},
        {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x2FF},    {0x370, 0x37D},
        {0x37F, 0x1FFF},  {0x200C, 0x200D}, {0x2070, 0x218F}, {0x2C00, 0x2FEF},
        {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}, {0x10000, 0xEFFFF},
    };
    return InRanges(c, kRanges, std::size(kRanges));
}

bool IsNameChar(char32_t c) {
    static constexpr char32_t kRanges[][2] = {
        {'-', '-'}, {'.', '.'}, {'0', '9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040},
    };
    // A name character is any name-start character or one of these extra ranges.
    return IsNameStartChar(c) || InRanges(c, kRanges, std::size(kRanges));
}

// Length of the reference starting with the "&" at `text[at]` ("&name;" where the name holds
// letters, digits, "#", "_", ":" or characters above 127), or 0 when there is none.
size_t ReferenceLength(std::wstring_view text, size_t at) {
    // For "&amp;x" at 0, the scan stops at the ";" at 4 and the result is 5. "&;", "& x" and an
    // "&amp" at the very end all give 0.
    size_t i = at + 1;
    while (i < text.size()) {
        const wchar_t c = text[i];
        const bool nameChar = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                              (c >= L'0' && c <= L'9') || c == L'#' || c == L'_' || c == L':' ||
                              c > 127;
        if (!nameChar) break;
        ++i;
    }
    // Only the syntax is checked, so "&#zz;" and "&nbsp;" count here. UnescapeMarkup decides what
    // a reference means.
    if (i == at + 1 || i >= text.size() || text[i] != L';') return 0;
    return i + 1 - at;
}

// The reference a character is written as, or null when it stands as it is. Tab, line feed and
// carriage return are written as references where a reader would otherwise change them.
const wchar_t* ReferenceFor(wchar_t c, bool attribute) {
    // clang-format off
    switch (c) {
        // "<", ">", "&" and carriage return are escaped in both contexts; quotes, tab and line
        // feed are escaped only in attribute values.
        case L'<': return L"&lt;";
        case L'>': return L"&gt;";
        case L'&': return L"&amp;";
        case L'\r': return L"&#13;";
        case L'"': return attribute ? L"&quot;" : nullptr;
        case L'\'': return attribute ? L"&apos;" : nullptr;
        case L'\t': return attribute ? L"&#9;" : nullptr;
        case L'\n': return attribute ? L"&#10;" : nullptr;
        default: return nullptr;
    }
    // clang-format on
}

WideString Escape(std::wstring_view text, bool attribute, bool keepEntities, size_t* replaced) {
    WideString out;
    // The eighth extra leaves room for a few references before the string has to grow.
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // The whole reference is copied, and `i` moves by length - 1 because the loop's ++i
        // supplies the last step.
        if (c == L'&' && keepEntities) {
            if (const size_t length = ReferenceLength(text, i)) {
                out.append(text.substr(i, length));
                i += length - 1;
                continue;
            }
        }
        // A reference wins over copying. A character XML cannot hold becomes U+FFFD, counted only
        // when `replaced` is given.
        if (const wchar_t* reference = ReferenceFor(c, attribute)) {
            out += reference;
        } else if (IsXmlChar(c)) {
            out.push_back(c);
        } else {
            out.push_back(kReplacement);
            if (replaced) ++*replaced;
        }
    }
    return out;
}

// The character of a character reference body ("#65", "#x41"), or 0 when it is none.
char32_t CharacterReference(std::wstring_view body) {
    // The body needs "#" and at least one more character. "#x" with no digits fails at the next
    // check.
    if (body.size() < 2 || body[0] != L'#') return 0;
    // Only a lowercase "x" marks hex. In "#X41" the X is no decimal digit, so it gives 0.
    const bool hex = body[1] == L'x';
    const size_t first = hex ? 2 : 1;
    if (first >= body.size()) return 0;
    char32_t value = 0;
    for (size_t i = first; i < body.size(); ++i) {
        const wchar_t c = body[i];
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (hex && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (hex && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return 0;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        // Checking after each digit keeps `value` at most 0x10FFFF*16+15, so it cannot overflow.
        if (value > 0x10FFFF) return 0;
    }
    // "#65" gives 'A'. "#0" gives 0, since NUL is no XML character.
    return IsXmlChar(static_cast<wchar_t>(value)) ? value : 0;
}

}  // namespace

bool IsMarkupName(std::wstring_view name) {
    // An empty name, or one starting with a digit, "-" or ".", is rejected. The loop checks the
    // first character again, which passes because name characters include all start characters.
    if (name.empty() || !IsNameStartChar(static_cast<char32_t>(name[0]))) return false;
    for (wchar_t c : name)
        if (!IsNameChar(static_cast<char32_t>(c))) return false;
    return true;
}

WideString EscapeMarkupText(std::wstring_view text, bool keepEntities, size_t* replaced) {
    return Escape(text, false, keepEntities, replaced);
}

WideString EscapeMarkupAttribute(std::wstring_view text, bool keepEntities, size_t* replaced) {
    return Escape(text, true, keepEntities, replaced);
}

WideString ReplaceNonXmlCharacters(std::wstring_view text, size_t* replaced) {
    WideString out(text);
    for (wchar_t& c : out) {
        if (IsXmlChar(c)) continue;
        c = kReplacement;
        if (replaced) ++*replaced;
    }
    return out;
}

WideString UnescapeMarkup(std::wstring_view text) {
    WideString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const size_t length = c == L'&' ? ReferenceLength(text, i) : 0;
        if (length == 0) {
            out.push_back(c);
            continue;
        }
        // The "&" and ";" are dropped: "&amp;" has length 5 and body "amp".
        const std::wstring_view body = text.substr(i + 1, length - 2);
        wchar_t replacement = 0;
        if (body == L"lt")
            replacement = L'<';
        else if (body == L"gt")
            replacement = L'>';
        else if (body == L"amp")
            replacement = L'&';
        else if (body == L"apos")
            replacement = L'\'';
        else if (body == L"quot")
            replacement = L'"';
        else
            replacement = static_cast<wchar_t>(CharacterReference(body));
        // For an unknown name or a bad number, only the "&" is copied. The scan resumes at the
        // next character, so the rest of the reference is copied unchanged.
        if (replacement == 0) {
            out.push_back(c);
            continue;
        }
        out.push_back(replacement);
        i += length - 1;
    }
    return out;
}

WideString ReadAttributeValue(std::wstring_view raw) {
    // Most values hold no line end, tab or reference, and are read as they stand.
    if (raw.find_first_of(L"&\t\n\r") == std::wstring_view::npos) return WideString(raw);
    WideString normalised;
    normalised.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const wchar_t c = raw[i];
        // For "\r\n" the carriage return is skipped, so the line feed gives a single space.
        if (c == L'\r' && i + 1 < raw.size() && raw[i + 1] == L'\n')
            continue;  // one space per line end
        normalised.push_back(c == L'\t' || c == L'\n' || c == L'\r' ? L' ' : c);
    }
    // Unescaping comes after the normalisation, so "&#10;" and "&#9;" survive as a line feed and a
    // tab.
    return UnescapeMarkup(normalised);
}

WideString ReadElementText(std::wstring_view raw, bool cdata) {
    WideString normalised;
    normalised.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const wchar_t c = raw[i];
        // "\r\n" loses its carriage return and a lone "\r" becomes "\n". Because unescaping comes
        // later, "&#13;" still yields a carriage return.
        if (c == L'\r') {
            if (i + 1 < raw.size() && raw[i + 1] == L'\n') continue;
            normalised.push_back(L'\n');
            continue;
        }
        normalised.push_back(c);
    }
    return cdata ? normalised : UnescapeMarkup(normalised);
}
