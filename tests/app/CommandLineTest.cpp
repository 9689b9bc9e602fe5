// CommandLineTest.cpp — the option table: each option's effect, values after '=', unknown options.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

CommandLine Parse(std::vector<std::string> arguments) {
    return CommandLine::Parse(arguments);
}

TEST(CommandLineTest, EachOptionSetsItsField) {
    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_TRUE(Parse({"-h"}).help);
    EXPECT_TRUE(Parse({"--version"}).version);
    const CommandLine plain = Parse({});
    EXPECT_FALSE(plain.help || plain.version);
    EXPECT_EQ(plain.virtualKeyboard, CommandLine::VirtualKeyboard::Off);
    EXPECT_TRUE(plain.error.empty());
}

TEST(CommandLineTest, VirtualKeyboardWithAndWithoutFolder) {
    // Every row: arguments, the mode they ask for, the folder they give.
    const std::tuple<std::vector<std::string>, CommandLine::VirtualKeyboard, std::string> kCases[] =
        {
            {{"--virtual-keyboard"}, CommandLine::VirtualKeyboard::On, ""},
            {{"--virtual-keyboard=/tmp/vk"}, CommandLine::VirtualKeyboard::On, "/tmp/vk"},
            {{"--virtual-keyboard-if-absent"}, CommandLine::VirtualKeyboard::IfNoKeyboard, ""},
            {{"--virtual-keyboard-if-absent=a=b"},
             CommandLine::VirtualKeyboard::IfNoKeyboard,
             "a=b"},
            {{"--virtual-keyboard=x", "--virtual-keyboard-if-absent"},
             CommandLine::VirtualKeyboard::IfNoKeyboard,
             ""},
        };
    for (const auto& [arguments, mode, folder] : kCases) {
        const CommandLine line = Parse(arguments);
        EXPECT_EQ(line.virtualKeyboard, mode) << arguments.back();
        EXPECT_EQ(line.virtualKeyboardFolder, folder) << arguments.back();
        EXPECT_TRUE(line.error.empty()) << arguments.back();
    }
}

TEST(CommandLineTest, UnknownOptionsAreReportedOnce) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--versions"}, {"--virtual-keyboardX"}, {"--help=yes"}, {"--bogus", "--other"}}) {
        const CommandLine line = Parse(arguments);
        EXPECT_EQ(line.error, "unknown option '" + arguments.front() + "'");
    }
}

}  // namespace
