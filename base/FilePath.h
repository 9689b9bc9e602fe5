// FilePath.h — the one place where the program's Windows-style paths ("icon\\tab_home.png",
// "%s\\layouts\\%s.xml") become Linux paths, at the file-system boundary.
#pragma once

#include <string>

#include "base/WideString.h"

/// The file-system path (UTF-8) of a program path: every backslash becomes a slash and runs of
/// slashes become one. Any thread.
std::string ToFileSystemPath(const WideString& programPath);
std::string ToFileSystemPath(const std::string& programPath);

/// `folder` and `name` joined with exactly one slash between them. Any thread.
WideString JoinPath(const WideString& folder, const WideString& name);
