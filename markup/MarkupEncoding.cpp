// MarkupEncoding.cpp — byte-order marks, declared encodings and the conversions, written by hand so
// that every byte sequence gives a text (U+FFFD for what is no character) and a count of losses.
#include "markup/MarkupEncoding.h"

#include <algorithm>
#include <cwctype>

#include "base/TextConvert.h"

namespace {

// Every character that cannot be read or written becomes this one; each caller counts it in
// `invalid` or `lost`.
constexpr char32_t kReplacement = 0xFFFD;

// Bytes 0x80 to 0x9F of Windows-1252. The five bytes the code page leaves undefined map to the
// C1 control of the same number, as the Windows conversion does, so no byte is lost on reading.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A Unicode scalar value is at most 0x10FFFF and is not a surrogate. The UTF decoders and the
// encoder use this test to decide what becomes U+FFFD.
bool IsScalarValue(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Only ASCII letters are folded, so a comparison does not depend on the locale. Every other
// character passes through unchanged.
template <typename Char>
Char Lower(Char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
bool EqualsNoCase(std::basic_string_view<Char> text, std::string_view ascii) {
    // The lengths are checked first, so a match needs the same length. The ASCII side is folded as
    // well, so a name such as "windows-1252" also matches "WINDOWS-1252".
    if (text.size() != ascii.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != static_cast<Char>(Lower(ascii[i]))) return false;
    return true;
}

// Position of `ascii` in `text` from `from`, ignoring case; npos when absent.
template <typename Char>
size_t FindNoCase(std::basic_string_view<Char> text, std::string_view ascii, size_t from) {
    // If `from` is past the end, the loop does not run and npos is returned. The loop bound keeps
    // every substr inside `text`.
    if (ascii.size() > text.size()) return std::basic_string_view<Char>::npos;
    for (size_t i = from; i + ascii.size() <= text.size(); ++i)
        if (EqualsNoCase(text.substr(i, ascii.size()), ascii)) return i;
    return std::basic_string_view<Char>::npos;
}

template <typename Char>
bool IsSpace(Char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of `name="…"` (or '…', or unquoted) inside `tag`; empty when absent.
template <typename Char>
std::basic_string_view<Char> ValueAfter(std::basic_string_view<Char> tag, std::string_view name) {
    // The name can be found inside a longer word or inside a value. Each hit is tried in turn, and
    // a hit that is not followed by "=" is skipped.
    for (size_t at = FindNoCase(tag, name, 0); at != tag.npos; at = FindNoCase(tag, name, at + 1)) {
        size_t i = at + name.size();
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        // An "=" at the very end, or an opening quote with no closing quote, ends the search with
        // an empty result. No later hit is tried.
        if (i >= tag.size()) break;
        if (tag[i] == '"' || tag[i] == '\'') {
            const size_t close = tag.find(tag[i], i + 1);
            if (close == tag.npos) break;
            return tag.substr(i + 1, close - i - 1);
        }
        // An unquoted value stops at whitespace, ">" or ";". So for content=text/html;charset=x
        // only "text/html" is taken.
        size_t end = i;
        while (end < tag.size() && !IsSpace(tag[end]) && tag[end] != '>' && tag[end] != ';') ++end;
        return tag.substr(i, end - i);
    }
    return {};
}

// Only the start of a document is searched: a declaration must come first, and a meta element
// sits in the head of an HTML page.
constexpr size_t kDeclarationSearch = 1024;
// The meta search reaches further than the declaration search, as a meta element can follow other
// head content.
constexpr size_t kMetaSearch = 4096;

template <typename Char>
WideString FindDeclared(std::basic_string_view<Char> text) {
    std::basic_string_view<Char> value;
    size_t start = 0;
    while (start < text.size() && IsSpace(text[start])) ++start;
    // The declaration is recognised only at the start, after leading whitespace. Case is ignored,
    // so "<?XML" also counts.
    if (FindNoCase(text.substr(start, 5), "<?xml", 0) == 0) {
        const auto head = text.substr(start, kDeclarationSearch);
        // Only "?>" within the first 1024 characters after the whitespace closes the declaration.
        // A longer declaration gives no value.
        const size_t close = head.find(std::basic_string<Char>{'?', '>'});
        if (close != head.npos) value = ValueAfter(head.substr(0, close), "encoding");
    } else {
        // The HTML path searches the first 4096 characters from offset 0, leading whitespace
        // included.
        const auto head = text.substr(0, kMetaSearch);
        for (size_t meta = FindNoCase(head, "<meta", 0); meta != head.npos;
             meta = FindNoCase(head, "<meta", meta + 5)) {
            // A meta tag with no ">" takes the rest of the head as its tag.
            const size_t close = head.find(Char('>'), meta);
            const auto tag = head.substr(meta, close == head.npos ? head.npos : close - meta);
            // A charset attribute wins. Otherwise the content of an http-equiv="Content-Type" meta
            // is searched: content="text/html; charset=utf-8" gives "utf-8".
            if (auto charset = ValueAfter(tag, "charset");
                !charset.empty()) {  // <meta charset="…">
                value = charset;
                break;
            }
            // A meta with any other http-equiv, or none, is skipped.
            if (!EqualsNoCase(ValueAfter(tag, "http-equiv"), "content-type")) continue;
            const auto content = ValueAfter(tag, "content");
            value = ValueAfter(content, "charset");
            if (!value.empty()) break;
        }
    }
    WideString out;
    // Going through the unsigned type keeps a byte of 0x80 or above in the narrow form at
    // 0x80–0xFF. Without it, the byte would sign-extend to a huge value.
    for (Char c : value)
        out.push_back(static_cast<wchar_t>(static_cast<std::make_unsigned_t<Char>>(c)));
    return out;
}

void DecodeUtf8(std::string_view bytes, DecodedText& out) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // Each byte gives at most one wide character, so this reservation is never exceeded.
    out.text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            // Markup is mostly ASCII: a run of it is widened in one go rather than character by
            // character, which was the bulk of reading a file.
            size_t end = i + 1;
            while (end < bytes.size() && byte(end) < 0x80) ++end;
            // The output is grown once for the whole run and then written through a pointer.
            const size_t at = out.text.size();
            out.text.resize(at + (end - i));
            wchar_t* target = out.text.data() + at;
            for (size_t k = i; k < end; ++k) *target++ = static_cast<wchar_t>(byte(k));
            i = end;
            continue;
        }
        size_t length = 0;
        char32_t value = 0, minimum = 0;
        // The lead byte gives the length, the value bits and the smallest value that length may
        // encode. For C3 A9: length 2, value 3, then (3<<6)|0x29 = 0xE9. A lead of 0x80–0xBF or
        // 0xF8–0xFF leaves length 0 and is invalid.
        if ((lead & 0xE0) == 0xC0)
            length = 2, value = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, value = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, value = lead & 0x07, minimum = 0x10000;
        bool valid = length != 0;
        size_t k = 1;
        for (; valid && k < length; ++k) {
            // The bytes ended inside a sequence. The lead becomes one U+FFFD, and since each
            // continuation byte that follows is an invalid lead, each becomes another one. E9 80
            // at the end therefore gives two U+FFFD.
            if (i + k >= bytes.size()) {
                out.truncated = true;
                valid = false;
                break;
            }
            if ((byte(i + k) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            value = (value << 6) | (byte(i + k) & 0x3F);
        }
        // A value below the minimum is an overlong form: C0 80 decodes to 0, below 0x80. An
        // encoded surrogate such as ED A0 80 is also rejected.
        if (valid && (value < minimum || !IsScalarValue(value))) valid = false;
        if (!valid) {
            out.text.push_back(static_cast<wchar_t>(kReplacement));
            ++out.invalid;
            ++i;  // resynchronise at the next byte, so nothing after a bad byte is lost
            continue;
        }
        out.text.push_back(static_cast<wchar_t>(value));
        i += length;
    }
}

// One code unit of `size` bytes at unit index `k`, in the given byte order.
char32_t ReadUnit(std::string_view bytes, size_t k, size_t size, bool bigEndian) {
    // There is no bounds check. Each caller keeps `k` below bytes.size()/size. The bytes 3C 00
    // read as 0x003C little-endian and as 0x3C00 big-endian.
    char32_t unit = 0;
    for (size_t b = 0; b < size; ++b) {
        const char32_t part = static_cast<unsigned char>(bytes[size * k + b]);
        unit |= part << (8 * (bigEndian ? size - 1 - b : b));
    }
    return unit;
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, DecodedText& out) {
    // An odd last byte is not a unit and is not read here; DecodeText reports it.
    const size_t units = bytes.size() / 2;
    const auto unit = [&](size_t k) { return ReadUnit(bytes, k, 2, bigEndian); };
    out.text.reserve(units);
    for (size_t k = 0; k < units; ++k) {
        char32_t u = unit(k);
        // A high surrogate followed by a low one is combined into one character. D83D DE00 gives
        // 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 &&
            unit(k + 1) <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
            ++k;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = kReplacement;
            ++out.invalid;
        }
        out.text.push_back(static_cast<wchar_t>(u));
    }
}

void DecodeUtf32(std::string_view bytes, bool bigEndian, DecodedText& out) {
    const size_t units = bytes.size() / 4;
    out.text.reserve(units);
    for (size_t k = 0; k < units; ++k) {
        char32_t u = ReadUnit(bytes, k, 4, bigEndian);
        // A UTF-32 unit above 0x10FFFF, or in the surrogate range, is no character.
        if (!IsScalarValue(u)) {
            u = kReplacement;
            ++out.invalid;
        }
        out.text.push_back(static_cast<wchar_t>(u));
    }
}

void DecodeSingleByte(std::string_view bytes, bool windows1252, DecodedText& out) {
    out.text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Only the Windows-1252 form looks up 0x80–0x9F in the table. ISO-8859-1 maps every byte
        // to the code point of the same number.
        const bool high = windows1252 && b >= 0x80 && b <= 0x9F;
        out.text.push_back(static_cast<wchar_t>(high ? kWindows1252High[b - 0x80] : b));
    }
}

// This writes the unit in the same byte order that ReadUnit reads it.
void AppendUnit(std::string& out, char32_t unit, size_t bytes, bool bigEndian) {
    for (size_t b = 0; b < bytes; ++b) {
        const size_t shift = 8 * (bigEndian ? bytes - 1 - b : b);
        out.push_back(static_cast<char>((unit >> shift) & 0xFF));
    }
}

// The result '\0' means the character cannot be held, so the caller deals with NUL itself. ASCII
// and 0xA0–0xFF are the same in both forms. For Windows-1252, 0x80–0x9F is found by a linear
// search of the table, and the byte is 0x80 plus the index.
char EncodeSingleByte(char32_t c, bool windows1252) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    if (!windows1252) return c <= 0xFF ? static_cast<char>(c) : '\0';
    for (size_t k = 0; k < 32; ++k)
        if (kWindows1252High[k] == c) return static_cast<char>(0x80 + k);
    return '\0';
}

