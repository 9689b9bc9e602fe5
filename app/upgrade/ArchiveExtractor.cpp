// ArchiveExtractor.cpp — safe unpacking of ZIP archives through libzip. Every folder level is
// opened relative to the one above with O_NOFOLLOW, so neither an entry nor anything already in
// the folder can lead a write elsewhere through a symbolic link.
#include "app/upgrade/ArchiveExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "app/upgrade/PartialFiles.h"

namespace {

constexpr std::size_t kReadBlock = 16384;

// Discards the archive rather than closing it, so nothing is ever written back into it.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

/// A file descriptor closed on scope exit.
class Fd {
public:
    // Move-only owner of a descriptor. release hands the descriptor over unclosed, so the caller
    // can check what close returns.
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool HasDrivePrefix(std::string_view name) {
    return name.size() >= 2 && name[1] == ':';
}

/// Removes, until nothing changes, a leading drive prefix, a leading separator and everything
/// up to and including a parent-directory segment between separators.
std::string StripUnsafePrefixes(std::string name) {
    for (bool changed = true; changed;) {
        changed = false;
        if (HasDrivePrefix(name)) {
            name.erase(0, 2);
            changed = true;
        }
        if (!name.empty() && IsSeparator(name[0])) {
            name.erase(0, 1);
            changed = true;
        }
        for (size_t i = 0; i + 3 < name.size(); ++i) {
            if (IsSeparator(name[i]) && name[i + 1] == '.' && name[i + 2] == '.' &&
                IsSeparator(name[i + 3])) {
                name.erase(0, i + 4);
                changed = true;
                break;
            }
        }
    }
    return name;
}

/// True when `name`, taken literally, climbs above the folder it is unpacked in ("../x",
/// "a/../../x").
bool ClimbsOut(std::string_view name) {
    int depth = 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        const std::string_view segment = name.substr(start, end - start);
        if (segment == "..") {
            if (--depth < 0) return true;
        } else if (!segment.empty() && segment != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return false;
}

/// The segments of a safe relative path, or nothing.
std::optional<std::vector<std::string>> Segments(std::string_view name) {
    if (name.empty() || IsSeparator(name[0]) || HasDrivePrefix(name) || ClimbsOut(name))
        return std::nullopt;
    const std::string stripped = StripUnsafePrefixes(std::string(name));
    std::vector<std::string> segments;
    std::string segment;
    auto finish = [&]() -> bool {
        if (segment == "..") return false;
        if (!segment.empty() && segment != ".") segments.push_back(segment);
        segment.clear();
        return true;
    };
    for (char c : stripped) {
        if (c == '\0') return std::nullopt;
        if (IsSeparator(c)) {
            if (!finish()) return std::nullopt;
        } else {
            segment += c;
        }
    }
    if (!finish() || segments.empty()) return std::nullopt;
    return segments;
}

enum class EntryKind { File, Folder, Link, Special };

// Unix entries keep their mode in the upper 16 bits of the external attributes. A zero file type
// counts as a regular file. Without Unix attributes, a trailing separator marks a folder.
EntryKind KindOf(zip_t* archive, zip_uint64_t index, std::string_view name) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        const mode_t mode = mode_t(attributes >> 16);
        switch (mode & S_IFMT) {
            case S_IFLNK:
                return EntryKind::Link;
            case S_IFDIR:
                return EntryKind::Folder;
            case S_IFREG:
            case 0:
                break;
            default:
                return EntryKind::Special;
        }
    } else if (attributes & 0x10) {  // the DOS directory attribute
        return EntryKind::Folder;
    }
    return !name.empty() && IsSeparator(name.back()) ? EntryKind::Folder : EntryKind::File;
}

/// Opens (creating when missing) each folder of `segments[0 .. count)` below `root`, never
/// following a symbolic link. The innermost folder's descriptor, or an invalid one.
Fd OpenFolders(int root, const std::vector<std::string>& segments, size_t count) {
    Fd current(::dup(root));
    for (size_t i = 0; i < count && current.get() >= 0; ++i) {
        const char* segment = segments[i].c_str();
        if (::mkdirat(current.get(), segment, 0700) != 0 && errno != EEXIST) return Fd();
        current =
            Fd(::openat(current.get(), segment, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return current;
}

/// A new file beside `leaf` in `folder` under a temporary name; the name goes to `tempName`.
Fd CreateTemporary(int folder, const std::string& leaf, std::string& tempName) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = PartialName(leaf, std::to_string(::getpid()) + "-" + std::to_string(counter++));
        const int fd = ::openat(folder, tempName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return Fd(fd);
        if (errno != EEXIST) break;
    }
    return Fd();
}

class Extractor {
public:
    Extractor(zip_t* archive, int root, const ExtractLimits& limits, ExtractReport* report)
        : archive_(archive), root_(root), limits_(limits), report_(report) {}

    void Run() {
        const zip_int64_t count = zip_get_num_entries(archive_, 0);
        for (zip_int64_t index = 0; index < count; ++index) {
            const char* raw = zip_get_name(archive_, zip_uint64_t(index), 0);
            const std::string name = raw ? raw : "";
            // Example: with maxEntries 1000, entries 0 to 999 are tried, and entry 1000 is refused
            // for itself and all that follow.
            if (index >= limits_.maxEntries) {
                // One line for the rest: an archive of a million names is refused in one go.
                Refuse(name, "more entries than an archive may hold (this one and the rest)");
                break;
            }
            if (const char* reason = ExtractEntry(zip_uint64_t(index), name)) Refuse(name, reason);
        }
    }

private:
    /// Null when the entry was unpacked; otherwise why not.
    const char* ExtractEntry(zip_uint64_t index, const std::string& name) {
        const std::optional<std::vector<std::string>> segments = Segments(name);
        if (!segments) return "the name is absolute or leaves the folder";
        const EntryKind kind = KindOf(archive_, index, name);
        if (kind == EntryKind::Link) return "symbolic link";
        if (kind == EntryKind::Special) return "device or other special file";
        if (kind == EntryKind::Folder) {
            Fd folder = OpenFolders(root_, *segments, segments->size());
            return folder.get() >= 0 ? nullptr : "the folder cannot be made";
        }

        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, index, 0, &stat) != 0) return "unreadable entry";
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return "encrypted entry";
        if ((stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method != ZIP_CM_STORE &&
            stat.comp_method != ZIP_CM_DEFLATE)
            return "compression method other than stored or deflated";
        // The sizes the archive claims are checked here to refuse early. For example, with 80
        // bytes already written and a total limit of 100, an entry claiming 30 is refused before
        // it is read. CopyEntry counts the real bytes as well.
        if ((stat.valid & ZIP_STAT_SIZE) && std::int64_t(stat.size) > limits_.maxEntryBytes)
            return "entry larger than the limit";
        if ((stat.valid & ZIP_STAT_SIZE) &&
            total_ + std::int64_t(stat.size) > limits_.maxTotalBytes)
            return "archive larger than the limit";

        // A file needs only its parent folders, so the leaf is left out of the count.
        Fd folder = OpenFolders(root_, *segments, segments->size() - 1);
        if (folder.get() < 0) return "the folder cannot be made";
        const std::string& leaf = segments->back();
        std::string tempName;
        // The data goes to a temporary file that is renamed onto the leaf only after a full copy
        // and a successful close. A partial file never appears under the final name and is
        // unlinked on any failure.
        Fd out = CreateTemporary(folder.get(), leaf, tempName);
        if (out.get() < 0) return "the file cannot be created";

        const char* failure = CopyEntry(index, out.get());
        if (!failure && (stat.valid & ZIP_STAT_MTIME)) {
            // The archive's modification time is used for both the access and the modification
            // time.
            const struct timespec times[2] = {{stat.mtime, 0}, {stat.mtime, 0}};
            ::futimens(out.get(), times);
        }
        // Write errors can surface only at close, so its result is checked too.
        if (::close(out.release()) != 0 && !failure) failure = "the file cannot be written";
        if (!failure && ::renameat(folder.get(), tempName.c_str(), folder.get(), leaf.c_str()) != 0)
            failure = "the file cannot be put in place";
        if (failure) {
            ::unlinkat(folder.get(), tempName.c_str(), 0);
            return failure;
        }
        // The reported path is the cleaned one, joined with "/", not the raw entry name.
        if (report_) {
            std::string path;
            for (const std::string& segment : *segments)
                path += (path.empty() ? "" : "/") + segment;
            report_->written.push_back(path);
        }
        return nullptr;
    }

    /// Inflates entry `index` into `fd`, counting against the limits whatever the archive
    /// claims about the size.
    const char* CopyEntry(zip_uint64_t index, int fd) {
        ZipFile file(zip_fopen_index(archive_, index, 0));
        if (!file) return "the entry cannot be read";
        std::array<char, kReadBlock> block;
        std::int64_t written = 0;
        // The limits are checked after each block of up to 16384 bytes, before it is written.
        // Short writes are continued, and an interrupted write is retried.
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), block.data(), block.size());
            if (n < 0) return "the entry is damaged";
            if (n == 0) break;
            written += n;
            if (written > limits_.maxEntryBytes) return "entry larger than the limit";
            if (total_ + written > limits_.maxTotalBytes) return "archive larger than the limit";
            for (zip_int64_t done = 0; done < n;) {
                const ssize_t w = ::write(fd, block.data() + done, size_t(n - done));
                if (w < 0) {
                    if (errno == EINTR) continue;
                    return "the file cannot be written";
                }
                done += w;
            }
        }
        // Only an entry copied in full counts toward the archive total. The bytes of a failed
        // entry do not.
        total_ += written;
        return nullptr;
    }

    void Refuse(const std::string& name, const char* reason) {
        std::fprintf(stderr, "Tessarin: archive entry \"%s\" skipped: %s\n", name.c_str(), reason);
        if (report_) report_->refused.push_back({name, reason});
    }

    zip_t* archive_;
    int root_;
    const ExtractLimits& limits_;
    ExtractReport* report_;
    std::int64_t total_ = 0;
};

