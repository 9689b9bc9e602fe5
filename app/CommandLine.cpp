// CommandLine.cpp — parsing of the few options the program has.
#include "app/CommandLine.h"

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        const auto takeFolder = [&](const std::string& option) {
            if (argument.size() > option.size() && argument[option.size()] == '=')
                line.virtualKeyboardFolder = argument.substr(option.size() + 1);
        };
        if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--version") {
            line.version = true;
        } else if (argument.rfind("--virtual-keyboard-if-absent", 0) == 0) {
            line.virtualKeyboard = VirtualKeyboard::IfNoKeyboard;
            takeFolder("--virtual-keyboard-if-absent");
        } else if (argument == "--virtual-keyboard" ||
                   argument.rfind("--virtual-keyboard=", 0) == 0) {
            line.virtualKeyboard = VirtualKeyboard::On;
            takeFolder("--virtual-keyboard");
        } else if (line.error.empty()) {
            line.error = "unknown option '" + argument + "'";
        }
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
           "  --version                     print the version and exit\n"
           "  --help                        print this help and exit\n";
}
