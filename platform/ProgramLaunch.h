// ProgramLaunch.h — starts what a key names as its program, as a desktop would: a desktop entry
// (".desktop") through its Exec line (in a terminal when the entry asks for one), an executable
// file directly, any other file with the desktop's opener. Whatever starts is detached and
// outlives this program. As desktops do, an entry runs only from an applications folder or when
// its owner, the user, made it executable: a downloaded entry never runs by being named. Any
// thread.
#pragma once

#include <string>

/// True when something was started for `path` (UTF-8, absolute); false when the path is
/// relative, the file is missing, an entry is not trusted or nothing could be started.
bool LaunchProgram(const std::string& path);

/// Whether a desktop would run the entry at `path`: it lies in an applications folder of the
/// XDG data folders ($XDG_DATA_HOME, $XDG_DATA_DIRS), or it is executable and owned by the user.
bool IsTrustedDesktopEntry(const std::string& path);
