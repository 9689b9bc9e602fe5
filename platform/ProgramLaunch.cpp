// ProgramLaunch.cpp — desktop entries, executables and other files.
#include "platform/ProgramLaunch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/TextConvert.h"
#include "platform/DesktopEntry.h"
#include "platform/DetachedProcess.h"
#include "platform/Folders.h"
#include "platform/ShellOpen.h"

namespace {

// Entries are read up to 1 MiB; a longer file is cut there and parsed from what was read.
constexpr std::streamsize kLargestEntry = 1 << 20;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Example: "/a/b" gives "/a"; "/a" (slash at 0) and a path without a slash both give "/".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// An empty string when the path cannot be resolved, e.g. a missing folder; callers then match
// nothing.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

/// The applications folders of the XDG data folders, resolved.
std::vector<std::string> ApplicationFolders() {
    std::vector<std::string> folders;
    // Only an absolute XDG_DATA_HOME counts; otherwise ~/.local/share is used.
    const char* home = std::getenv("XDG_DATA_HOME");
    folders.push_back(
        (home && *home == '/' ? std::string(home) : GetHomeFolder() + "/.local/share") +
        "/applications");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    size_t start = 0;
    // "<=" also visits the piece after a trailing colon; empty and relative pieces are skipped, so
    // "/a::b:/c" yields "/a" and "/c".
    while (start <= list.size()) {
        size_t stop = list.find(':', start);
        if (stop == std::string::npos) stop = list.size();
        const std::string folder = list.substr(start, stop - start);
        if (!folder.empty() && folder[0] == '/') folders.push_back(folder + "/applications");
        start = stop + 1;
    }
    // Folders that do not exist become "" here and are passed over by the trust check.
    for (std::string& folder : folders) folder = RealPath(folder);
    return folders;
}

bool StartEntry(const std::string& path) {
    if (!IsTrustedDesktopEntry(path)) return false;
    std::ifstream in(path, std::ios::binary);
    std::string text;
    // Reads at most kLargestEntry bytes; gcount() trims the buffer to what actually arrived.
    text.resize(size_t(kLargestEntry));
    in.read(text.data(), kLargestEntry);
    text.resize(size_t(in.gcount()));
    DesktopEntry entry;
    if (!ParseDesktopEntry(text, entry)) return false;
    // Link or Directory entries are not run; the desktop's opener handles them.
    if (!entry.type.empty() && entry.type != "Application") return ShellOpen(FromUtf8(path));
    std::vector<std::string> arguments = ExecArguments(entry, path);
    if (arguments.empty()) return false;
    if (entry.terminal) arguments.insert(arguments.begin(), {"x-terminal-emulator", "-e"});
    // The entry's Path key becomes the working folder.
    return StartDetachedProgram(arguments, entry.path);
}

}  // namespace

bool IsTrustedDesktopEntry(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // Owned by the effective user and marked user-executable: trusted without a folder check.
    if (info.st_uid == geteuid() && (info.st_mode & S_IXUSR) != 0) return true;
    const std::string real = RealPath(path);
    for (const std::string& folder : ApplicationFolders()) {
        // Matching on folder + "/" keeps "/usr/share/applications2" out, and comparing resolved
        // paths judges a symlink by its target.
        if (!folder.empty() && real.compare(0, folder.size() + 1, folder + "/") == 0) return true;
    }
    return false;
}

bool LaunchProgram(const std::string& path) {
    struct stat info {};
    // A relative path would mean whatever the current folder holds.
    if (path.empty() || path[0] != '/') return false;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // A .desktop file goes through the entry rules even when it is executable.
    if (EndsWith(path, ".desktop")) return StartEntry(path);
    if (access(path.c_str(), X_OK) == 0) return StartDetachedProgram({path}, FolderOf(path));
    // A document or a script that may not run by itself: the desktop knows what opens it.
    return ShellOpen(FromUtf8(path));
}
