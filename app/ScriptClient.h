// ScriptClient.h — `Tessarin --ctl COMMAND …`: the command line over the running program's
// scripting interface. Each command is one row of a table (words, arguments, what it calls, how
// it prints); output is readable text, or JSON with --json. The exit code tells scripts what
// happened (ScriptExit). Main thread.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/ScriptNames.h"

/// Exit codes of `--ctl`.
enum ScriptExit : int {
    kExitDone = 0,        // the command was carried out
    kExitRefused = 1,     // the program refused it (bad value, unknown profile or key …)
    kExitUsage = 2,       // the command line was not understood
    kExitNotRunning = 3,  // no session bus, or the program is not running
    kExitNoKeyboard = 4,  // no keyboard is connected
};

/// Runs the command `words` (the arguments after --ctl) against the program found under `names`;
/// writes results to `out` and messages to `err`. Returns a ScriptExit code.
int RunScriptCommand(const std::vector<std::string>& words, const ScriptNames& names,
                     std::ostream& out, std::ostream& err);

/// The text `Tessarin --ctl help` prints.
const char* ScriptUsage();

/// Reads a colour as a script writes it: "#RRGGBB", "RRGGBB", "0xRRGGBB", "#RGB" or a name
/// (black, white, red, green, blue, yellow, cyan, magenta, orange, purple, off). False when it
/// is none of these. Any thread.
bool ParseColour(const std::string& text, unsigned& rgb);
