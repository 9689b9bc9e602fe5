// DesktopEntry.cpp — desktop entries and their Exec lines.
#include "platform/DesktopEntry.h"

#include <sstream>

namespace {

/// A value as the file stores it, with the string escapes \s \n \t \r \\ undone.
std::string Unescaped(const std::string& value) {
    // A trailing lone backslash is kept as it is. Unknown escapes keep both characters, so \"
    // reaches ExecArguments unchanged.
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:  // kept for the Exec line's own quoting rules
                out += '\\';
                out += value[i];
                break;
        }
    }
    return out;
}

// Carriage returns are trimmed too, so files with CRLF line ends parse the same; an all-blank line
// becomes empty.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

bool ParseDesktopEntry(const std::string& text, DesktopEntry& entry) {
    // Reset first, so no field of an earlier parse survives into this one.
    entry = {};
    std::istringstream lines(text);
    std::string line;
    bool inGroup = false, sawGroup = false, sawExec = false;
    while (std::getline(lines, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Any group header switches groups, and keys count only inside [Desktop Entry]. If
            // that group appears again, later keys overwrite earlier ones.
            inGroup = line == "[Desktop Entry]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Keys are compared whole, so a localized key such as Name[de] does not set the name.
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Unescaped(Trimmed(line.substr(equals + 1)));
        if (key == "Type") {
            entry.type = value;
        } else if (key == "Name") {
            entry.name = value;
        } else if (key == "Icon") {
            entry.icon = value;
        } else if (key == "Exec") {
            entry.exec = value;
            sawExec = true;
        } else if (key == "Path") {
            entry.path = value;
        } else if (key == "Terminal") {
            // Only the exact text "true" turns the terminal flag on.
            entry.terminal = value == "true";
        }
    }
    // Valid only with the group present and a non-empty Exec value.
    return sawGroup && sawExec && !entry.exec.empty();
}

// Splits Exec at unquoted blanks and expands the field codes; an empty result means the line is
// invalid. For example, app --x "a b" %U gives app, --x, and a b.
std::vector<std::string> ExecArguments(const DesktopEntry& entry, const std::string& entryFile) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;  // something (maybe an empty quoted text) was started
    bool quoted = false;
    const std::string& exec = entry.exec;
    // Pushes only when something was started, so runs of blanks add nothing, while "" adds one
    // empty argument.
    auto finish = [&] {
        if (inArgument) arguments.push_back(current);
        current.clear();
        inArgument = false;
    };
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
                current += exec[++i];  // a literal percent sign, quoted or not
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
                current += exec[++i];
            } else {
                current += c;
            }
            continue;
        }
        // Blanks outside quotes end the current argument.
        if (c == ' ' || c == '\t' || c == '\n') {
            finish();
        } else if (c == '"') {
            quoted = true;
            inArgument = true;
        } else if (c == '%') {
            // A percent sign at the very end makes the whole line invalid.
            if (i + 1 == exec.size()) return {};
            const char code = exec[++i];
            switch (code) {
                case '%':
                    current += '%';
                    inArgument = true;
                    break;
                case 'f':
                case 'F':
                case 'u':
                case 'U':
                case 'd':
                case 'D':
                case 'n':
                case 'N':
                case 'v':
                case 'm':
                    // These codes expand to nothing and do not start an argument, so a lone %f
                    // adds no argument, while a%f gives a.
                    break;  // no files are handed over; deprecated codes are dropped
                case 'c':
                    current += entry.name;
                    inArgument = true;
                    break;
                case 'k':
                    current += entryFile;
                    inArgument = true;
                    break;
                case 'i':
                    // Expands to two arguments, and only as an argument of its own.
                    if (!entry.icon.empty()) {
                        // The text gathered so far is finished first, then --icon and the icon are
                        // added as two arguments; with no icon nothing is added.
                        finish();
                        arguments.push_back("--icon");
                        arguments.push_back(entry.icon);
                    }
                    break;
                default:
                    return {};  // an unknown field code makes the line invalid
            }
        } else {
            // Outside quotes every other character, a backslash included, is taken literally.
            current += c;
            inArgument = true;
        }
    }
    // An unterminated quote makes the line invalid.
    if (quoted) return {};
    finish();
    return arguments;
}
