// ProgramLaunch.h — starts what a key names as its program, as a desktop would: a desktop entry
// (".desktop") through its Exec line (in a terminal when the entry asks for one), an executable
// file directly, any other file with the desktop's opener. Whatever starts is detached and
// outlives this program. Any thread.
#pragma once

#include <string>

/// True when something was started for `path` (UTF-8); false when the file is missing or
/// nothing could be started.
bool LaunchProgram(const std::string& path);
