// JsonText.cpp — JSON string escaping.
#include "base/JsonText.h"

#include <cstdio>

namespace Tessarin {

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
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