// How each encoding stores a character: code units of `unit` bytes (0: UTF-8's variable
// length) in the given byte order; a single-byte one with or without the Windows-1252 high row.
struct Form {
    MarkupEncoding encoding;
    const wchar_t* name;
    size_t unit;
    bool bigEndian;
    bool windows1252;
};
constexpr Form kForms[] = {
    {MarkupEncoding::kUtf8, L"UTF-8", 0, false, false},
    {MarkupEncoding::kUtf16LE, L"UTF-16LE", 2, false, false},
    {MarkupEncoding::kUtf16BE, L"UTF-16BE", 2, true, false},
    {MarkupEncoding::kUtf32LE, L"UTF-32LE", 4, false, false},
    {MarkupEncoding::kUtf32BE, L"UTF-32BE", 4, true, false},
    {MarkupEncoding::kAnsi, L"ANSI", 1, false, true},
    {MarkupEncoding::kLatin1, L"ISO-8859-1", 1, false, false},
};

// The form of `encoding`; kUnknown reads and writes as UTF-8.
const Form& FormOf(MarkupEncoding encoding) {
    for (const Form& form : kForms)
        if (form.encoding == encoding) return form;
    // Only kUnknown misses the table and falls back to kForms[0]. UTF-8 must therefore stay the
    // first entry.
    return kForms[0];
}

}  // namespace

