// Starting what a key names: desktop entries through their Exec lines (quoting, escapes, field
// codes), executables in a session of their own, other files through the desktop's opener.
#include "platform/ProgramLaunch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/DesktopEntry.h"
#include "platform/ShellOpen.h"
#include "tests/support/TempFolder.h"

namespace {

using Arguments = std::vector<std::string>;

// Each Exec value is parsed by ParseDesktopEntry and then split by ExecArguments. An empty
// expected list means ExecArguments refuses the line: an unclosed quote, an unknown field code
// such as %z, and a lone trailing percent sign all get this result. No files are passed, so %U, %f
// and %F add nothing. %c becomes the Name, %k becomes the entry path given as the second argument,
// and %i becomes two arguments because an icon is set.
TEST(DesktopEntry, ExecLinesBecomeArgumentLists) {
    DesktopEntry entry;
    entry.name = "Text Editor";
    entry.icon = "editor";
    // Every row: Exec value as the file holds it, arguments (empty: refused).
    const std::pair<std::string, Arguments> kLines[] = {
        {"editor %U", {"editor"}},
        {"\"/opt/my\\sapps/ed\" --new-window %f", {"/opt/my apps/ed", "--new-window"}},
        {"/opt/my\\sapps/ed", {"/opt/my", "apps/ed"}},  // \s is a space, which splits
        {"\"/opt/my apps/ed\" \"a \\\\\"quoted\\\\\" word\"",
         {"/opt/my apps/ed", "a \"quoted\" word"}},
        {"sh -c \"echo 100%%\"", {"sh", "-c", "echo 100%"}},
        {"ed --title=%c %k", {"ed", "--title=Text Editor", "/x/ed.desktop"}},
        {"ed %i %F", {"ed", "--icon", "editor"}},
        {"ed \"\" last", {"ed", "", "last"}},
        {"ed \"open", {}},
        {"ed %z", {}},
        {"ed 50%", {}},
    };
    for (const auto& [line, expected] : kLines) {
        // The stream is built only to hand its string back through str(); the parser is given the
        // plain string.
        std::istringstream text("[Desktop Entry]\nExec=" + line + "\n");
        DesktopEntry parsed;
        ASSERT_TRUE(ParseDesktopEntry(text.str(), parsed)) << line;
        // Name and Icon are copied in after parsing because the generated text holds only an Exec
        // key, and the %c and %i rows need both.
        parsed.name = entry.name;
        parsed.icon = entry.icon;
        EXPECT_EQ(ExecArguments(parsed, "/x/ed.desktop"), expected) << line;
    }
}

TEST(DesktopEntry, OnlyTheDesktopEntryGroupCounts) {
    DesktopEntry entry;
    // Only keys of the Desktop Entry group are read. A localized key such as Name[de] leaves Name
    // as it is, and the Exec of the later action group does not replace the main one.
    EXPECT_TRUE(
        ParseDesktopEntry("# comment\n[Desktop Entry]\nName=Ed\nName[de]=Bearbeiter\n"
                          "Exec=ed\nTerminal=true\nPath=/tmp\n"
                          "[Desktop Action New]\nExec=ed --new\n",
                          entry));
    EXPECT_EQ(entry.name, "Ed");
    EXPECT_EQ(entry.exec, "ed");
    EXPECT_TRUE(entry.terminal);
    EXPECT_EQ(entry.path, "/tmp");
    // An entry with no Desktop Entry group is refused, and so is one whose group has no Exec.
    EXPECT_FALSE(ParseDesktopEntry("[Desktop Action New]\nExec=ed\n", entry));
    EXPECT_FALSE(ParseDesktopEntry("[Desktop Entry]\nName=No command\n", entry));
}

class ProgramLaunchTest : public ::testing::Test {
protected:
    // Writes a shell script into the temporary folder and returns its path. With executable false
    // it gets mode 0644, which makes a plain file rather than a program.
    std::string Script(const std::string& name, const std::string& body, bool executable = true) {
        const std::string path = folder / name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }
    /// The file's text once it exists (programs start on their own time).
    std::string WaitFor(const std::string& path) {
        // Up to 200 tries, 20 ms apart, give a launched program about four seconds. A file counts
        // as written only once it holds a newline, so a half-written line is not taken. An empty
        // result means nothing appeared in time.
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            if (in && text.str().find('\n') != std::string::npos) return text.str();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }
    TempFolder folder;
};

TEST_F(ProgramLaunchTest, AnExecutableStartsInASessionOfItsOwn) {
    const std::string marker = folder / "started";
    // The script reads its own /proc stat, where field 1 is its pid and field 6 is its session id.
    // It writes both, with its working folder, as one line.
    const std::string program =
        Script("tool", "read -r stat < /proc/$$/stat\nset -- $stat\necho \"$1 $6 $(pwd)\" > '" +
                           marker + "'\n");
    ASSERT_TRUE(LaunchProgram(program));
    std::istringstream line(WaitFor(marker));
    std::string pid, session, where;
    line >> pid >> session >> where;
    // A pid equal to the session id means the program leads a session. A session different from
    // the test's own shows it was moved out of the test's session.
    EXPECT_EQ(pid, session) << "the program leads a session of its own";
    EXPECT_NE(session, std::to_string(getsid(0)));
    // The working folder must be the folder that holds the script.
    EXPECT_EQ(where, folder.path());
}

TEST_F(ProgramLaunchTest, ADesktopEntryRunsItsExecLineInItsFolder) {
    const std::string marker = folder / "entry";
    // The script writes each argument followed by a bar, then its working folder. The expected
    // line shows four things: %c became the Name, the quoted pair stayed one argument, %U added
    // nothing, and Path=/ set the folder.
    const std::string program =
        Script("app", "printf '%s|' \"$@\" > '" + marker + "'\npwd >> '" + marker + "'\n");
    const std::string entry = folder / "app.desktop";
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=My App\nPath=/\nExec=\""
                         << program << "\" --name=%c \"two words\" %U\n";
    chmod(entry.c_str(), 0755);  // the user's own, made executable: trusted
    ASSERT_TRUE(LaunchProgram(entry));
    EXPECT_EQ(WaitFor(marker), "--name=My App|two words|/\n");
}

TEST_F(ProgramLaunchTest, OnlyEntriesADesktopWouldTrustRunAndRelativePathsNever) {
    const std::string marker = folder / "ran";
    const std::string program = Script("app", "echo ran > '" + marker + "'\n");
    const std::string applications = folder / "data/applications";
    std::filesystem::create_directories(applications + "/sub");
    // XDG_DATA_HOME points the applications folder into the temporary folder, so entries under
    // data/applications, including nested ones, count as installed even with mode 0644.
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    const auto entry = [&](const std::string& path, mode_t mode) {
        std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=A\nExec=" << program
                            << "\n";
        chmod(path.c_str(), mode);
        return path;
    };
    // Every row: the entry, whether it runs.
    const std::pair<std::string, bool> kEntries[] = {
        {entry(folder / "downloaded.desktop", 0644), false},  // never made executable
        {entry(folder / "made.desktop", 0744), true},         // the user made it executable
        {entry(applications + "/installed.desktop", 0644), true},
        {entry(applications + "/sub/nested.desktop", 0644), true},
    };
    // The marker is removed before each row so that an earlier run cannot make a refused entry
    // look started. The trust check, the launch result and whether the script ran must all agree
    // with the row.
    for (const auto& [path, runs] : kEntries) {
        std::filesystem::remove(marker);
        EXPECT_EQ(IsTrustedDesktopEntry(path), runs) << path;
        EXPECT_EQ(LaunchProgram(path), runs) << path;
        EXPECT_EQ(WaitFor(marker).empty(), !runs) << path;
    }
    // A link from an applications folder to an untrusted entry does not make it trusted.
    std::filesystem::create_symlink(folder / "downloaded.desktop", applications + "/link.desktop");
    EXPECT_FALSE(IsTrustedDesktopEntry(applications + "/link.desktop"));
    unsetenv("XDG_DATA_HOME");

    // Relative paths name whatever the current folder holds: refused, even for a program.
    const std::string here = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // In the temporary folder, "app" and "./app" both name the executable script and made.desktop
    // names a trusted entry, yet each is refused because the path is relative.
    EXPECT_FALSE(LaunchProgram("app"));
    EXPECT_FALSE(LaunchProgram("./app"));
    EXPECT_FALSE(LaunchProgram("made.desktop"));
    std::filesystem::current_path(here);
    // An opener's option is never passed as a target.
    EXPECT_FALSE(ShellOpen(L"--help"));
}

TEST_F(ProgramLaunchTest, OtherFilesGoToTheDesktopsOpenerAndMissingOnesToNothing) {
    const std::string marker = folder / "opened";
    // A script named xdg-open is put first on PATH and records its first argument, so the test
    // sees exactly which target the opener was handed.
    Script("xdg-open", "echo \"$1\" > '" + marker + "'\n");
    const std::string document = folder / "notes.txt";
    std::ofstream(document) << "text";
    // PATH is saved, with an unset value read as empty, and set back once the opener check is
    // done.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder.path() + ":" + path).c_str(), 1);
    EXPECT_TRUE(LaunchProgram(document));
    EXPECT_EQ(WaitFor(marker), document + "\n");
    setenv("PATH", path.c_str(), 1);

    // A missing file, a folder and an empty path are all refused without starting anything.
    EXPECT_FALSE(LaunchProgram(folder / "missing"));
    EXPECT_FALSE(LaunchProgram(folder.path()));
    EXPECT_FALSE(LaunchProgram(""));
    // An entry whose Exec has an unclosed quote is refused as well.
    const std::string broken = folder / "broken.desktop";
    std::ofstream(broken) << "[Desktop Entry]\nExec=\"unclosed\n";
    EXPECT_FALSE(LaunchProgram(broken));
}

}  // namespace
