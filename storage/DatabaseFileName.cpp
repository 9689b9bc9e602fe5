// DatabaseFileName.cpp — keyboard names to database file paths.
#include "storage/DatabaseFileName.h"

#include <cstdio>

#include "base/FilePath.h"
#include "base/TextConvert.h"

namespace {

constexpr const char* kSuffix = "_data_v1.db";
// 255 bytes is the usual longest file name; the keyboard part gets what the suffix leaves.
constexpr size_t kMaxFileNameBytes = 255;

bool NeedsEscape(unsigned char byte) {
    // '%' is escaped along with control bytes, DEL and path separators, so an escape in the name
    // can never be mistaken for a byte that was there.
    return byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\' || byte == '%';
}

}  // namespace

std::string SafeKeyboardFileName(const WideString& keyboardName) {
    const std::string utf8 = ToUtf8(keyboardName);
    // With the 11-byte suffix the limit is 255 - 11 = 244 bytes.
    const size_t limit = kMaxFileNameBytes - std::char_traits<char>::length(kSuffix);
    std::string safe;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char byte = static_cast<unsigned char>(utf8[i]);
        // Copy whole UTF-8 sequences so a cut never splits a character.
        size_t length = 1;
        // The lead byte gives the sequence length; a lone continuation byte (0x80 to 0xBF) is
        // copied as a single byte.
        if (byte >= 0xF0)
            length = 4;
        else if (byte >= 0xE0)
            length = 3;
        else if (byte >= 0xC0)
            length = 2;
        std::string piece;
        if (length == 1 && NeedsEscape(byte)) {
            char escaped[4];
            // Escapes the byte as % and two hex digits: '/' becomes "%2F".
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            piece = escaped;
        } else {
            piece = utf8.substr(i, length);
        }
        // Stops at the first piece that does not fit, so an escape or a character is never cut in
        // half.
        if (safe.size() + piece.size() > limit) break;
        safe += piece;
        i += length;
    }
    return safe;
}

std::string DatabaseFilePath(const WideString& dataFolder, const WideString& keyboardName) {
    std::string folder = ToFileSystemPath(dataFolder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty() && folder != "/") folder += '/';
    return folder + "db/" + SafeKeyboardFileName(keyboardName) + kSuffix;
}