MarkupEncoding EncodingFromName(std::wstring_view name) {
    struct Known {
        const char* name;
        MarkupEncoding encoding;
    };
    // "UTF-16" and "UTF-32" without an order are little-endian, the order of the in-memory text
    // on the systems the files come from.
    static constexpr Known kKnown[] = {
        {"UTF-8", MarkupEncoding::kUtf8},        {"UTF8", MarkupEncoding::kUtf8},
        {"UTF-16", MarkupEncoding::kUtf16LE},    {"UTF-16LE", MarkupEncoding::kUtf16LE},
        {"UTF-16BE", MarkupEncoding::kUtf16BE},  {"UCS-2", MarkupEncoding::kUtf16LE},
        {"UTF-32", MarkupEncoding::kUtf32LE},    {"UTF-32LE", MarkupEncoding::kUtf32LE},
        {"UTF-32BE", MarkupEncoding::kUtf32BE},  {"ANSI", MarkupEncoding::kAnsi},
        {"windows-1252", MarkupEncoding::kAnsi}, {"cp1252", MarkupEncoding::kAnsi},
        {"US-ASCII", MarkupEncoding::kAnsi},     {"ASCII", MarkupEncoding::kAnsi},
        {"ISO-8859-1", MarkupEncoding::kLatin1}, {"latin1", MarkupEncoding::kLatin1},
        {"ISO_8859-1", MarkupEncoding::kLatin1},
    };
    // The scan is a linear, case-insensitive exact match. A name with surrounding spaces, or any
    // alias not listed, gives kUnknown.
    for (const auto& known : kKnown)
        if (EqualsNoCase(name, known.name)) return known.encoding;
    return MarkupEncoding::kUnknown;
}

