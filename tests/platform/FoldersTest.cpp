// Program, data and skin folders, and creating nested folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/TempFolder.h"
#include "base/TextConvert.h"
#include "platform/Folders.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value means the variable is unset for the scope. had_ remembers whether an old value
    // existed, so the destructor can unset it instead of setting it empty.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The comma expression saves the old value and marks it present in the one branch.
        if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { had_ ? setenv(name_, saved_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

// True only when stat succeeds and the mode says directory, so a missing path or a regular file
// both give false.
bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// The test binary, platform_tests, lives in the program folder. Its stat proves the folder is the
// executable's. The folder ends in '/', so the skin folder is a plain append of "skins/theme1/".
TEST(Folders, ProgramFolderIsTheExecutablesFolder) {
    const std::string folder = ToUtf8(GetProgramFolder());
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    struct stat info {};
    EXPECT_EQ(stat((folder + "platform_tests").c_str(), &info), 0) << folder;
    EXPECT_EQ(ToUtf8(GetSkinFolder()), folder + "skins/theme1/");
}

// An absolute XDG_DATA_HOME is used as is: "/srv/data/" plus the name and " Files/" gives
// "/srv/data/Tessarin Files/", with no doubled slash.
TEST(Folders, DataFolderFollowsXdgDataHome) {
    {
        ScopedEnv data("XDG_DATA_HOME", "/srv/data/");
        EXPECT_EQ(GetDataFolder(L"Tessarin"), L"/srv/data/Tessarin Files/");
    }
    ScopedEnv home("HOME", "/home/someone");
    // Unset, empty and relative values of XDG_DATA_HOME are all ignored, and the folder falls back
    // to HOME plus "/.local/share/".
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        ScopedEnv data("XDG_DATA_HOME", unusable);
        EXPECT_EQ(GetDataFolder(L"Tessarin"), L"/home/someone/.local/share/Tessarin Files/");
    }
}

TEST(Folders, CreateFolderPathMakesEveryLevel) {
    TempFolder temp;
    const std::string deep = temp / "a/b/c";
    // Backslashes are taken as separators: temp\a\b\c makes the three nested folders that the
    // forward-slash path `deep` names.
    EXPECT_TRUE(CreateFolderPath(FromUtf8(temp.path() + "\\a\\b\\c")));
    EXPECT_TRUE(IsDirectory(deep));
    // Asking again for a folder that exists, with or without a trailing slash, still reports
    // success.
    EXPECT_TRUE(CreateFolderPath(FromUtf8(deep))) << "an existing folder is fine";
    EXPECT_TRUE(CreateFolderPath(FromUtf8(deep + "/")));

    // A file in the way: the path cannot become a folder.
    const std::string file = temp / "file";
    std::fclose(std::fopen(file.c_str(), "w"));
    // A regular file where a folder should be fails, as does any path below it. An empty path
    // fails too.
    EXPECT_FALSE(CreateFolderPath(FromUtf8(file)));
    EXPECT_FALSE(CreateFolderPath(FromUtf8(file + "/below")));
    EXPECT_FALSE(CreateFolderPath(L""));
}
