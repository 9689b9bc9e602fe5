// CommandLineTest.cpp — the option table: each option's effect, values after '=', unknown options,
// the key action's code.
#include <gtest/gtest.h>

#include <tuple>

#include "app/CommandLine.h"
#include "app/InstanceRequests.h"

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

TEST(CommandLineTest, VirtualKeyboardsWithTheirFoldersAndModels) {
    using Folders = std::vector<std::string>;
    using VK = CommandLine::VirtualKeyboard;
    // Every row: arguments, the mode they ask for, the folders and the models they give.
    const std::tuple<Folders, VK, Folders, Folders> kCases[] = {
        {{"--virtual-keyboard"}, VK::On, {""}, {}},
        {{"--virtual-keyboard=/tmp/vk"}, VK::On, {"/tmp/vk"}, {}},
        {{"--virtual-keyboard-if-absent"}, VK::IfNoKeyboard, {""}, {}},
        {{"--virtual-keyboard-if-absent=a=b"}, VK::IfNoKeyboard, {"a=b"}, {}},
        {{"--virtual-keyboard=a", "--virtual-keyboard-model=QL-65"}, VK::On, {"a"}, {"QL-65"}},
        {{"--virtual-keyboard=a", "--virtual-keyboard=b", "--virtual-keyboard-model=QL-300",
          "--virtual-keyboard-model=302"},
         VK::On,
         {"a", "b"},
         {"QL-300", "302"}},
        {{"--virtual-keyboard=x", "--virtual-keyboard-if-absent"}, VK::IfNoKeyboard, {"x", ""}, {}},
    };
    for (const auto& [arguments, mode, folders, models] : kCases) {
        const CommandLine line = Parse(arguments);
        EXPECT_EQ(line.virtualKeyboard, mode) << arguments.back();
        EXPECT_EQ(line.virtualKeyboardFolders, folders) << arguments.back();
        EXPECT_EQ(line.virtualKeyboardModels, models) << arguments.back();
        EXPECT_TRUE(line.error.empty()) << arguments.back();
    }
    // A model needs a keyboard to be the model of; a bare model option has no value.
    EXPECT_FALSE(Parse({"--virtual-keyboard-model=QL-65"}).error.empty());
    EXPECT_FALSE(Parse({"--virtual-keyboard", "--virtual-keyboard-model"}).error.empty());
}

TEST(CommandLineTest, UnknownOptionsAreReportedOnce) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--versions"}, {"--virtual-keyboardX"}, {"--help=yes"}, {"--bogus", "--other"}}) {
        const CommandLine line = Parse(arguments);
        EXPECT_EQ(line.error, "unknown option '" + arguments.front() + "'");
    }
}

TEST(CommandLineTest, KeyActionTakesOneKeyCode) {
    // Every row: arguments, the key code taken (0: none), whether an error is reported.
    const std::tuple<std::vector<std::string>, int, bool> kCases[] = {
        {{"--key-action=44"}, 44, false}, {{"--key-action=255", "--help"}, 255, false},
        {{"--key-action=1"}, 1, false},   {{"--key-action"}, 0, true},
        {{"--key-action="}, 0, true},     {{"--key-action=0"}, 0, true},
        {{"--key-action=256"}, 0, true},  {{"--key-action=4x"}, 0, true},
        {{"--key-action=-4"}, 0, true},   {{"--key-actions=4"}, 0, true},
    };
    for (const auto& [arguments, code, error] : kCases) {
        const CommandLine line = Parse(arguments);
        EXPECT_EQ(line.keyAction, code) << arguments.front();
        EXPECT_EQ(!line.error.empty(), error) << arguments.front() << ": " << line.error;
    }
    EXPECT_TRUE(Parse({"--key-action=255", "--help"}).help);
    EXPECT_NE(std::string(CommandLine::Usage()).find("--key-action=CODE"), std::string::npos);
}

}  // namespace

// The request socket passes on the window messages the program documents, and nothing else.
TEST(InstanceRequests, OnlyTheDocumentedMessagesReachTheWindow) {
    // Every row: message, wParam, lParam, passed on?
    const std::tuple<uint32_t, uint64_t, int64_t, bool> kCases[] = {
        {1691, 0, 610, true},  {1691, 0, 0, false},  {1691, 1, 610, false}, {2022, 0, 0, true},
        {2022, 0, 1, false},   {1092, 0, 4, true},   {1092, 0, 255, true},  {1092, 0, 0, false},
        {1092, 0, 256, false}, {1092, 0, -4, false}, {16, 0, 0, false},     {2, 0, 0, false},
        {1825, 0, 0, false},   {1690, 0, 0, false},  {0, 0, 0, false},
    };
    for (const auto& [message, wParam, lParam, passed] : kCases)
        EXPECT_EQ(IsDocumentedRequest(message, wParam, lParam), passed)
            << message << " " << wParam << " " << lParam;
}