const wchar_t* EncodingName(MarkupEncoding encoding) {
    // kUnknown gives an empty name, not the UTF-8 name that FormOf would fall back to.
    return encoding == MarkupEncoding::kUnknown ? L"" : FormOf(encoding).name;
}

MarkupEncoding DetectByteOrderMark(std::string_view bytes, size_t& markLength) {
    // The UTF-32 marks come first: FF FE 00 00 would otherwise read as UTF-16 with a NUL.
    struct Mark {
        std::string_view bytes;
        MarkupEncoding encoding;
    };
    // The four-byte marks contain NUL bytes, so their lengths are given explicitly; a view built
    // from the pointer alone would stop at the first NUL.
    static constexpr Mark kMarks[] = {
        {std::string_view("\xFF\xFE\x00\x00", 4), MarkupEncoding::kUtf32LE},
        {std::string_view("\x00\x00\xFE\xFF", 4), MarkupEncoding::kUtf32BE},
        {"\xEF\xBB\xBF", MarkupEncoding::kUtf8},
        {"\xFF\xFE", MarkupEncoding::kUtf16LE},
        {"\xFE\xFF", MarkupEncoding::kUtf16BE},
    };
    for (const auto& mark : kMarks) {
        // For input shorter than a mark, substr gives a shorter view, which cannot match.
        if (bytes.substr(0, mark.bytes.size()) == mark.bytes) {
            markLength = mark.bytes.size();
            return mark.encoding;
        }
    }
    // markLength is written on every path, so callers may skip that many bytes without checking.
    markLength = 0;
    return MarkupEncoding::kUnknown;
}

