// Folders.cpp — program, data and skin folders on Linux.
#include "platform/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/FilePath.h"
#include "base/SafeFile.h"
#include "base/TextConvert.h"

namespace {

// An empty folder becomes "/", and "a" becomes "a/"; "a/" stays as it is.
WideString WithTrailingSlash(WideString folder) {
    if (folder.empty() || folder.back() != L'/') folder += L'/';
    return folder;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string GetProgramPath() {
    std::vector<char> buffer(4096);
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    return std::string(buffer.data(), static_cast<size_t>(length));
}

WideString GetProgramFolder() {
    const std::string path = GetProgramPath();
    if (path.empty()) return {};
    // The slash is kept: "/opt/app/bin" gives "/opt/app/".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return FromUtf8(path.substr(0, slash + 1));
}

bool IsPackagedInstall(const std::string& programFolder) {
    if (programFolder.empty()) return false;
    struct stat info {};
    const std::string marker =
        programFolder + (programFolder.back() == '/' ? "" : "/") + "packaged";
    // lstat also counts a "packaged" symlink whose target is gone. Either condition alone makes
    // the install count as packaged.
    return lstat(marker.c_str(), &info) == 0 || access(programFolder.c_str(), W_OK) != 0;
}

std::string GetHomeFolder() {
    std::string home;
    // A HOME that is set but empty is treated as unset.
    if (const char* value = std::getenv("HOME"); value && *value) {
        home = value;
    } else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        home = entry->pw_dir;
    }
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

WideString GetDataFolder(const WideString& softwareName) {
    std::string base;
    // The base directory specification ignores relative values.
    if (const char* value = std::getenv("XDG_DATA_HOME"); value && value[0] == '/') {
        base = value;
    } else {
        base = GetHomeFolder() + "/.local/share";
    }
    // " Files" is appended to the name, so "App" gives "<base>/App Files/".
    return WithTrailingSlash(JoinPath(FromUtf8(base), softwareName + L" Files"));
}

WideString GetSkinFolder(const WideString& theme) {
    // The path goes through ToFileSystemPath and back before the slash is appended.
    return WithTrailingSlash(FromUtf8(ToFileSystemPath(GetProgramFolder() + L"skins/" + theme)));
}

bool CreateFolderPath(const WideString& path) {
    const std::string target = ToFileSystemPath(path);
    if (target.empty()) return false;
    // An existing directory succeeds without calling MakeFolderPath, and an empty target fails
    // first.
    if (IsDirectory(target)) return true;
    return MakeFolderPath(target);
}
