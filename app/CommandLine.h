// CommandLine.h — the program's command-line options. The program is configured through its
// windows; the command line only asks for help, the version, or the virtual keyboard.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    enum class VirtualKeyboard { Off, On, IfNoKeyboard };

    bool help = false;
    bool version = false;
    VirtualKeyboard virtualKeyboard = VirtualKeyboard::Off;
    std::string virtualKeyboardFolder;  // empty: the data folder's "virtual-keyboard" folder
    std::string error;                  // set when an argument is not understood

    /// Reads `arguments` (without the program name). Any thread.
    static CommandLine Parse(const std::vector<std::string>& arguments);
    static const char* Usage();
};
