// Fuzz target: unpacking a downloaded ZIP archive. Whatever the archive holds, nothing may be
// written outside the folder it is unpacked in, nothing there may be a link or a half-written
// temporary file, every file written must be one the report names, and the limits on entries and
// sizes must hold. The entry-name rule is checked on every name the archive gives.
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "FuzzSupport.h"
#include "app/upgrade/ArchiveExtractor.h"

namespace {

namespace fs = std::filesystem;

// Small limits, so that a bomb costs the run little and the limits are reached often.
constexpr std::int64_t kMaxEntryBytes = 1 << 20;
constexpr std::int64_t kMaxTotalBytes = 4 << 20;
constexpr std::int64_t kMaxEntries = 256;

// A safe path is relative, has no empty, "." or ".." segment, no backslash and no NUL.
void CheckSafePath(const std::string& name, const std::string& path) {
    FUZZ_CHECK(!path.empty() && path.front() != '/' && path.back() != '/', name + " -> " + path);
    FUZZ_CHECK(path.find('\\') == std::string::npos && path.find('\0') == std::string::npos,
               name + " -> " + path);
    FUZZ_CHECK(!(path.size() >= 2 && path[1] == ':'), name + " -> " + path);
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        FUZZ_CHECK(!segment.empty() && segment != "." && segment != "..", name + " -> " + path);
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The work folder lies inside a sandbox that holds one more file, so a write beside the
    // work folder or over that file shows.
    const fs::path sandbox = fs::path(ScratchFolder()) / "sandbox";
    const fs::path work = sandbox / "work";
    const fs::path witness = sandbox / "witness";
    std::error_code ignored;
    fs::remove_all(sandbox, ignored);
    fs::create_directories(work);
    WriteScratchFile("sandbox/witness", "unchanged");

    // The input read as one entry name, too.
    const std::string asName(reinterpret_cast<const char*>(data), std::min<size_t>(size, 512));
    if (const auto path = SafeEntryPath(asName)) CheckSafePath(asName, *path);

    ExtractLimits limits;
    limits.maxEntryBytes = kMaxEntryBytes;
    limits.maxTotalBytes = kMaxTotalBytes;
    limits.maxEntries = kMaxEntries;
    ExtractReport report;
    const bool opened = ExtractArchiveFromMemory(data, size, work.string(), limits, &report);
    if (!opened) FUZZ_CHECK(report.written.empty() && report.refused.empty());

    FUZZ_CHECK(report.written.size() + report.refused.size() <=
               static_cast<size_t>(kMaxEntries) + 1);
    std::set<std::string> written;
    for (const std::string& path : report.written) {
        CheckSafePath(path, path);
        written.insert(path);
    }
    for (const ExtractReport::Refused& refused : report.refused)
        if (const auto path = SafeEntryPath(refused.name)) CheckSafePath(refused.name, *path);

    // Beside the work folder: only the witness, unchanged.
    size_t besides = 0;
    for (const auto& entry : fs::directory_iterator(sandbox)) {
        ++besides;
        FUZZ_CHECK(entry.path() == work || entry.path() == witness,
                   "written beside the folder: " + entry.path().string());
    }
    FUZZ_CHECK(besides == 2);
    FUZZ_CHECK(fs::is_regular_file(fs::symlink_status(witness)) && fs::file_size(witness) == 9);

    // Inside: folders and files the report names, no link, no temporary file, within the limits.
    std::int64_t total = 0;
    for (auto it = fs::recursive_directory_iterator(work); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::file_status status = it->symlink_status();
        const std::string relative = fs::relative(it->path(), work).string();
        FUZZ_CHECK(!fs::is_symlink(status), "a link: " + relative);
        if (fs::is_directory(status)) continue;
        FUZZ_CHECK(fs::is_regular_file(status), "a special file: " + relative);
        FUZZ_CHECK(written.count(relative) == 1, "a file the report does not name: " + relative);
        const auto bytes = static_cast<std::int64_t>(fs::file_size(it->path()));
        FUZZ_CHECK(bytes <= kMaxEntryBytes, relative);
        total += bytes;
    }
    FUZZ_CHECK(total <= kMaxTotalBytes);
    return 0;
}
