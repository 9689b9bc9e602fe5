// ArchiveExtractorTest.cpp — unpacking downloaded archives: the entry-name rules, a normal
// archive in place with its times, and hostile ones (names that leave the folder, absolute names,
// links, devices, bombs, a lying size, links already in the folder, damaged archives) that never
// write outside the folder and never leave a half-written file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/upgrade/ArchiveExtractor.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"

namespace {

namespace fs = std::filesystem;

/// Every path below `folder`, relative, sorted (links not followed).
std::vector<std::string> Tree(const fs::path& folder) {
    // recursive_directory_iterator does not follow directory links by default, so a planted link
    // shows as one path and what it points at stays out of the list; sorting makes the result
    // comparable to a fixed vector.
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.push_back(fs::relative(entry.path(), folder).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

/// A work folder inside the test's folder, so that anything written beside it shows.
struct Sandbox {
    TempFolder root;
    // The work folder and the archive sit side by side under root, so a test that lists root sees
    // any file that extraction wrote next to work instead of into it.
    fs::path work = fs::path(root.path()) / "work";
    fs::path archive = fs::path(root.path()) / "a.zip";
    Sandbox() { fs::create_directories(work); }
};

TEST(ArchiveExtractor, EntryNamesStayInsideTheFolder) {
    // Each row holds an entry name and the relative path SafeEntryPath should give, with '/'
    // separators, or nullopt when the name must be refused. Backslashes count as separators, so
    // "dir\\a.txt" matches "dir/a.txt". ".." counts only as a whole segment, so "..a/b..c" is kept
    // as it is.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"a.txt", "a.txt"},
        {"dir/a.txt", "dir/a.txt"},
        {"dir\\a.txt", "dir/a.txt"},
        {"./a.txt", "a.txt"},
        {"a//b", "a/b"},
        {"dir/", "dir"},
        {"..a/b..c", "..a/b..c"},
        // The archive format's own rule: everything up to a parent segment between separators
        // goes.
        {"a/../b.txt", "b.txt"},
        {"a\\..\\b.txt", "b.txt"},
        {"a/..\\b.txt", "b.txt"},
        // Names that still leave the folder, absolute names, nothing at all.
        {"../../x", std::nullopt},
        {"..\\x", std::nullopt},
        {"x/y/../../z", std::nullopt},
        {"a/..", std::nullopt},
        {"..", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\x", std::nullopt},
        {"C:\\x", std::nullopt},
        {"C:x", std::nullopt},
        {"", std::nullopt},
        {"./", std::nullopt},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(SafeEntryPath(name), expected) << name;
}

TEST(ArchiveExtractor, ANormalArchiveUnpacksInPlaceWithItsTimes) {
    Sandbox box;
    const std::time_t when = 1700000000;
    ASSERT_TRUE(WriteZip(
        box.archive.string(),
        {{"Keyboard-Software-1.0.4.run", "#!/bin/sh\necho hi\n", ZIP_CM_STORE},
         {"docs/", "", ZIP_CM_STORE, S_IFDIR | 0755},
         {"docs/readme.txt", std::string(100000, 'r'), ZIP_CM_DEFLATE, S_IFREG | 0644, when},
         {"lib/deep/file.bin", "xyz"}}));
    // This file is already in the folder and no entry names it; the tree below checks that it
    // survives extraction.
    std::ofstream(box.work / "docs-old.txt") << "kept";
    ExtractReport report;
    // {} gives the default ExtractLimits. report.written lists file entries only: the "docs/"
    // folder entry shows in the tree but not in the report.
    ASSERT_TRUE(ExtractArchive(box.archive.string(), box.work.string(), {}, &report));
    EXPECT_TRUE(report.refused.empty());
    EXPECT_EQ(report.written, (std::vector<std::string>{"Keyboard-Software-1.0.4.run",
                                                        "docs/readme.txt", "lib/deep/file.bin"}));
    EXPECT_EQ(Tree(box.work), (std::vector<std::string>{"Keyboard-Software-1.0.4.run", "docs",
                                                        "docs-old.txt", "docs/readme.txt", "lib",
                                                        "lib/deep", "lib/deep/file.bin"}));
    EXPECT_EQ(ReadWholeFile(box.work / "docs/readme.txt"), std::string(100000, 'r'));
    EXPECT_EQ(ReadWholeFile(box.work / "Keyboard-Software-1.0.4.run"), "#!/bin/sh\necho hi\n");
    struct stat info {};
    ASSERT_EQ(::stat((box.work / "docs/readme.txt").c_str(), &info), 0);
    // The entry was stored with the time when, and the extracted file's modification time must
    // equal it.
    EXPECT_EQ(info.st_mtime, when);

    // Unpacking again replaces the files.
    ASSERT_TRUE(WriteZip(box.archive.string(), {{"lib/deep/file.bin", "new"}}));
    ASSERT_TRUE(ExtractArchive(box.archive.string(), box.work.string()));
    EXPECT_EQ(ReadWholeFile(box.work / "lib/deep/file.bin"), "new");
}

TEST(ArchiveExtractor, HostileEntriesAreRefusedAndTheRestStillUnpacks) {
    Sandbox box;
    // Every entry except ok.txt and etc-link/passwd counts as one refusal: names that slip out of
    // the folder, absolute or drive names, a symlink, a character device and a FIFO.
    // etc-link/passwd still unpacks, as a real folder, because the link entry before it was
    // refused.
    std::vector<ZipEntry> entries = {
        {"../../escaped.txt", "slip"},
        {"../escaped.txt", "slip"},
        {"a/../../escaped.txt", "slip"},
        {"/tmp/tessarin-absolute-entry.txt", "absolute"},
        {"C:\\escaped.txt", "drive"},
        {"etc-link", "/etc", ZIP_CM_STORE, S_IFLNK | 0777},
        {"etc-link/passwd", "a folder of its own: the link was refused"},
        {"device", "", ZIP_CM_STORE, S_IFCHR | 0644},
        {"pipe", "", ZIP_CM_STORE, S_IFIFO | 0644},
        {"ok.txt", "fine"},
    };
    // The AES and bzip2 entries are added only when the libzip in use can write them; either way
    // they must be refused, which the size check counts through entries.size().
    if (zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        entries.push_back({"secret.txt", "hidden", ZIP_CM_DEFLATE, S_IFREG | 0644, 0, "pw"});
    if (zip_compression_method_supported(ZIP_CM_BZIP2, 1))
        entries.push_back({"bzip2.txt", "other method", ZIP_CM_BZIP2});
    ASSERT_TRUE(WriteZip(box.archive.string(), entries));

    ExtractReport report;
    ASSERT_TRUE(ExtractArchive(box.archive.string(), box.work.string(), {}, &report));
    EXPECT_EQ(report.written, (std::vector<std::string>{"etc-link/passwd", "ok.txt"}));
    EXPECT_EQ(report.refused.size(), entries.size() - 2);
    // Listing root rather than work catches anything an escaping entry wrote beside the work
    // folder.
    EXPECT_EQ(Tree(box.root.path()),
              (std::vector<std::string>{"a.zip", "work", "work/etc-link", "work/etc-link/passwd",
                                        "work/ok.txt"}))
        << "nothing beside the work folder";
    EXPECT_FALSE(fs::is_symlink(box.work / "etc-link"));
    EXPECT_FALSE(fs::exists("/tmp/tessarin-absolute-entry.txt"));
}

TEST(ArchiveExtractor, BombsAndLyingSizesStopAtTheLimits) {
    Sandbox box;
    ExtractLimits limits;
    // Limits are 1 MiB per entry and 1.5 MiB (1,572,864 bytes) in all. bomb.bin at 3 MiB exceeds
    // the entry limit. first.bin adds 819,200 bytes. second.bin would bring that to 1,638,400,
    // past the total, so only first.bin is written.
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = (3 << 20) / 2;
    ASSERT_TRUE(WriteZip(box.archive.string(), {{"bomb.bin", std::string(3 << 20, '\0')},
                                                {"first.bin", std::string(800 << 10, '1')},
                                                {"second.bin", std::string(800 << 10, '2')}}));
    ExtractReport report;
    ASSERT_TRUE(ExtractArchive(box.archive.string(), box.work.string(), limits, &report));
    EXPECT_EQ(report.written, std::vector<std::string>{"first.bin"});
    // Refused entries must leave no partial file on disk, so the tree holds first.bin alone.
    EXPECT_EQ(Tree(box.work), std::vector<std::string>{"first.bin"}) << "no part file is left";

    // An entry that claims 100 bytes but inflates to 3 MiB is cut off, whatever it claims.
    ASSERT_TRUE(WriteZip(box.archive.string(), {{"liar.bin", std::string(3 << 20, '\0')}}));
    std::string bytes;
    {
        std::ifstream in(box.archive, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
    // Overwrites the 4-byte little-endian field that lies offset bytes after the first match of
    // signature with the value 100.
    auto patch = [&](const char* signature, size_t offset) {
        const size_t at = bytes.find(signature);
        ASSERT_NE(at, std::string::npos);
        const unsigned char claimed[4] = {100, 0, 0, 0};
        bytes.replace(at + offset, 4, reinterpret_cast<const char*>(claimed), 4);
    };
    // In the ZIP format the uncompressed size sits 22 bytes into a local file header and 24 bytes
    // into a central directory header; both are patched so that neither record shows the real 3
    // MiB.
    patch("PK\x03\x04", 22);  // local header: uncompressed size
    patch("PK\x01\x02", 24);  // central directory: uncompressed size
    // A fresh folder and an empty report, so the checks below see only this extraction.
    fs::remove_all(box.work);
    fs::create_directories(box.work);
    report = {};
    ASSERT_TRUE(
        ExtractArchiveFromMemory(bytes.data(), bytes.size(), box.work.string(), limits, &report));
    // The call still returns true: a refused entry does not count as a failure of the archive as a
    // whole.
    EXPECT_TRUE(report.written.empty());
    EXPECT_EQ(report.refused.size(), 1u);
    EXPECT_TRUE(Tree(box.work).empty());
}

TEST(ArchiveExtractor, LinksAlreadyInTheFolderLeadNowhere) {
    Sandbox box;
    const fs::path outside = fs::path(box.root.path()) / "outside";
    fs::create_directories(outside);
    // work/sub points at a folder outside work, and work/ok.txt points at a file that does not
    // exist there yet; an extractor that followed either link would write into outside.
    fs::create_directory_symlink(outside, box.work / "sub");
    fs::create_symlink(outside / "target.txt", box.work / "ok.txt");
    ASSERT_TRUE(WriteZip(box.archive.string(), {{"sub/file.txt", "through a link"},
                                                {"ok.txt", "replaces the link itself"}}));
    ExtractReport report;
    ASSERT_TRUE(ExtractArchive(box.archive.string(), box.work.string(), {}, &report));
    // An empty outside means neither entry went through a link. sub/file.txt is the one refused
    // entry, while ok.txt replaces its link with a regular file.
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::is_symlink(box.work / "ok.txt"));
    EXPECT_EQ(ReadWholeFile(box.work / "ok.txt"), "replaces the link itself");
    EXPECT_EQ(report.refused.size(), 1u);
}

TEST(ArchiveExtractor, WhatIsNoArchiveIsRefusedWhole) {
    Sandbox box;
    ASSERT_TRUE(WriteZip(box.archive.string(), {{"a.txt", std::string(50000, 'a')}}));
    std::string bytes = ReadWholeFile(box.archive);
    // Keeping half of the archive drops the central directory at its end, so the file no longer
    // reads as ZIP.
    const std::string truncated = bytes.substr(0, bytes.size() / 2);
    std::ofstream(box.archive, std::ios::binary | std::ios::trunc) << truncated;
    // A damaged or absent archive makes the call return false, whether it is read from a file or
    // from memory, and nothing may be written in any of these cases.
    EXPECT_FALSE(ExtractArchive(box.archive.string(), box.work.string()));
    EXPECT_FALSE(ExtractArchiveFromMemory(truncated.data(), truncated.size(), box.work.string()));
    std::ofstream(box.archive, std::ios::binary | std::ios::trunc) << "not an archive at all";
    EXPECT_FALSE(ExtractArchive(box.archive.string(), box.work.string()));
    EXPECT_FALSE(ExtractArchive((box.work / "missing.zip").string(), box.work.string()));
    EXPECT_TRUE(Tree(box.work).empty());
}

}  // namespace
