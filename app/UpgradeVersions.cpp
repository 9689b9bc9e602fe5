// UpgradeVersions.cpp — version comparison and the checks on version texts.
#include "app/UpgradeVersions.h"

#include <cstdio>
#include <vector>

#include "base/NumberText.h"

namespace {

// Splits at every dot and keeps empty parts: "1..2" gives "1", "", "2", and a text without a dot,
// even an empty one, gives one part.
std::vector<WideString> SplitAtDots(const WideString& text) {
    std::vector<WideString> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find(L'.', start);
        parts.push_back(
            text.substr(start, dot == WideString::npos ? WideString::npos : dot - start));
        if (dot == WideString::npos) return parts;
        start = dot + 1;
    }
}

}  // namespace

int CompareVersions(const WideString& a, const WideString& b) {
    const std::vector<WideString> left = SplitAtDots(a);
    const std::vector<WideString> right = SplitAtDots(b);
    if (left.size() != right.size()) return 2;
    // The first part that differs decides: "1.0.3" against "1.0.10" meets 3 < 10 in the third part
    // and returns 1.
    for (size_t i = 0; i < left.size(); ++i) {
        const int l = ParseDecimal(left[i]);
        const int r = ParseDecimal(right[i]);
        if (l < r) return 1;
        if (l > r) return -1;
    }
    return 0;
}

bool IsAcceptedVersionText(const WideString& text) {
    return !text.empty() && text.size() <= 10;
}

bool FirmwareIsOlder(int release, const WideString& serviceVersion) {
    char digits[16];
    // The release's hexadecimal digits become the text that is read as decimal: 0x0105 prints as
    // "105", which is then compared with a service answer of "106" as 105 < 106.
    std::snprintf(digits, sizeof digits, "%x", unsigned(release));
    return ParseDecimal(std::string_view(digits)) < ParseDecimal(serviceVersion);
}

bool IsSafeVersionForFileName(const WideString& version) {
    if (version.empty() || version.find(L"..") != WideString::npos) return false;
    for (wchar_t c : version) {
        // Below 0x20 and 0x7F are the control characters, which with the slashes and ".." tested
        // above may not become part of a file name.
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}
