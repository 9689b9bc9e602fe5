// FileSafetyTest.cpp — every file the program writes, against a symbolic link planted where it
// writes: profile and macro exports, the database and its journals, the settings file, the
// autostart entry, the virtual keyboard's state and log. Each write is refused and the file the
// link points at stays as it was. And the modes: folders the program makes are 0700, its files
// 0600, and an install from before is tightened at start.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/Settings.h"
#include "app/SoftwareIdentity.h"
#include "app/Startup.h"
#include "base/TextConvert.h"
#include "device/virtual/VirtualKeyboard.h"
#include "platform/Autostart.h"
#include "platform/Folders.h"
#include "platform/SettingsStore.h"
#include "storage/DatabaseFileName.h"
#include "storage/DeviceDatabase.h"
#include "storage/MacroExchange.h"
#include "storage/ProfileExchange.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class FileSafetyTest : public ::testing::Test {
protected:
    // The XDG variables point the config and data folders into the test's own folder, so every
    // path the program writes, and every link planted below, sits under `temp_`; they are set
    // before any write works out a path.
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", (temp_.path() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (temp_.path() + "/data").c_str(), 1);
        SetSoftwareName(L"Tessarin");
        // The victim's one line of content is what every case compares against afterwards, so any
        // write that followed a link shows up as a change.
        std::ofstream(victim_) << "precious";
    }
    // The database is one instance for the whole process, so each test closes it here, or the
    // device it opened would still be open in the next test.
    void TearDown() override { DeviceDatabase::Instance().CloseForDevice(); }

    /// Plants a link to the victim at `path` (its folder made first).
    void Plant(const std::string& path) {
        // The link's folder may not exist yet (`share`, `virtual`, the database folder), and
        // `symlink` fails when it is missing.
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_EQ(::symlink(victim_.c_str(), path.c_str()), 0) << path;
    }
    // The trailing slash lets callers append "db/…" directly and hands `OpenForDevice` a folder
    // prefix.
    std::string Data() const { return temp_.path() + "/data/Tessarin Files/"; }

    TempFolder temp_;
    // Members are built in declaration order, so `temp_` already exists when this path is made
    // from it.
    const std::string victim_ = temp_ / "victim";  // another user's file, ~/.bashrc …
};

TEST_F(FileSafetyTest, NoWriteFollowsALinkPlantedWhereTheProgramWrites) {
    // A device has to be open first: `AddMacro` gives the macro id the macro export case needs,
    // and profile 1 is exported from the same database.
    ASSERT_TRUE(DeviceDatabase::Instance().OpenForDevice(FromUtf8(Data()), L"QL-300"));
    const int macroId = DeviceDatabase::Instance().AddMacro(L"M");
    struct Case {
        const char* what;
        std::string path;
        std::function<bool()> write;  // true when the write claims success
    };
    // Neither folder is created here; `Plant` makes each one as a case needs it.
    const std::string share = temp_ / "share";
    const std::string keyboard = temp_ / "virtual";
    const std::vector<Case> cases = {
        {"a profile export", share + "/gaming.xml",
         [&] {
             return ExportProfile(DeviceDatabase::Instance(), 1, L"Gaming",
                                  FromUtf8(share + "/gaming.xml"));
         }},
        {"a macro export", share + "/macro.xml",
         [&] {
             return ExportMacro(DeviceDatabase::Instance(), macroId,
                                FromUtf8(share + "/macro.xml"));
         }},
        {"the settings file", temp_.path() + "/config/Tessarin/settings.ini",
         [&] {
             return SettingsStore(SettingsStore::PathFor(L"Tessarin"))
                 .WriteString(L"LCID", L"1033");
         }},
        {"the autostart entry", temp_.path() + "/config/autostart/Tessarin.desktop",
         [&] { return SetAutostart(L"Tessarin", true, "/opt/tessarin/Tessarin"); }},
        {"the virtual keyboard's state", keyboard + "/state.json",
         [&] {
             // Each virtual keyboard case has its own folder ("virtual" and "virtual-2"), so the
             // first case's planted state file has no effect on the second.
             Tessarin::VirtualKeyboardOptions options;
             options.folder = keyboard;
             Tessarin::VirtualKeyboard pad(options);
             return pad.WriteStateFile();
         }},
        {"the virtual keyboard's log", keyboard + "-2/reports.log",
         [&] {
             Tessarin::VirtualKeyboardOptions options;
             options.folder = keyboard + "-2";
             Tessarin::VirtualKeyboard pad(options);
             // Every report goes to every interface's log line.
             for (const Tessarin::HidInterfaceInfo& info : pad.Enumerate()) {
                 // Only the first five bytes are set and the rest are zero; the content does not
                 // matter, only that something gets logged.
                 const uint8_t report[65] = {0, 0xAA, 0x55, 0xCC, 0x33};
                 if (auto connection = pad.Open(info.path))
                     connection->Write(report, sizeof report);
             }
             // `Write` reports no success here, so this case counts as "written" exactly when the
             // victim's text changed, i.e. when the log went through the link.
             return ReadWholeFile(victim_) != "precious";
         }},
        {"the database", Data() + "db/QL-65_data_v1.db",
         [&] { return DeviceDatabase::Instance().OpenForDevice(FromUtf8(Data()), L"QL-65"); }},
        {"the database's journal", Data() + "db/QL-75_data_v1.db-wal",
         [&] { return DeviceDatabase::Instance().OpenForDevice(FromUtf8(Data()), L"QL-75"); }},
    };
    // For each case: plant the link, attempt the write, then check three things: the write was
    // refused, the victim is unchanged, and the link itself is still there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plant(c.path);
        EXPECT_FALSE(c.write()) << "refused";
        EXPECT_EQ(ReadWholeFile(victim_), "precious");
        EXPECT_TRUE(fs::is_symlink(c.path)) << "the link itself is left alone";
    }
}

