// The command line: every option with and without its value, and the mistakes it refuses.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, OptionsAndTheirValues) {
    // Every row: arguments, help, virtual keyboard, its folder, key action, error expected.
    const struct {
        std::vector<std::string> arguments;
        bool help;
        CommandLine::VirtualKeyboard keyboard;
        const char* folder;
        int keyAction;
        bool error;
    } kLines[] = {
        {{}, false, CommandLine::VirtualKeyboard::Off, "", 0, false},
        {{"-h"}, true, CommandLine::VirtualKeyboard::Off, "", 0, false},
        {{"--virtual-keyboard"}, false, CommandLine::VirtualKeyboard::On, "", 0, false},
        {{"--virtual-keyboard=/tmp/vk"},
         false,
         CommandLine::VirtualKeyboard::On,
         "/tmp/vk",
         0,
         false},
        {{"--virtual-keyboard-if-absent=a=b"},
         false,
         CommandLine::VirtualKeyboard::IfNoKeyboard,
         "a=b",
         0,
         false},
        {{"--key-action=44"}, false, CommandLine::VirtualKeyboard::Off, "", 44, false},
        {{"--key-action=255", "--help"}, true, CommandLine::VirtualKeyboard::Off, "", 255, false},
        {{"--key-action"}, false, CommandLine::VirtualKeyboard::Off, "", 0, true},
        {{"--key-action="}, false, CommandLine::VirtualKeyboard::Off, "", 0, true},
        {{"--key-action=0"}, false, CommandLine::VirtualKeyboard::Off, "", 0, true},
        {{"--key-action=256"}, false, CommandLine::VirtualKeyboard::Off, "", 0, true},
        {{"--key-action=4x"}, false, CommandLine::VirtualKeyboard::Off, "", 0, true},
        {{"--key-action=-4"}, false, CommandLine::VirtualKeyboard::Off, "", 0, true},
        {{"--version=2"}, false, CommandLine::VirtualKeyboard::Off, "", 0, true},
        {{"--virtual-keyboardX"}, false, CommandLine::VirtualKeyboard::Off, "", 0, true},
        {{"--colour"}, false, CommandLine::VirtualKeyboard::Off, "", 0, true},
    };
    for (const auto& row : kLines) {
        const CommandLine line = CommandLine::Parse(row.arguments);
        const std::string what = row.arguments.empty() ? "(none)" : row.arguments.front();
        EXPECT_EQ(line.help, row.help) << what;
        EXPECT_EQ(line.virtualKeyboard, row.keyboard) << what;
        EXPECT_EQ(line.virtualKeyboardFolder, row.folder) << what;
        EXPECT_EQ(line.keyAction, row.keyAction) << what;
        EXPECT_EQ(!line.error.empty(), row.error) << what << ": " << line.error;
    }
    EXPECT_NE(std::string(CommandLine::Usage()).find("--key-action=CODE"), std::string::npos);
}

}  // namespace
