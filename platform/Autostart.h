// Autostart.h — starting the program with the user's desktop session: an XDG autostart entry,
// `$XDG_CONFIG_HOME/autostart/<software name>.desktop` (default `~/.config`), whose Exec line is
// the running program's absolute path. The entry exists exactly while autostart is on.
// UI thread (the settings page); every call reads or writes the file anew.
#pragma once

#include <string>

#include "base/WideString.h"

/// The entry's file-system path for `softwareName`.
std::string AutostartEntryPath(const WideString& softwareName);

/// True when the entry of `softwareName` exists.
bool IsAutostartEnabled(const WideString& softwareName);

/// Writes the entry (starting `programPath`) or removes it. The file is replaced as a whole, so
/// a crash never leaves half an entry. False when it could not be written or removed; removing
/// an entry that is not there succeeds.
bool SetAutostart(const WideString& softwareName, bool enabled, const std::string& programPath);

/// `path` as one argument of an Exec line: in double quotes with `"`, `` ` ``, `$` and `\`
/// escaped, "%" doubled, and then the desktop file's own escapes of its string values applied
/// (so a backslash in the path becomes four). Any thread.
std::string QuoteExecArgument(const std::string& path);
