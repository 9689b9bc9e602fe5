// SafeFile.cpp — replacing, appending and tightening files without following links.
#include "base/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

/// The folder and the last component of `path`.
void Split(const std::string& path, std::string& folder, std::string& leaf) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        leaf = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        leaf = path.substr(slash + 1);
    }
}

int WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return errno;
        done += size_t(wrote);
    }
    return 0;
}

/// 0 when nothing or a regular file is at `leaf` in `folder`; else why not to write there.
int CheckTarget(int folder, const std::string& leaf, struct stat& info, bool& exists) {
    exists = false;
    if (::fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    exists = true;
    if (S_ISLNK(info.st_mode)) return ELOOP;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return EINVAL;
    return 0;
}

int TightenBelow(int folder, int depth) {
    return VisitFolderEntries(folder, [depth](int dir, const char* name, const struct stat& info) {
        if (info.st_uid != ::geteuid()) return 0;
        int changed = 0;
        if (S_ISDIR(info.st_mode)) {
            const int below = OpenSubfolder(dir, name);
            if (below < 0) return 0;
            if ((info.st_mode & 077) != 0 && ::fchmod(below, info.st_mode & 07700) == 0) ++changed;
            if (depth < 8)
                changed += TightenBelow(below, depth + 1);
            else
                ::close(below);
        } else if (S_ISREG(info.st_mode) && (info.st_mode & 077) != 0) {
            // fchmodat cannot refuse a link on Linux; the entry was seen as a regular file of
            // ours in a folder of ours, opened without following links.
            const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                if (::fchmod(fd, info.st_mode & 07700) == 0) ++changed;
                ::close(fd);
            }
        }
        return changed;
    });
}

}  // namespace

int ReplaceFileSafely(const std::string& path, std::string_view bytes, mode_t mode,
                      Durability durability) {
    std::string folderPath, leaf;
    Split(path, folderPath, leaf);
    if (leaf.empty() || leaf == "." || leaf == "..") return EISDIR;
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return errno;
    struct stat info {};
    bool exists = false;
    int error = CheckTarget(folder, leaf, info, exists);
    if (error != 0) {
        ::close(folder);
        return error;
    }

    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {  // a stale file may hold a name
        temporary = "." + leaf.substr(0, 200) + ".tmp" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter.fetch_add(1));
        fd = ::openat(folder, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) {
            error = errno;
            ::close(folder);
            return error;
        }
    }
    if (fd < 0) {
        ::close(folder);
        return EEXIST;
    }
    error = WriteAll(fd, bytes);
    // On disk before it takes the old file's place: a crash leaves the old or the new file.
    if (error == 0 && durability == Durability::Synced && ::fsync(fd) != 0) error = errno;
    // The mode given, not narrowed by the umask; a replaced file keeps its own.
    if (error == 0) ::fchmod(fd, exists ? (info.st_mode & 07777) : mode);
    if (::close(fd) != 0 && error == 0) error = errno;
    // A link put at the target since it was looked at is replaced, not followed: rename never
    // follows the name it replaces.
    if (error == 0 && ::renameat(folder, temporary.c_str(), folder, leaf.c_str()) != 0)
        error = errno;
    if (error != 0) ::unlinkat(folder, temporary.c_str(), 0);
    ::close(folder);
    return error;
}

int OpenForAppendSafely(const std::string& path, mode_t mode) {
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Writes block as usual from here on.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int AppendFileSafely(const std::string& path, std::string_view firstBytes, std::string_view bytes,
                     mode_t mode) {
    const int fd = OpenForAppendSafely(path, mode);
    if (fd < 0) return errno;
    struct stat info {};
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (error == 0 && info.st_size == 0) error = WriteAll(fd, firstBytes);
    if (error == 0) error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

bool MakeFolderPath(const std::string& path) {
    if (path.empty()) return false;
    // Every level from the first one below the root; failures are looked at only for the last.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    struct stat info {};
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int OpenRegularFileSafely(const std::string& path, off_t& size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

bool IsSymbolicLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

int MakePrivate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
        ::close(fd);
        return 0;
    }
    int changed = 0;
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, info.st_mode & 07700) == 0) ++changed;
    if (!S_ISDIR(info.st_mode)) {
        ::close(fd);
        return changed;
    }
    return changed + TightenBelow(fd, 0);
}

int VisitFolderEntries(
    int folder, const std::function<int(int dir, const char* name, const struct stat&)>& visit) {
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return 0;
    }
    int total = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        total += visit(::dirfd(listing), entry->d_name, info);
    }
    ::closedir(listing);
    return total;
}

int OpenSubfolder(int dir, const char* name) {
    return ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}
