// TextConvert.cpp — UTF-8 and UTF-16 coding by hand: small, strict about validity, and tolerant
// in what it returns (U+FFFD for what it cannot read, never an exception, never a silent cut).
#include "base/TextConvert.h"

#include <cstring>

namespace {

// U+FFFD stands in for anything that cannot be read or written in either direction, so bad input
// never throws or stops a conversion.
constexpr char32_t kReplacement = 0xFFFD;

// A scalar value is at most U+10FFFF and outside the surrogate block D800–DFFF: 0xD800 and
// 0x110000 fail, 0xFFFF passes.
bool IsScalarValue(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

// Picks one to four bytes by the character's size; e.g. U+00E9 is below 0x800, so it goes out as
// 0xC0|(0xE9>>6) = C3 then 0x80|(0xE9&0x3F) = A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (!IsScalarValue(c)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

namespace {

// Decodes one sequence at `text[i]`; returns its length (at least 1) and the character, or
// U+FFFD with length 1 when the bytes there do not form a valid, shortest sequence.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& c) {
    // Bytes are read as unsigned so the lead-byte masks work where char is signed.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    size_t length;
    char32_t value;
    char32_t minimum;
    // The lead's high bits give the length and its low bits start the value; `minimum` is the
    // smallest character that needs this length, which rejects overlong forms below.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        c = kReplacement;
        return 1;
    }
    // A sequence cut off by the end of the text gives one U+FFFD for the lead alone; the bytes
    // after it are then decoded on their own turns.
    if (i + length > text.size()) {
        c = kReplacement;
        return 1;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            c = kReplacement;
            return 1;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong and surrogate forms are refused here: C0 80 decodes to 0, below the minimum 0x80,
    // and ED A0 80 decodes to 0xD800.
    if (value < minimum || !IsScalarValue(value)) {
        c = kReplacement;
        return 1;
    }
    c = value;
    return length;
}

}  // namespace

std::string ToUtf8(const WideString& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        if (w == L'\0') break;
        AppendUtf8(out, static_cast<char32_t>(w));
    }
    return out;
}

std::string ToUtf8(const wchar_t* text) {
    return text ? ToUtf8(WideString(text)) : std::string();
}

WideString FromUtf8(std::string_view text) {
    WideString out;
    out.reserve(text.size());
    // The step is the decoded length, never less than 1, so the loop always ends and each
    // unreadable byte yields exactly one U+FFFD.
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        i += DecodeUtf8(text, i, c);
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

WideString FromUtf8(const char* text) {
    return text ? FromUtf8(std::string_view(text, std::strlen(text))) : WideString();
}

WideString FromUtf16(std::u16string_view units) {
    WideString out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // A high surrogate joins only with a low one right after it; D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = kReplacement;
        }
        out.push_back(static_cast<wchar_t>(u));
    }
    return out;
}

std::u16string ToUtf16(const WideString& text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        if (!IsScalarValue(c)) c = kReplacement;
        // Above U+FFFF the value less 0x10000 is split into its high ten bits on D800 and low ten
        // bits on DC00: U+1F600 gives D83D DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        const size_t length = DecodeUtf8(text, i, c);
        // A genuine U+FFFD in the input decodes with length 3, so only a one-byte replacement
        // marks invalid text.
        if (c == kReplacement && length == 1 && static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
        i += length;
    }
    return true;
}