MarkupEncoding DetectUnmarkedUtf16(std::string_view bytes) {
    // The second character must be non-NUL ASCII. "<?" in UTF-16LE (3C 00 3F 00) is detected,
    // while UTF-32LE's 3C 00 00 00 is rejected because b(2) is 0.
    if (bytes.size() < 4) return MarkupEncoding::kUnknown;
    const auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    if (b(0) == '<' && b(1) == 0 && b(2) != 0 && b(2) < 0x80 && b(3) == 0)
        return MarkupEncoding::kUtf16LE;
    if (b(0) == 0 && b(1) == '<' && b(2) == 0 && b(3) != 0 && b(3) < 0x80)
        return MarkupEncoding::kUtf16BE;
    return MarkupEncoding::kUnknown;
}

WideString FindDeclaredEncoding(std::string_view bytes) {
    return FindDeclared(bytes);
}

WideString FindDeclaredEncoding(std::wstring_view text) {
    return FindDeclared(text);
}

DecodedText DecodeText(std::string_view bytes, MarkupEncoding encoding) {
    DecodedText out;
    const Form& form = FormOf(encoding);
    // A unit size of 0 stands for UTF-8, which reports its own truncation.
    if (form.unit == 0) {
        DecodeUtf8(bytes, out);
        return out;
    }
    if (form.unit == 1) {
        DecodeSingleByte(bytes, form.windows1252, out);
        return out;
    }
    if (form.unit == 2)
        DecodeUtf16(bytes, form.bigEndian, out);
    else
        DecodeUtf32(bytes, form.bigEndian, out);
    // Bytes left over after the last whole unit are a character cut short.
    out.truncated = bytes.size() % form.unit != 0;
    // With 5 bytes of UTF-16, two units are read and the leftover byte adds one U+FFFD at the end.
    if (out.truncated) {
        out.text.push_back(static_cast<wchar_t>(kReplacement));
        ++out.invalid;
    }
    return out;
}

EncodedText EncodeText(std::wstring_view text, MarkupEncoding encoding, bool byteOrderMark) {
    EncodedText out;
    const Form& form = FormOf(encoding);
    const bool utf16 = form.unit == 2, utf32 = form.unit == 4, singleByte = form.unit == 1;
    const bool bigEndian = form.bigEndian;
    // The reservation is one unit per character (one byte as a floor for UTF-8), plus four bytes
    // for a mark.
    out.bytes.reserve(text.size() * std::max<size_t>(form.unit, 1) + 4);
    // Single-byte forms get no mark even when one is asked for.
    if (byteOrderMark && !singleByte) {
        if (form.unit == 0)
            out.bytes += "\xEF\xBB\xBF";
        else
            AppendUnit(out.bytes, 0xFEFF, form.unit, bigEndian);
    }
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        if (singleByte) {
            // NUL is tested first because '\0' from EncodeSingleByte means the character cannot be
            // held. Without this test a NUL would become "?".
            const char b = c == 0 ? '\0' : EncodeSingleByte(c, form.windows1252);
            if (b == '\0' && c != 0) {
                out.bytes.push_back('?');
                ++out.lost;
            } else {
                out.bytes.push_back(b);
            }
            continue;
        }
        // This covers the UTF forms only. A value that is no scalar value is written as U+FFFD and
        // counted.
        if (!IsScalarValue(c)) {
            c = kReplacement;
            ++out.lost;
        }
        if (utf32) {
            AppendUnit(out.bytes, c, 4, bigEndian);
        } else if (utf16) {
            // 0x1F600 becomes 0xD800 + 0x3D and 0xDC00 + 0x200, which is D83D DE00.
            if (c >= 0x10000) {
                AppendUnit(out.bytes, 0xD800 + ((c - 0x10000) >> 10), 2, bigEndian);
                AppendUnit(out.bytes, 0xDC00 + ((c - 0x10000) & 0x3FF), 2, bigEndian);
            } else {
                AppendUnit(out.bytes, c, 2, bigEndian);
            }
        } else {
            AppendUtf8(out.bytes, c);
        }
    }
    return out;
}
