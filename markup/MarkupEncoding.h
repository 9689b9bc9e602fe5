// MarkupEncoding.h — the byte encodings markup files are stored in: their names, byte-order marks,
// the encoding a document declares, and conversion between bytes and the document's wide text.
// Internal to the markup library. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/WideString.h"

enum class MarkupEncoding {
    kUnknown,
    kUtf8,
    kUtf16LE,
    kUtf16BE,
    kUtf32LE,
    kUtf32BE,
    kAnsi,    ///< Windows-1252, whatever the system's own code page is
    kLatin1,  ///< ISO-8859-1
};

/// The encoding an encoding name stands for ("UTF-8", "utf-16", "ANSI", "windows-1252" …,
/// compared without regard to case); kUnknown for a name we cannot convert.
MarkupEncoding EncodingFromName(std::wstring_view name);

/// The name the result log and the declarations use ("UTF-8", "UTF-16LE", "ANSI" …).
const wchar_t* EncodingName(MarkupEncoding encoding);

/// The encoding a byte-order mark at the start of `bytes` announces, with the mark's length in
/// `markLength`; kUnknown (and 0) without a mark.
MarkupEncoding DetectByteOrderMark(std::string_view bytes, size_t& markLength);

/// The UTF-16 encoding of a file without a mark that starts with "<" as UTF-16 ("3C 00" or
/// "00 3C" followed by another ASCII character); kUnknown otherwise.
MarkupEncoding DetectUnmarkedUtf16(std::string_view bytes);

/// The encoding named near the start of a document: the "encoding" of its XML declaration, or the
/// charset of an HTML "meta" element. Empty when it names none. The narrow form reads bytes of an
/// ASCII-compatible encoding.
WideString FindDeclaredEncoding(std::string_view bytes);
WideString FindDeclaredEncoding(std::wstring_view text);

struct DecodedText {
    WideString text;
    size_t invalid = 0;      ///< sequences that were no character and became U+FFFD
    bool truncated = false;  ///< the bytes ended inside a character
};

/// Wide text of `bytes` in `encoding` (kUnknown reads as UTF-8). Never fails: what cannot be read
/// becomes U+FFFD and is counted.
DecodedText DecodeText(std::string_view bytes, MarkupEncoding encoding);

struct EncodedText {
    std::string bytes;
    size_t lost = 0;  ///< characters the encoding cannot hold, written as "?" or U+FFFD
};

/// Bytes of `text` in `encoding` (kUnknown writes UTF-8), with its byte-order mark first when
/// `byteOrderMark` is set (single-byte encodings have none).
EncodedText EncodeText(std::wstring_view text, MarkupEncoding encoding, bool byteOrderMark);
