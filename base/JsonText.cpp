// JsonText.cpp — JSON string escaping.
#include "base/JsonText.h"

#include <cstdio>

namespace Tessarin {

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // DEL and the C1 controls (U+0080–U+009F) are escaped like the C0 ones below, so no
        // stored text drives the terminal an answer is printed on.
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c == 0x7F || c1) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x",
                          c1 ? unsigned(static_cast<unsigned char>(text[++i])) : 0x7Fu);
            quoted += escaped;
            continue;
        }
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    quoted += escaped;
                } else {
                    quoted += char(c);
                }
        }
    }
    return quoted + "\"";
}

}  // namespace Tessarin
