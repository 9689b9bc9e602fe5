// ArchiveExtractor.h — unpacking a downloaded ZIP archive (stored and deflated entries) into a
// folder without ever writing outside it: entry names are made safe (drive prefixes, leading
// separators and parent-directory segments removed), and beyond that absolute names, names that
// still leave the folder, symbolic links, device and other special files, encrypted entries,
// other compression methods and entries or totals above sane limits (a ZIP bomb) are refused.
// Every file is written under a temporary name and renamed when complete. Any thread; the
// archive is untrusted input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The most one archive may unpack.
struct ExtractLimits {
    std::int64_t maxEntryBytes = std::int64_t(256) << 20;  // one file
    std::int64_t maxTotalBytes = std::int64_t(512) << 20;  // all files together
    std::int64_t maxEntries = 4096;
};

/// What became of each entry.
struct ExtractReport {
    struct Refused {
        std::string name;    // the entry's name as the archive gives it
        std::string reason;  // for a developer's log line
    };
    std::vector<std::string> written;  // safe relative paths of the files written, in order
    std::vector<Refused> refused;      // entries skipped, in order
};

/// The relative path (segments joined by "/") an entry named `name` is written to, or nothing
/// when the entry is refused. A leading drive prefix ("C:"), leading "/" or "\" mark an
/// absolute name, and a name whose ".." segments climb above the folder ("../../x") is a
/// zip-slip: both are refused. Otherwise everything up to and including a parent-directory
/// segment that follows a separator ("a/../b" gives "b") is removed as the archive format's
/// safety rule asks; a ".." left after that ("a/..") is refused; "." and empty segments are
/// dropped; "\" counts as "/". Any thread.
std::optional<std::string> SafeEntryPath(std::string_view name);

/// Unpacks every entry of the archive at `archivePath` into `folder` (UTF-8 file-system paths;
/// the folder must exist). Directories are created, files written anew with the entry's time.
/// An entry that is refused or fails is skipped (`report` says which and why) and the others
/// are still unpacked. False only when the archive cannot be opened or is not a ZIP archive.
bool ExtractArchive(const std::string& archivePath, const std::string& folder,
                    const ExtractLimits& limits = {}, ExtractReport* report = nullptr);

/// The same for an archive held in memory (for fuzzing and tests).
bool ExtractArchiveFromMemory(const void* data, std::size_t size, const std::string& folder,
                              const ExtractLimits& limits = {}, ExtractReport* report = nullptr);
