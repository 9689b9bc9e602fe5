// SettingsStore.cpp — reading and rewriting the settings file.
#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/SafeFile.h"
#include "base/TextConvert.h"
#include "platform/Folders.h"

namespace {

constexpr const char* kSection = "[Settings]";

// Strips spaces, tabs and carriage returns at both ends; an all-blank line becomes empty.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    // Binary mode keeps the CR of a CRLF ending, which is then removed, so both kinds of line
    // ending read alike. Lines are appended, the result is false only when the file cannot be
    // opened, and an empty file adds none.
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// The key of a `name=value` line, or empty for section headers, comments and other lines.
std::string KeyOf(const std::string& line) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '[' || trimmed[0] == ';' || trimmed[0] == '#') return {};
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos) return {};
    // '  LCID = 1033 ' gives 'LCID'; a line with no '=' has no key.
    return Trim(trimmed.substr(0, equals));
}

bool IsSectionLine(const std::string& line) {
    const std::string trimmed = Trim(line);
    return !trimmed.empty() && trimmed[0] == '[';
}

bool EnsureParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A bare name, or a file in the root folder, has no folder to make.
    if (slash == std::string::npos || slash == 0) return true;
    return CreateFolderPath(FromUtf8(path.substr(0, slash)));
}

}  // namespace

SettingsStore::SettingsStore(std::string filePath) : path_(std::move(filePath)) {}

std::string SettingsStore::PathFor(const WideString& softwareName) {
    std::string base;
    // Only an absolute XDG_CONFIG_HOME counts; an unset, empty or relative one falls back to
    // ~/.config.
    if (const char* value = std::getenv("XDG_CONFIG_HOME"); value && value[0] == '/') {
        base = value;
    } else {
        base = GetHomeFolder() + "/.config";
    }
    return base + "/" + ToUtf8(softwareName) + "/settings.ini";
}

SettingsStore::OpenResult SettingsStore::Open() const {
    // A file that exists but cannot be read sets errno to something other than ENOENT, and it
    // fails without anything being created.
    if (access(path_.c_str(), R_OK) == 0) return OpenResult::Existing;
    if (errno != ENOENT) return OpenResult::Failed;
    if (!EnsureParentFolder(path_)) return OpenResult::Failed;
    // The user's alone; a link planted at its place is not followed.
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return OpenResult::Failed;
    close(fd);
    return OpenResult::Created;
}

std::optional<WideString> SettingsStore::ReadString(const WideString& name) const {
    std::vector<std::string> lines;
    if (!ReadLines(path_, lines)) return std::nullopt;
    const std::string key = ToUtf8(name);
    bool inSection = false;
    for (const std::string& line : lines) {
        if (IsSectionLine(line)) {
            // Every header decides anew, so keys in any [Settings] block are found, and the first
            // match wins.
            inSection = Trim(line) == kSection;
            continue;
        }
        if (inSection && KeyOf(line) == key) {
            const std::string trimmed = Trim(line);
            // The value is everything after the first '=': 'a=b=c' gives 'b=c', and 'a=' gives an
            // empty string rather than nothing.
            return FromUtf8(Trim(trimmed.substr(trimmed.find('=') + 1)));
        }
    }
    return std::nullopt;
}

bool SettingsStore::WriteString(const WideString& name, const WideString& text) const {
    if (!EnsureParentFolder(path_)) return false;
    std::vector<std::string> lines;
    // A missing file just means there are no lines yet.
    ReadLines(path_, lines);
    const std::string key = ToUtf8(name);
    std::string value = ToUtf8(text);
    // A line break inside the value would start a line of its own.
    for (char& c : value) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    const std::string newLine = key + "=" + value;

    bool inSection = false;
    bool written = false;
    size_t sectionEnd = std::string::npos;
    for (size_t i = 0; i < lines.size() && !written; ++i) {
        if (IsSectionLine(lines[i])) {
            // Only the first [Settings] block is edited: the next header after it ends the search.
            if (inSection) break;
            inSection = Trim(lines[i]) == kSection;
            if (inSection) sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (KeyOf(lines[i]) == key) {
            lines[i] = newLine;
            written = true;
        } else if (!Trim(lines[i]).empty()) {
            // Tracks the line after the last non-blank one, so a new key lands after the last
            // entry but before blank lines between sections. With [Settings], LCID=1033, '',
            // [Other] it ends at 2.
            sectionEnd = i + 1;
        }
    }
    if (!written) {
        if (sectionEnd == std::string::npos) {
            // With no [Settings] yet, a blank line separates it from earlier text, and the header
            // and new line go at the end.
            if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
            lines.push_back(kSection);
            sectionEnd = lines.size();
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), newLine);
    }

    std::ostringstream out;
    // Every line ends in a newline, so a file read with CRLF endings is written back with LF.
    for (const std::string& line : lines) out << line << '\n';
    const std::string content = out.str();

    return ReplaceFileSafely(path_, content) == 0;
}
