// The autostart entry (written, read back, removed) with the Exec line quoted as desktop files
// need it, and starting a program detached from this one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Autostart.h"
#include "platform/DetachedProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(Autostart, ExecArgumentsAreQuotedAsDesktopFilesNeedThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/tessarin/Tessarin", R"("/opt/tessarin/Tessarin")"},
        {"/home/a b/Tessarin", R"("/home/a b/Tessarin")"},
        {"/x/100%/T", R"("/x/100%%/T")"},
        // Inside the quotes `"`, `$` and "`" take a backslash; the file's own escaping then
        // doubles every backslash, so a literal backslash ends up as four.
        {R"(/x/$HOME/"q"/`b`)", R"("/x/\\$HOME/\\"q\\"/\\`b\\`")"},
        {R"(/x/back\slash)", R"("/x/back\\\\slash")"},
        {"/x/line\nbreak", R"("/x/line\nbreak")"},
    };
    for (const auto& [path, quoted] : cases) EXPECT_EQ(QuoteExecArgument(path), quoted) << path;
}

TEST(Autostart, TheEntryExistsExactlyWhileAutostartIsOn) {
    TempFolder folder;
    setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    const std::string entry = folder / "autostart/Tessarin.desktop";
    EXPECT_EQ(AutostartEntryPath(L"Tessarin"), entry);
    EXPECT_FALSE(IsAutostartEnabled(L"Tessarin"));

    ASSERT_TRUE(SetAutostart(L"Tessarin", true, "/opt/my programs/Tessarin"));
    EXPECT_TRUE(IsAutostartEnabled(L"Tessarin"));
    const std::string text = ReadWholeFile(entry);
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
    EXPECT_NE(text.find("Name=Tessarin\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"/opt/my programs/Tessarin\"\n"), std::string::npos) << text;

    // Toggled twice: no entry is left, and removing what is gone is no failure.
    ASSERT_TRUE(SetAutostart(L"Tessarin", false, ""));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(SetAutostart(L"Tessarin", false, ""));
    ASSERT_TRUE(SetAutostart(L"Tessarin", true, "/opt/t/Tessarin"));
    ASSERT_TRUE(SetAutostart(L"Tessarin", false, ""));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "autostart"));
    EXPECT_FALSE(SetAutostart(L"Tessarin", true, "")) << "no program to start";
    unsetenv("XDG_CONFIG_HOME");
}

TEST(DetachedProcess, TheProgramRunsInASessionOfItsOwnWithNothingOfOurs) {
    TempFolder folder;
    const std::string script = folder / "installer.run";
    std::ofstream(script) << "#!/bin/sh\n"
                             "read -r stat < /proc/$$/stat\n"
                             "[ -e /proc/$$/fd/57 ] && leaked=leaked || leaked=clean\n"
                             "echo \"$$ $stat\" > stat.out\n"
                             "echo \"$leaked $(pwd)\" > marker.out\n";
    ::chmod(script.c_str(), 0755);
    // A descriptor without close-on-exec, as a careless library might leave one.
    const int leak = ::open("/dev/null", O_RDONLY);
    ASSERT_EQ(::dup2(leak, 57), 57);
    ASSERT_TRUE(StartDetached(script, folder.path()));
    ::close(57);
    ::close(leak);

    const std::string marker = folder / "marker.out";
    for (int i = 0; i < 200 && ReadWholeFile(marker).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(ReadWholeFile(marker), "clean " + folder.path() + "\n");
    // /proc/<pid>/stat: pid (comm) state ppid pgrp session …
    std::istringstream stat(ReadWholeFile(folder / "stat.out"));
    std::string pid, statPid, comm, state, ppid, group, session;
    stat >> pid >> statPid >> comm >> state >> ppid >> group >> session;
    EXPECT_EQ(session, pid) << "the leader of its own session";

    EXPECT_FALSE(StartDetached(folder / "missing.run", folder.path()));
    const std::string plain = folder / "plain.run";
    std::ofstream(plain) << "#!/bin/sh\n";
    EXPECT_FALSE(StartDetached(plain, folder.path())) << "not executable";
}

}  // namespace