// Takes ownership of the opened archive. True means the archive opened, whatever happened to its
// entries.
bool ExtractOpened(zip_t* opened, const std::string& folder, const ExtractLimits& limits,
                   ExtractReport* report) {
    ZipArchive archive(opened);
    Fd root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) return true;  // the archive opened; every entry fails
    Extractor(archive.get(), root.get(), limits, report).Run();
    return true;
}

}  // namespace

// Example: "./a//b" gives "a/b", since empty and "." segments are dropped.
std::optional<std::string> SafeEntryPath(std::string_view name) {
    const std::optional<std::vector<std::string>> segments = Segments(name);
    if (!segments) return std::nullopt;
    std::string path;
    for (const std::string& segment : *segments) path += (path.empty() ? "" : "/") + segment;
    return path;
}

bool ExtractArchive(const std::string& archivePath, const std::string& folder,
                    const ExtractLimits& limits, ExtractReport* report) {
    int error = 0;
    // ZIP_CHECKCONS asks libzip to check the archive's consistency on opening, so an inconsistent
    // archive fails here and returns false.
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) return false;
    return ExtractOpened(archive, folder, limits, report);
}

bool ExtractArchiveFromMemory(const void* data, std::size_t size, const std::string& folder,
                              const ExtractLimits& limits, ExtractReport* report) {
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0, libzip does not take the buffer, so the caller keeps it alive for the whole
    // call.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return false;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    // The source is freed here only when opening fails. On success the opened archive owns it.
    if (!archive) {
        zip_source_free(source);
        return false;
    }
    return ExtractOpened(archive, folder, limits, report);
}
