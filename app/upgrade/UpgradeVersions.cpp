// UpgradeVersions.cpp — version comparison and the checks on version texts.
#include "app/upgrade/UpgradeVersions.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/NumberText.h"

namespace {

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
    // A missing part reads as 0, so "1.0" and "1.0.0" are the same version and "0.0.0.1" is no
    // newer than "1.0.0".
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int l = i < left.size() ? ParseDecimal(left[i]) : 0;
        const int r = i < right.size() ? ParseDecimal(right[i]) : 0;
        if (l < r) return 1;
        if (l > r) return -1;
    }
    return 0;
}

bool IsUpgrade(const WideString& offered, const WideString& installed,
               const WideString& highestInstalled) {
    if (CompareVersions(installed, offered) != 1) return false;
    return highestInstalled.empty() || CompareVersions(offered, highestInstalled) != 1;
}

WideString HigherVersion(const WideString& a, const WideString& b) {
    if (b.empty()) return a;
    if (a.empty()) return b;
    return CompareVersions(a, b) == 1 ? b : a;
}

bool IsPlainVersion(const WideString& text) {
    if (text.empty() || text.size() > 10) return false;
    int digits = 0;
    for (wchar_t c : text) {
        if (c == L'.') {
            if (digits == 0) return false;
            digits = 0;
        } else if (c >= L'0' && c <= L'9') {
            if (++digits > 9) return false;
        } else {
            return false;
        }
    }
    return digits > 0;
}

WideString FirmwareReleaseVersion(int release) {
    if (release < 0) return {};
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", unsigned(release));
    // Hexadecimal digits above 9 are no decimal digits: such a release reads as its leading
    // decimal digits, as the firmware service's rule reads it.
    return std::to_wstring(ParseDecimal(std::string_view(digits)));
}

bool IsSafeVersionForFileName(const WideString& version) {
    if (version.empty() || version.find(L"..") != WideString::npos) return false;
    for (wchar_t c : version) {
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}
