// PartialFiles.cpp — naming and sweeping half-written files.
#include "app/upgrade/PartialFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kMark = ".partial-";
constexpr int kMaxDepth = 16;

int SweepFolder(int folder, int depth) {
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode) && depth < kMaxDepth) {
            const int below = ::openat(::dirfd(listing), entry->d_name,
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below >= 0) removed += SweepFolder(below, depth + 1);
        } else if (S_ISREG(info.st_mode) && IsPartialName(name) &&
                   ::unlinkat(::dirfd(listing), entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(listing);
    return removed;
}

}  // namespace

std::string PartialName(std::string_view leaf, std::string_view suffix) {
    return "." + std::string(leaf.substr(0, 200)) + std::string(kMark) + std::string(suffix);
}

bool IsPartialName(std::string_view name) {
    return name.size() > 1 && name[0] == '.' && name.find(kMark) != std::string_view::npos;
}

int SweepPartialFiles(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? 0 : SweepFolder(fd, 0);
}