// Part one loosens an older install's folders and files; part two checks the modes of files and
// folders made afresh.
TEST_F(FileSafetyTest, WhatTheProgramMakesIsTheUsersAloneAndOlderInstallsAreTightened) {
    // An install from before: folders 0755, files 0644.
    fs::create_directories(Data() + "db");
    fs::create_directories(Data() + "temp");
    fs::create_directories(temp_.path() + "/config/Tessarin");
    std::ofstream(Data() + "db/old.db") << "x";
    std::ofstream(temp_.path() + "/config/Tessarin/settings.ini") << "[Settings]\n";
    // Modes are set explicitly instead of left to the umask, so `PrepareUserFolders` has something
    // to tighten whatever the umask is.
    for (const std::string& folder :
         {Data(), Data() + "db", Data() + "temp", temp_.path() + "/config/Tessarin"})
        ::chmod(folder.c_str(), 0755);
    ::chmod((Data() + "db/old.db").c_str(), 0644);
    ::chmod((temp_.path() + "/config/Tessarin/settings.ini").c_str(), 0644);

    PrepareUserFolders();
    for (const std::string& folder :
         {Data(), Data() + "db", Data() + "temp", temp_.path() + "/config/Tessarin"})
        EXPECT_EQ(PathMode(folder), 0700u) << folder;
    EXPECT_EQ(PathMode(Data() + "db/old.db"), 0600u);
    EXPECT_EQ(PathMode(temp_.path() + "/config/Tessarin/settings.ini"), 0600u);

    // Made new: a keyboard's database with its journals, settings, the autostart entry.
    ASSERT_TRUE(DeviceDatabase::Instance().OpenForDevice(FromUtf8(Data()), L"QL-300"));
    // The journal sits next to the database file under the same name plus "-wal", so both paths
    // come from `Path()`.
    const std::string db = DeviceDatabase::Instance().Path();
    EXPECT_EQ(PathMode(db), 0600u);
    EXPECT_EQ(PathMode(db + "-wal"), 0600u);
    // With the whole config folder gone, `WriteSettingString` has to create both the folder and
    // the file, so the checks that follow test new-made modes, not tightened ones.
    fs::remove_all(temp_.path() + "/config");
    WriteSettingString(L"exit_mode", L"1");
    EXPECT_EQ(PathMode(temp_.path() + "/config/Tessarin"), 0700u);
    EXPECT_EQ(PathMode(temp_.path() + "/config/Tessarin/settings.ini"), 0600u);
    ASSERT_TRUE(SetAutostart(L"Tessarin", true, "/opt/tessarin/Tessarin"));
    EXPECT_EQ(PathMode(AutostartEntryPath(L"Tessarin")), 0600u);
    // Both missing levels are created, and each one must get 0700, not just the last.
    ASSERT_TRUE(CreateFolderPath(FromUtf8(temp_.path() + "/a/b")));
    EXPECT_EQ(PathMode(temp_.path() + "/a"), 0700u);
    EXPECT_EQ(PathMode(temp_.path() + "/a/b"), 0700u);
}

}  // namespace
