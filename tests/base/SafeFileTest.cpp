// SafeFileTest.cpp — files written without following links: a link planted at the target is
// refused and its target untouched, new files are the user's alone, a replaced file keeps its
// permissions, nothing is left half written, and private folders are tightened without a step
// through a link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/SafeFile.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(SafeFile, ALinkAtTheTargetIsRefusedAndWhatItPointsAtStaysAsItWas) {
    TempFolder folder;
    const std::string victim = folder / "victim";  // another user's file, say ~/.bashrc
    std::ofstream(victim) << "precious";
    const std::string planted = folder / "export.xml";
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    const std::string dangling = folder / "dangling.xml";
    ASSERT_EQ(::symlink((folder / "nowhere").c_str(), dangling.c_str()), 0);

    EXPECT_EQ(ReplaceFileSafely(planted, "hostile"), ELOOP);
    EXPECT_EQ(AppendFileSafely(planted, "", "hostile"), ELOOP);
    EXPECT_EQ(OpenForAppendSafely(planted), -1);
    EXPECT_EQ(ReplaceFileSafely(dangling, "hostile"), ELOOP);
    EXPECT_EQ(AppendFileSafely(dangling, "", "hostile"), ELOOP);
    EXPECT_EQ(ReadWholeFile(victim), "precious");
    EXPECT_FALSE(fs::exists(folder / "nowhere")) << "a dangling link made nothing";
    EXPECT_TRUE(IsSymbolicLink(planted));
    EXPECT_FALSE(IsSymbolicLink(victim));

    // Not a file either: refused.
    fs::create_directory(folder / "dir");
    EXPECT_EQ(ReplaceFileSafely(folder / "dir", "x"), EISDIR);
    EXPECT_EQ(AppendFileSafely("/dev/null", "", "x"), EINVAL);
    // Nothing half written stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 4);
}

TEST(SafeFile, NewFilesAreTheUsersAloneAndReplacedOnesKeepTheirMode) {
    TempFolder folder;
    const std::string path = folder / "settings.ini";
    ASSERT_EQ(ReplaceFileSafely(path, "first"), 0);
    EXPECT_EQ(ReadWholeFile(path), "first");
    EXPECT_EQ(PathMode(path), 0600u);
    ::chmod(path.c_str(), 0640);
    ASSERT_EQ(ReplaceFileSafely(path, "second", 0600, Durability::Quick), 0);
    EXPECT_EQ(ReadWholeFile(path), "second");
    EXPECT_EQ(PathMode(path), 0640u) << "the user's own choice stays";

    const std::string log = folder / "reports.log";
    ASSERT_EQ(AppendFileSafely(log, "mark:", "one\n"), 0);
    ASSERT_EQ(AppendFileSafely(log, "mark:", "two\n"), 0);
    EXPECT_EQ(ReadWholeFile(log), "mark:one\ntwo\n");
    EXPECT_EQ(PathMode(log), 0600u);
}

TEST(SafeFile, MakePrivateTightensTheTreeButNeverThroughALinkOrAnotherUsersFile) {
    TempFolder folder;
    const std::string data = folder / "data";
    fs::create_directories(data + "/db");
    std::ofstream(data + "/db/keyboard.db") << "x";
    std::ofstream(data + "/installer.run") << "x";
    ::chmod(data.c_str(), 0755);
    ::chmod((data + "/db").c_str(), 0755);
    ::chmod((data + "/db/keyboard.db").c_str(), 0644);
    ::chmod((data + "/installer.run").c_str(), 0755);
    const std::string outside = folder / "outside";
    std::ofstream(outside) << "x";
    ::chmod(outside.c_str(), 0644);
    ASSERT_EQ(::symlink(outside.c_str(), (data + "/link").c_str()), 0);

    EXPECT_EQ(MakePrivate(data), 4);
    EXPECT_EQ(PathMode(data), 0700u);
    EXPECT_EQ(PathMode(data + "/db"), 0700u);
    EXPECT_EQ(PathMode(data + "/db/keyboard.db"), 0600u);
    EXPECT_EQ(PathMode(data + "/installer.run"), 0700u) << "still runnable by its owner";
    EXPECT_EQ(PathMode(outside), 0644u) << "the link was not followed";
    EXPECT_EQ(MakePrivate(data), 0) << "nothing left to do";
    EXPECT_EQ(MakePrivate(data + "/link"), 0);
    EXPECT_EQ(MakePrivate(folder / "missing"), 0);
}

// The update's checks read the downloaded file through this: a link planted in its place must
// not make them hash or verify another file.
TEST(SafeFile, OnlyARegularFileReachedWithoutALinkOpensForReading) {
    TempFolder folder;
    const std::string file = folder / "update.zip";
    std::ofstream(file) << "twelve bytes";
    const std::string link = folder / "link.zip";
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    ASSERT_EQ(::mkdir((folder / "folder.zip").c_str(), 0700), 0);

    off_t size = -1;
    const int fd = OpenRegularFileSafely(file, size);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(size, 12);
    ::close(fd);
    for (const char* name : {"link.zip", "folder.zip", "missing.zip"})
        EXPECT_EQ(OpenRegularFileSafely(folder / name, size), -1) << name;
}

}  // namespace
