// Autostart.cpp — the XDG autostart entry.
#include "platform/Autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/SafeFile.h"
#include "base/TextConvert.h"
#include "platform/Folders.h"

namespace {

// XDG_CONFIG_HOME counts only when it is set and starts with "/"; an empty or relative value falls
// back to the home folder's ".config".
std::string ConfigHome() {
    // The base directory specification ignores relative values.
    if (const char* value = std::getenv("XDG_CONFIG_HOME"); value && value[0] == '/') return value;
    return GetHomeFolder() + "/.config";
}

/// A value as a desktop file's string: line breaks, tabs and backslashes escaped.
std::string EscapeStringValue(const std::string& value) {
    // Each byte is handled on its own, so UTF-8 sequences pass through unchanged; for example
    // "a<tab>b" becomes "a\tb" written with a literal backslash and "t".
    std::string escaped;
    for (char c : value) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

std::string AutostartEntryPath(const WideString& softwareName) {
    return ConfigHome() + "/autostart/" + ToUtf8(softwareName) + ".desktop";
}

bool IsAutostartEnabled(const WideString& softwareName) {
    struct stat info {};
    return ::stat(AutostartEntryPath(softwareName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The Exec quoting runs first and the string escaping second; reversing them would leave
// backslashes undoubled. For example "/a$b" becomes "/a\$b" in quotes, and then "/a\\$b" after
// EscapeStringValue.
std::string QuoteExecArgument(const std::string& path) {
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return EscapeStringValue(quoted);
}

bool SetAutostart(const WideString& softwareName, bool enabled, const std::string& programPath) {
    const std::string path = AutostartEntryPath(softwareName);
    // errno is read only when unlink fails; a missing entry (ENOENT) is success, and any other
    // failure gives false.
    if (!enabled) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    // An empty program path is refused before anything is created; if the autostart folder cannot
    // be made, nothing is written.
    if (programPath.empty() || !CreateFolderPath(FromUtf8(ConfigHome() + "/autostart")))
        return false;
    // Escaped so that a line break in the software name cannot begin a new key line in the entry.
    const std::string name = EscapeStringValue(ToUtf8(softwareName));
    const std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=" +
        name +
        "\n"
        "Exec=" +
        QuoteExecArgument(programPath) +
        "\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    // ReplaceFileSafely returns 0 on success and an error number otherwise.
    return ReplaceFileSafely(path, entry) == 0;
}
