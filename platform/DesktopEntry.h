// DesktopEntry.h — what a desktop entry (".desktop" file) says about starting its application:
// the [Desktop Entry] group's Type, Name, Icon, Exec, Path and Terminal keys, and the Exec line
// turned into an argument list as the Desktop Entry Specification describes (quoting, escapes,
// field codes). Pure; any thread.
#pragma once

#include <string>
#include <vector>

struct DesktopEntry {
    std::string type;  // "Application", "Link" …
    std::string name;
    std::string icon;
    std::string exec;
    std::string path;  // working folder
    bool terminal = false;
};

/// Reads the [Desktop Entry] group of `text` (the file's content; keys of other groups and
/// localised keys are ignored). False when the group or its Exec key is missing.
bool ParseDesktopEntry(const std::string& text, DesktopEntry& entry);

/// The arguments of `entry`'s Exec line for a start without files: quoted arguments lose their
/// quotes and escapes, %f %F %u %U (and the deprecated codes) are dropped, %% becomes %, %c the
/// name, %k `entryFile`, %i "--icon" and the icon. Empty when the line is malformed (an open
/// quote, an unknown field code).
std::vector<std::string> ExecArguments(const DesktopEntry& entry, const std::string& entryFile);
