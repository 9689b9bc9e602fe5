// CommandLine.cpp — parsing of the few options the program has, from one table.
#include "app/CommandLine.h"

#include <cstdlib>

namespace {

/// What follows an option's name.
enum class Takes {
    Nothing,        // "--version"
    OptionalValue,  // "--virtual-keyboard" or "--virtual-keyboard=FOLDER"
    Value,          // "--key-action=CODE"; the bare name is a mistake
    Rest,           // every later argument belongs to the option (CommandLine::rest)
};

// One row of kOptions. Matching runs through the rows in order and takes the first that fits.
struct Option {
    const char* name;
    const char* alias;  // a short form, or null
    Takes takes;
    /// Applies the option; `value` is the text after '=' (OptionalValue, Value), or empty. Sets
    /// `line.error` for a value it cannot use.
    void (*apply)(CommandLine& line, const std::string& value);
};

// Accepts only a whole decimal number from 1 to 255. "12" sets keyAction to 12. "12a" fails the
// end check, "0" and "300" fail the range check, and an empty value fails before strtol's result
// matters.
void KeyAction(CommandLine& line, const std::string& text) {
    // A device key code, in decimal.
    char* end = nullptr;
    const long code = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || code < 1 || code > 255) {
        if (line.error.empty())
            line.error = "'--key-action' needs a key code from 1 to 255, not '" + text + "'";
        return;
    }
    // When the option is repeated, the last valid code wins.
    line.keyAction = int(code);
}

const Option kOptions[] = {
    {"--help", "-h", Takes::Nothing,
     [](CommandLine& line, const std::string&) { line.help = true; }},
    {"--version", nullptr, Takes::Nothing,
     [](CommandLine& line, const std::string&) { line.version = true; }},
    {"--virtual-keyboard", nullptr, Takes::OptionalValue,
     [](CommandLine& line, const std::string& folder) {
         // Each use adds a folder, even an empty one, so the folder count is the number of virtual
         // keyboards. The mode is that of whichever of these two options comes last.
         line.virtualKeyboard = CommandLine::VirtualKeyboard::On;
         line.virtualKeyboardFolders.push_back(folder);
     }},
    {"--virtual-keyboard-if-absent", nullptr, Takes::OptionalValue,
     [](CommandLine& line, const std::string& folder) {
         line.virtualKeyboard = CommandLine::VirtualKeyboard::IfNoKeyboard;
         line.virtualKeyboardFolders.push_back(folder);
     }},
    {"--virtual-keyboard-model", nullptr, Takes::Value,
     [](CommandLine& line, const std::string& model) {
         // An empty model is stored as given when the option is written as
         // "--virtual-keyboard-model=".
         line.virtualKeyboardModels.push_back(model);
     }},
    {"--key-action", nullptr, Takes::Value, &KeyAction},
    {"--ctl", nullptr, Takes::Rest,
     [](CommandLine& line, const std::string&) { line.control = true; }},
};

/// The option `argument` names, with its value after '=' in `value`; null when none does.
const Option* Match(const std::string& argument, std::string& value) {
    // The '=' check below keeps "--virtual-keyboard" from matching "--virtual-keyboard-if-absent"
    // or "--virtual-keyboard-model=QL-65", because the character after the shorter name there is
    // '-'.
    for (const Option& option : kOptions) {
        const std::string name = option.name;
        if (argument == name || (option.alias && argument == option.alias)) {
            value.clear();
            return &option;
        }
        // Only OptionalValue and Value options accept "name=value", so "--version=1" and "--ctl=x"
        // fall through and become unknown options. For example, "--key-action=42" gives the value
        // "42".
        if (option.takes != Takes::Nothing && option.takes != Takes::Rest &&
            argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
            argument[name.size()] == '=') {
            value = argument.substr(name.size() + 1);
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

// Parsing goes on after an error, so every later argument is still applied; only the first error
// message is kept.
CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string value;
        const Option* option = Match(arguments[i], value);
        if (!option) {
            if (line.error.empty()) line.error = "unknown option '" + arguments[i] + "'";
            continue;
        }
        // The bare name of a Value option, such as "--key-action" alone, is an error.
        // "--key-action=" with nothing after it still reaches apply, with an empty value.
        if (option->takes == Takes::Value && arguments[i] == option->name) {
            if (line.error.empty())
                line.error = std::string("option '") + option->name + "' needs a value ('" +
                             option->name + "=…')";
            continue;
        }
        option->apply(line, value);
        if (option->takes == Takes::Rest) {
            // Everything after --ctl is copied untouched, even text that looks like an option:
            // "--ctl status --json" gives rest {"status", "--json"}.
            line.rest.assign(arguments.begin() + long(i) + 1, arguments.end());
            break;
        }
    }
    // Models pair with folders by position. Three models with two virtual keyboard options is an
    // error; fewer models than folders is allowed.
    if (line.virtualKeyboardModels.size() > line.virtualKeyboardFolders.size() &&
        line.error.empty()) {
        line.error = "each '--virtual-keyboard-model' needs a '--virtual-keyboard' of its own";
    }
    return line;
}

const char* CommandLine::Usage() {
    return "Usage: Tessarin [OPTION]...\n"
           "       Tessarin --ctl COMMAND [ARGUMENT]... [--json]\n"
           "Configure the keys, macros, lighting and profiles of a Tessarin keyboard.\n\n"
           "  --virtual-keyboard[=FOLDER]   attach the virtual keyboard; FOLDER receives its\n"
           "                                state file and decoded report log; given twice,\n"
           "                                two keyboards are plugged in (two folders)\n"
           "  --virtual-keyboard-if-absent[=FOLDER]\n"
           "                                the same, only when no supported keyboard is present\n"
           "  --virtual-keyboard-model=MODEL\n"
           "                                the model of the virtual keyboard given in the same\n"
           "                                place (first, second), by name, layout name or type\n"
           "                                (e.g. QL-65); without it the catalogue's first\n"
           "                                keyboard not yet attached\n"
           "  --key-action=CODE             have the running Tessarin carry out what the key with\n"
           "                                key code CODE does on this computer in the current\n"
           "                                profile (start a program, open a web page, paste a\n"
           "                                text, switch profile), e.g. from a desktop shortcut\n"
           "  --ctl COMMAND ...             ask the running program to do COMMAND\n"
           "                                ('Tessarin --ctl help' lists the commands)\n"
           "  --version                     print the version and exit\n"
           "  -h, --help                    print this help and exit\n";
}
