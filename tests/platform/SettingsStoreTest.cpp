// The settings file: creating it, reading values, rewriting one value without losing the rest.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/support/TempFolder.h"
#include "platform/SettingsStore.h"

namespace {

// Reads the whole file as it is on disk; a missing file gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace

TEST(SettingsStore, OpenCreatesTheFileAndItsFolder) {
    TempFolder temp;
    const SettingsStore store(temp / "config/Tessarin/settings.ini");
    // Open reports Created the first time and Existing after that. A new file holds no LCID value.
    EXPECT_EQ(store.Open(), SettingsStore::OpenResult::Created);
    EXPECT_EQ(store.Open(), SettingsStore::OpenResult::Existing);
    EXPECT_FALSE(store.ReadString(L"LCID").has_value());

    // A plain file named blocker stands where a folder must be made, so creating blocker/Tessarin
    // fails. Both Open and WriteString report the failure.
    const std::string blocker = temp / "blocker";
    std::ofstream(blocker) << "x";
    EXPECT_EQ(SettingsStore(blocker + "/Tessarin/settings.ini").Open(),
              SettingsStore::OpenResult::Failed);
    EXPECT_FALSE(SettingsStore(blocker + "/Tessarin/settings.ini").WriteString(L"LCID", L"1033"));
}

TEST(SettingsStore, WritesReplaceOneValueAndKeepEverythingElse) {
    TempFolder temp;
    const std::string path = temp / "settings.ini";
    std::ofstream(path)
        << "; kept comment\n[Other]\nLCID=1\n\n[Settings]\n exit_mode = 2 \nextra=keep\n";
    const SettingsStore store(path);
    // Spaces around the key and the value are trimmed on read, so " exit_mode = 2 " reads as 2.
    EXPECT_EQ(store.ReadString(L"exit_mode").value_or(L"?"), L"2");
    EXPECT_FALSE(store.ReadString(L"LCID").has_value()) << "values of other sections are not ours";

    ASSERT_TRUE(store.WriteString(L"LCID", L"1049"));
    ASSERT_TRUE(store.WriteString(L"exit_mode", L"1"));
    ASSERT_TRUE(store.WriteString(L"odd", L"two\nlines"));
    // The expected text shows how writes behave. exit_mode is rewritten in place without its
    // padding. New keys are appended at the end of [Settings] in the order written. A newline
    // inside a value becomes a space. Every other line is kept as it was.
    EXPECT_EQ(ReadFile(path),
              "; kept "
              "comment\n[Other]\nLCID=1\n\n[Settings]\nexit_mode=1\nextra=keep\nLCID=1049\nodd=two "
              "lines\n");
    EXPECT_EQ(store.ReadString(L"LCID").value_or(L"?"), L"1049");

    struct stat info {};
    EXPECT_NE(stat((path + ".new").c_str(), &info), 0) << "no temporary file is left behind";
}

TEST(SettingsStore, PathFollowsXdgConfigHome) {
    // PathFor joins XDG_CONFIG_HOME, the given name and settings.ini. Without that variable it
    // uses HOME/.config instead.
    setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
    EXPECT_EQ(SettingsStore::PathFor(L"Tessarin"), "/srv/conf/Tessarin/settings.ini");
    // HOME is set to itself, or to / when unset, so the expected path can always be built from
    // getenv.
    setenv("HOME", getenv("HOME") ? getenv("HOME") : "/", 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsStore::PathFor(L"Tessarin"),
              std::string(getenv("HOME")) + "/.config/Tessarin/settings.ini");
}
