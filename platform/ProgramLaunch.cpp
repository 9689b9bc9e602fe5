// ProgramLaunch.cpp — desktop entries, executables and other files.
#include "platform/ProgramLaunch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "base/TextConvert.h"
#include "platform/DesktopEntry.h"
#include "platform/DetachedProcess.h"
#include "platform/ShellOpen.h"

namespace {

constexpr std::streamsize kLargestEntry = 1 << 20;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool StartEntry(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    text.resize(size_t(kLargestEntry));
    in.read(text.data(), kLargestEntry);
    text.resize(size_t(in.gcount()));
    DesktopEntry entry;
    if (!ParseDesktopEntry(text, entry)) return false;
    if (!entry.type.empty() && entry.type != "Application") return ShellOpen(FromUtf8(path));
    std::vector<std::string> arguments = ExecArguments(entry, path);
    if (arguments.empty()) return false;
    if (entry.terminal) arguments.insert(arguments.begin(), {"x-terminal-emulator", "-e"});
    return StartDetachedProgram(arguments, entry.path);
}

}  // namespace

bool LaunchProgram(const std::string& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (EndsWith(path, ".desktop")) return StartEntry(path);
    if (access(path.c_str(), X_OK) == 0) return StartDetachedProgram({path}, FolderOf(path));
    // A document or a script that may not run by itself: the desktop knows what opens it.
    return ShellOpen(FromUtf8(path));
}
