// CommandLine.cpp — the options, one row each, and reading them.
#include "app/CommandLine.h"

#include <cstdlib>

namespace {

/// Whether an option takes a value after "=".
enum class Value { None, Optional, Required };

struct Option {
    const char* name;
    Value value;
    /// Applies the option; `text` is its value (empty when there is none). Returns an error text,
    /// or nothing.
    std::optional<std::string> (*apply)(CommandLine& line, const std::string& text);
};

std::optional<std::string> KeyAction(CommandLine& line, const std::string& text) {
    // A device key code, in decimal.
    char* end = nullptr;
    const long code = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || code < 1 || code > 255)
        return "'--key-action' needs a key code from 1 to 255, not '" + text + "'";
    line.keyAction = int(code);
    return std::nullopt;
}

constexpr Option kOptions[] = {
    {"--help", Value::None,
     [](CommandLine& line, const std::string&) -> std::optional<std::string> {
         line.help = true;
         return std::nullopt;
     }},
    {"-h", Value::None,
     [](CommandLine& line, const std::string&) -> std::optional<std::string> {
         line.help = true;
         return std::nullopt;
     }},
    {"--version", Value::None,
     [](CommandLine& line, const std::string&) -> std::optional<std::string> {
         line.version = true;
         return std::nullopt;
     }},
    {"--virtual-keyboard", Value::Optional,
     [](CommandLine& line, const std::string& folder) -> std::optional<std::string> {
         line.virtualKeyboard = CommandLine::VirtualKeyboard::On;
         line.virtualKeyboardFolder = folder;
         return std::nullopt;
     }},
    {"--virtual-keyboard-if-absent", Value::Optional,
     [](CommandLine& line, const std::string& folder) -> std::optional<std::string> {
         line.virtualKeyboard = CommandLine::VirtualKeyboard::IfNoKeyboard;
         line.virtualKeyboardFolder = folder;
         return std::nullopt;
     }},
    {"--key-action", Value::Required, &KeyAction},
};

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const bool hasValue = equals != std::string::npos;
        const std::string value = hasValue ? argument.substr(equals + 1) : std::string();
        const Option* option = nullptr;
        for (const Option& row : kOptions) {
            if (name == row.name) option = &row;
        }
        std::optional<std::string> error;
        if (!option) {
            error = "unknown option '" + argument + "'";
        } else if (hasValue && option->value == Value::None) {
            error = "option '" + name + "' takes no value";
        } else if (!hasValue && option->value == Value::Required) {
            error = "option '" + name + "' needs a value ('" + name + "=…')";
        } else {
            error = option->apply(line, value);
        }
        if (error && line.error.empty()) line.error = *error;
    }
    return line;
}

const char* CommandLine::Usage() {
    return "Usage: Tessarin [OPTION]...\n"
           "Configure the keys, macros, lighting and profiles of a Tessarin keyboard.\n\n"
           "  --virtual-keyboard[=FOLDER]   attach the virtual keyboard; FOLDER receives its\n"
           "                                state file and decoded report log\n"
           "  --virtual-keyboard-if-absent[=FOLDER]\n"
           "                                the same, only when no supported keyboard is present\n"
           "  --key-action=CODE             have the running Tessarin carry out what the key with\n"
           "                                key code CODE does on this computer in the current\n"
           "                                profile (start a program, open a web page, paste a\n"
           "                                text, switch profile), e.g. from a desktop shortcut\n"
           "  --version                     print the version and exit\n"
           "  --help                        print this help and exit\n";
}
