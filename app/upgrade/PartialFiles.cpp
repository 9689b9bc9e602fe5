// PartialFiles.cpp — naming and sweeping half-written files.
#include "app/upgrade/PartialFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include "base/SafeFile.h"

namespace {

constexpr std::string_view kMark = ".partial-";
constexpr int kMaxDepth = 16;

// Enters a subfolder only while `depth` is below kMaxDepth; deeper folders fall through to the
// regular-file test, which skips them, so their contents are left alone. Each entry yields 1 when
// a regular file with a partial name was unlinked and 0 otherwise.
int SweepFolder(int folder, int depth) {
    return VisitFolderEntries(folder, [depth](int dir, const char* name, const struct stat& info) {
        if (S_ISDIR(info.st_mode) && depth < kMaxDepth) {
            const int below = OpenSubfolder(dir, name);
            return below >= 0 ? SweepFolder(below, depth + 1) : 0;
        }
        if (!S_ISREG(info.st_mode) || !IsPartialName(name)) return 0;
        return ::unlinkat(dir, name, 0) == 0 ? 1 : 0;
    });
}

}  // namespace

std::string PartialName(std::string_view leaf, std::string_view suffix) {
    // Only the first 200 bytes of `leaf` are kept, so a long name stays within file-name limits;
    // ("app.zip", "7") gives ".app.zip.partial-7".
    return "." + std::string(leaf.substr(0, 200)) + std::string(kMark) + std::string(suffix);
}

bool IsPartialName(std::string_view name) {
    // Any dot-leading name holding ".partial-" anywhere counts, so this also matches names
    // PartialName did not make.
    return name.size() > 1 && name[0] == '.' && name.find(kMark) != std::string_view::npos;
}

int SweepPartialFiles(const std::string& folder) {
    // O_NOFOLLOW makes a `folder` that is itself a symbolic link fail to open; an unopenable
    // folder counts as nothing removed.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? 0 : SweepFolder(fd, 0);
}
