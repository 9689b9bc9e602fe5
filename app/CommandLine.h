// CommandLine.h — the program's command-line options. The program is configured through its
// windows; the command line asks for help or the version, attaches virtual keyboards, hands a
// key's computer-side action to the running instance (--key-action), or, with --ctl, hands a
// command to the running program (ScriptClient.h). The options are one table in CommandLine.cpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    enum class VirtualKeyboard { Off, On, IfNoKeyboard };

    bool help = false;
    bool version = false;
    VirtualKeyboard virtualKeyboard = VirtualKeyboard::Off;
    /// One folder per virtual keyboard, in order; an empty one: the data folder's
    /// "virtual-keyboard" folder (with a number after the first).
    std::vector<std::string> virtualKeyboardFolders;
    /// The models of the virtual keyboards, in the same order (--virtual-keyboard-model); a
    /// keyboard without one is the catalogue's first keyboard not taken by another.
    std::vector<std::string> virtualKeyboardModels;
    int keyAction = 0;  // a key code whose action the running instance carries out
    /// --ctl: the arguments after it are a command for the running program (in `rest`).
    bool control = false;
    /// The arguments after an option that takes the rest of the line.
    std::vector<std::string> rest;
    std::string error;  // set when an argument is not understood

    /// Reads `arguments` (without the program name). Any thread.
    static CommandLine Parse(const std::vector<std::string>& arguments);
    static const char* Usage();
};
