// CommandLine.h — the program's command-line options. The program is configured through its
// windows; the command line asks for help or the version, attaches the virtual keyboard, or hands
// a key's computer-side action to the running instance. The options are one table
// (CommandLine.cpp): a new option is one more row.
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
    int keyAction = 0;                  // a key code whose action the running instance carries out
    std::string error;                  // set when an argument is not understood

    /// Reads `arguments` (without the program name). Any thread.
    static CommandLine Parse(const std::vector<std::string>& arguments);
    static const char* Usage();
};
