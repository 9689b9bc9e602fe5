// FilePath.cpp — backslash paths to slash paths.
#include "base/FilePath.h"

#include "base/TextConvert.h"

std::string ToFileSystemPath(const std::string& programPath) {
    std::string out;
    out.reserve(programPath.size());
    for (char c : programPath) {
        if (c == '\\') c = '/';
        // A slash that follows a slash is dropped, after backslashes have become slashes. So
        // "icon\\\\tab.png" becomes "icon/tab.png" and "//x" becomes "/x".
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    return out;
}

std::string ToFileSystemPath(const WideString& programPath) {
    return ToFileSystemPath(ToUtf8(programPath));
}

WideString JoinPath(const WideString& folder, const WideString& name) {
    // With no folder, `name` is returned as it stands, even with a leading separator.
    if (folder.empty()) return name;
    const bool folderEnds = folder.back() == L'/' || folder.back() == L'\\';
    const bool nameStarts = !name.empty() && (name.front() == L'/' || name.front() == L'\\');
    // Only one leading character of `name` is dropped. "a/" + "/b" gives "a/b".
    if (folderEnds && nameStarts) return folder + name.substr(1);
    // The separator already there is kept as written, so "a\\" + "b" gives "a\\b".
    if (folderEnds || nameStarts) return folder + name;
    return folder + L"/" + name;
}
