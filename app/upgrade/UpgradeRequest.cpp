// UpgradeRequest.cpp — writing and reading the helper's request.
#include "app/upgrade/UpgradeRequest.h"

#include <cstdio>
#include <map>

#include "base/TextConvert.h"

namespace {

// At most 11 characters including a leading '-', which must be followed by a digit: "-12" gives
// -12, "-" and "1a" are refused.
std::optional<int> Integer(const std::string& text) {
    if (text.empty() || text.size() > 11) return std::nullopt;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return int(text[0] == '-' ? -value : value);
}

// Both cases are accepted, though EscapeUpgradeValue writes upper case.
int HexDigit(char h) {
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    return -1;
}

}  // namespace

std::string EscapeUpgradeValue(const std::string& value) {
    std::string out;
    for (unsigned char c : value) {
        // Control characters, space, DEL and '%' become "%XX": "a b" gives "a%20b", "%" gives
        // "%25". A value then never holds a newline or a tab, which separate lines and fields;
        // bytes from 0x80 up pass unchanged, so UTF-8 survives.
        if (c <= 0x20 || c == 0x7F || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::optional<std::string> UnescapeUpgradeValue(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        // A '%' needs two more characters: "%41" gives "A", while "%4" or a final "%" refuses the
        // whole value.
        if (i + 2 >= value.size()) return std::nullopt;
        const int high = HexDigit(value[i + 1]), low = HexDigit(value[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += char(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string EncodeUpgradeRequest(const UpgradeRequest& request) {
    const UpgradeSources& s = request.sources;
    // The order of these lines is for reading only; DecodeUpgradeRequest looks each name up.
    const std::pair<const char*, std::string> lines[] = {
        {"command", request.install ? "install" : "check"},
        {"kind", request.kind == UpgradeKind::Software ? "software" : "firmware"},
        {"work", request.workFolder},
        {"version", ToUtf8(s.currentVersion)},
        {"software_url", ToUtf8(s.softwareUrl)},
        {"firmware_url", ToUtf8(s.firmwareUrl)},
        {"public_key", ToUtf8(s.publicKey)},
        {"highest_software", ToUtf8(s.highestSoftware)},
        {"highest_firmware", ToUtf8(s.highestFirmware)},
        {"firmware_release", std::to_string(request.firmwareRelease)},
        {"packaged", s.packaged ? "1" : "0"},
        {"agreed", ToUtf8(request.agreed)},
    };
    std::string text;
    for (const auto& [name, value] : lines)
        text += std::string(name) + "=" + EscapeUpgradeValue(value) + "\n";
    // The "end" line marks a complete request; the helper stops reading there.
    return text + "end\n";
}

std::optional<UpgradeRequest> DecodeUpgradeRequest(const std::string& text) {
    std::map<std::string, std::string> values;
    size_t start = 0;
    bool ended = false;
    while (start < text.size()) {
        // A last line without "\n" is still read, but the request is complete only once "end" is
        // seen.
        size_t stop = text.find('\n', start);
        if (stop == std::string::npos) stop = text.size();
        const std::string line = text.substr(start, stop - start);
        start = stop + 1;
        if (line == "end") {
            ended = true;
            break;
        }
        const size_t equals = line.find('=');
        // A line without '=' (an empty line too) refuses the whole request. The name ends at the
        // first '=', and a repeated name keeps its last value.
        if (equals == std::string::npos) return std::nullopt;
        std::optional<std::string> value = UnescapeUpgradeValue(line.substr(equals + 1));
        if (!value) return std::nullopt;
        values[line.substr(0, equals)] = *value;
    }
    if (!ended) return std::nullopt;
    UpgradeRequest request;
    // operator[] inserts empty values for missing names, so a missing command or kind compares as
    // empty and is refused.
    const std::string& command = values["command"];
    const std::string& kind = values["kind"];
    if ((command != "check" && command != "install") ||
        (kind != "software" && kind != "firmware") || values["work"].empty())
        return std::nullopt;
    request.install = command == "install";
    request.kind = kind == "software" ? UpgradeKind::Software : UpgradeKind::Firmware;
    request.workFolder = values["work"];
    UpgradeSources& s = request.sources;
    s.currentVersion = FromUtf8(values["version"]);
    s.softwareUrl = FromUtf8(values["software_url"]);
    s.firmwareUrl = FromUtf8(values["firmware_url"]);
    s.publicKey = FromUtf8(values["public_key"]);
    s.highestSoftware = FromUtf8(values["highest_software"]);
    s.highestFirmware = FromUtf8(values["highest_firmware"]);
    // Anything but "0" is packaged: a request that lost the line never runs an installer.
    s.packaged = values["packaged"] != "0";
    // A missing or malformed firmware_release refuses the request rather than defaulting.
    const std::optional<int> release = Integer(values["firmware_release"]);
    if (!release) return std::nullopt;
    request.firmwareRelease = *release;
    request.agreed = FromUtf8(values["agreed"]);
    return request;
}

// Splits at the first space only: "progress 40" gives "progress" and "40"; "end-program" gives
// that word and an empty rest.
UpgradeReply SplitUpgradeReply(const std::string& line) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) return {line, ""};
    return {line.substr(0, space), line.substr(space + 1)};
}
