// ProgramStart.h — the program's run from the command line to the end: the software name, the
// single-instance guard, graphics, the language, the data folder's "db" folder, and the main
// window run until it ends. Main thread.
#pragma once

#include "app/CommandLine.h"

/// Runs the program as `line` asks (help and version are handled by the caller). Returns the
/// process exit code: 0 when another instance was asked to show itself, 1 after an orderly end
/// of the main window, 3 when no display could be opened. The usual end, the exit sequence,
/// ends the process inside with code 0.
int RunProgram(const CommandLine& line);
