// Folders.h — the folders every other file path is built from: the program folder with the
// shipped files, the per-user data folder, the skin folder, and creating a folder path.
#pragma once

#include <string>

#include "base/WideString.h"

/// The folder of the running executable (`/proc/self/exe`), ending in "/". Empty when the link
/// cannot be read. Any thread.
WideString GetProgramFolder();

/// True when the program in `programFolder` (UTF-8) was installed by the system's package
/// manager: the folder holds the file "packaged" the package ships, or the user cannot write
/// the folder (so nothing could replace the program there anyway). Any thread.
bool IsPackagedInstall(const std::string& programFolder);

/// The running executable's absolute path (`/proc/self/exe`, UTF-8). Empty when the link
/// cannot be read. Any thread.
std::string GetProgramPath();

/// The per-user data folder of `softwareName`: `$XDG_DATA_HOME/<name> Files/` (the variable
/// unset, empty or relative: `~/.local/share`), ending in "/". The folder is not created. Any
/// thread.
WideString GetDataFolder(const WideString& softwareName);

/// The skin folder: the program folder, "skins/", then the theme folder `theme` (such as
/// "theme1\\"), ending in "/". Any thread.
WideString GetSkinFolder(const WideString& theme = L"theme1\\");

/// Creates every missing level of `path` (backslashes count as slashes), each private to the
/// user (0700, as the XDG base directories ask). True when the last level is a directory
/// afterwards. Any thread.
bool CreateFolderPath(const WideString& path);

/// `$HOME`, or the password database's home folder when it is unset; never ends in "/". Any thread.
std::string GetHomeFolder();
