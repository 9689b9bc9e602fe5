// ScriptServiceTest.cpp — the scripting interface on a private bus against a fake main window
// with a real database: what each method reads, which page action each change reaches (with its
// arguments converted), bad arguments refused with their error and nothing changed, the states
// that refuse changes (no keyboard, a dialog open, the lights following the music), signals, and
// per-application switching through the bus.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/ProfileFollower.h"
#include "app/ScriptCallLimits.h"
#include "app/ScriptService.h"
#include "base/TextConvert.h"
#include "platform/BusClient.h"
#include "storage/DeviceDatabase.h"
#include "storage/ProfileApplications.h"
#include "storage/ProfileList.h"
#include "tests/support/LightRows.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/RecordingScriptActions.h"
#include "tests/support/TempFolder.h"

namespace {

using script::KeyboardStatus;

// Plays the main window for the service. Reads return whatever fields the test has set. Keyboard
// switches are stored with their callbacks rather than answered. Live frames are recorded. Posted
// tasks run at once on the calling thread and are counted.
class FakeScriptHost : public script::ScriptHost {
public:
    // The list is tied to the shared database before SetUp opens it. Only the Load call in SetUp
    // fills it, so that call must come after OpenForDevice.
    FakeScriptHost() : profiles(DeviceDatabase::Instance(), PlainProfileTexts()) {}

    ProfileList profiles;
    LayoutInfo layout;
    // Fields are connected, name, type and firmware. GetKeyboard must echo exactly these, and the
    // tests flip connected to false to reach the NoKeyboard refusals.
    KeyboardStatus keyboard{true, L"QL-300", 301, L"1.05"};
    // Three cases that SelectKeyboard depends on: the first keyboard is the one in use, the second
    // is connected but not in use, and the third is catalogued but not connected.
    std::vector<script::KeyboardListing> keyboards = {
        {L"Quenla QL-300", 301, L"QL-300", true, true},
        {L"Quenla QL-65", 302, L"QL-65", true, false},
        {L"Quenla QL-99", 303, L"QL-99", false, false}};
    // Each request keeps its completion callback, so the script's call stays unanswered until the
    // test calls it with true or false.
    std::vector<std::pair<int, std::function<void(bool)>>> selections;  // answered by the test
    std::atomic<size_t> selectionCount{0};  // the bus thread appends, the test thread waits
    RecordingScriptActions actions;
    bool dialogOpen = false;
    Tessarin::LiveSource liveSource = Tessarin::LiveSource::None;
    std::vector<std::vector<Tessarin::ViewKey>> frames;
    int endedFrames = 0;

    ProfileList& Profiles() override { return profiles; }
    const LayoutInfo& Layout() override { return layout; }
    KeyboardStatus Keyboard() override { return keyboard; }
    std::vector<script::KeyboardListing> Keyboards() override { return keyboards; }
    // Keeps done instead of calling it, so the pending SelectKeyboard reply waits for the test to
    // decide.
    void SelectKeyboard(int deviceType, std::function<void(bool)> done) override {
        selections.emplace_back(deviceType, std::move(done));
        selectionCount = selections.size();
    }
    script::ProfileActions* ProfilePage() override { return &actions; }
    script::LightActions* LightPage() override { return &actions; }
    bool DialogOpen() override { return dialogOpen; }
    Tessarin::LiveSource PageLiveSource() override { return liveSource; }
    // Frames are kept whole so tests can check key order and the converted colour of each entry.
    void OfferLiveFrame(std::vector<Tessarin::ViewKey> keys) override {
        frames.push_back(std::move(keys));
    }
    void EndLiveFrames() override { ++endedFrames; }
    // The test thread waits in its call meanwhile, so the bus thread may stand in for the UI.
    void Post(std::function<void()> task) override {
        ++posted;
        // The task runs on the bus thread itself. The count taken just before lets tests prove
        // that a refusal happened before any task was posted.
        task();
    }
    // Tests set this back to 0 before each call and expect 0 afterwards when a refusal must not
    // reach the window.
    std::atomic<int> posted{0};  // calls that reached the UI thread
};

// Each test gets a private bus, a database in a temporary folder opened for QL-300, a four-key
// layout, a started service and a connected client.
class ScriptServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a bus daemon there is nothing to call, so the test is skipped rather than
        // failed.
        if (!bus_.Ready()) GTEST_SKIP() << "no dbus-daemon";
        DeviceDatabase& database = DeviceDatabase::Instance();
        // The folder path ends in a slash and is converted to wide text. The profile list and the
        // applications read through this same database instance.
        ASSERT_TRUE(database.OpenForDevice(FromUtf8(folder_.path() + "/"), L"QL-300"));
        host_.profiles.Load();  // three default profiles, the first active

        LayoutInfo& layout = host_.layout;
        // These maxima set the ranges that refusals quote. Brightness 0 or 6 is met with "1 to 5",
        // and speed 5 with "1 to 4".
        layout.brightness_max = 5;
        layout.speed_max = 4;
        // The mode numbers 1, 2, 24 and 25 are what SetLightMode quotes when it refuses an unknown
        // mode such as 7.
        layout.light_modes = {{L"380", 1, 0x027},    // brightness, speed, left-right, colour
                              {L"381", 2, 0x009},    // brightness, up-down
                              {L"394", 24, 0x101},   // per-key, brightness
                              {L"395", 25, 0x200}};  // music
        // Two keys share the label "Shift". Naming "Shift" is therefore ambiguous and is refused
        // with a message naming 0xE1. "Letter A" matches the long name and "esc" matches a label
        // regardless of letter case.
        layout.keys = {NamedKey(0x29, L"Esc", L"Escape"), NamedKey(0x04, L"A", L"Letter A"),
                       NamedKey(0xE1, L"Shift", L"Left Shift"),
                       NamedKey(0xE5, L"Shift", L"Right Shift")};
        // Four mapped keys also cap a frame. A PushFrame map of five entries is refused even
        // though it is well within the bus's cap.
        layout.light_map = {{0x29, 0}, {0x04, 1}, {0xE1, 2}, {0xE5, 3}};
        // Makes mode 1 the active light, which GetLight then reports along with its four features.
        AddLightRows(database, layout.light_modes);
        database.SetActiveLight(1, 1);

        // Bus name, object path and interface all come from the software name, as ScriptNamesTest
        // checks. Start reports a failure through error, which the assertion prints.
        service_ = std::make_unique<ScriptService>(host_, follower_, ScriptNames::For(L"Tessarin"));
        std::string error;
        ASSERT_TRUE(service_->Start(error)) << error;
        ASSERT_TRUE(client_.Connect(error)) << error;
    }
    // The service is destroyed first, while the database it reads through the host is still open.
    void TearDown() override {
        service_.reset();
        DeviceDatabase::Instance().CloseForDevice();
    }

    // Every call targets the service's own name, path and interface. The 3000 ms timeout makes a
    // reply that never comes a failure instead of a hang.
    BusClient::Result Call(const std::string& method, std::vector<BusValue> arguments = {}) {
        return client_.Call("org.tessarin.Tessarin", "/org/tessarin/Tessarin",
                            "org.tessarin.Tessarin", method, arguments, 3000);
    }
    // Builds the a{su} dictionary that SetKeyColours and PushFrame take. It maps a key name, label
    // or 0x code to a 0xRRGGBB colour and keeps the order given.
    static BusValue Colours(std::vector<std::pair<std::string, uint32_t>> pairs) {
        std::vector<BusValue> entries;
        for (const auto& [key, rgb] : pairs)
            entries.push_back(BusValue::Entry(BusValue::String(key), BusValue::UInt(rgb)));
        return BusValue::Array("{su}", entries);
    }

    PrivateSessionBus bus_;
    TempFolder folder_;
    FakeScriptHost host_;
    // Shares the database with the service, so bindings set here or over the bus are what the
    // follower and ListProfiles see.
    ProfileApplications applications_{DeviceDatabase::Instance()};
    // The follower gets the current profile from the host. Its follow action records "follow N",
    // makes N current and tells the service, the same sequence the focus tests trace.
    ProfileFollower follower_{applications_,
                              {[this] { return host_.profiles.CurrentProfile(); },
                               [this](int profile) {
                                   // What the key page's follow does: the profile becomes
                                   // current and the pages (and the service) hear it.
                                   host_.actions.FollowProfile(profile);
                                   host_.profiles.SelectProfile(profile);
                                   // service_ is declared after follower_, but this lambda only
                                   // runs once SetUp has created the service.
                                   service_->OnPageEvent(PageEvent::ProfileChanged);
                                   return true;
                               }}};
    std::unique_ptr<ScriptService> service_;
    BusClient client_;
};

// Reads only: each returns what the host and database hold, and none of them asks a page to act.
TEST_F(ScriptServiceTest, ReadsTheKeyboardProfilesLightAndKeys) {
    BusClient::Result result = Call("GetKeyboard");
    ASSERT_TRUE(result.ok) << result.errorMessage;
    EXPECT_EQ(result.values[0].Find("name")->Text(), "QL-300");
    EXPECT_EQ(result.values[0].Find("type")->Integer(), 301);
    EXPECT_EQ(result.values[0].Find("firmware")->Text(), "1.05");
    EXPECT_TRUE(result.values[0].Find("connected")->Truth());

    // Binding applications to profile 2 first makes its fourth item list them in the order given.
    ASSERT_TRUE(applications_.Set(2, {L"firefox", L"Game.exe"}));
    result = Call("ListProfiles");
    ASSERT_TRUE(result.ok);
    // Three default profiles. Each entry holds id, name, whether it is current, and its
    // applications.
    ASSERT_EQ(result.values[0].Items().size(), 3u);
    const BusValue& second = result.values[0].Items()[1];
    EXPECT_EQ(second.Items()[0].Integer(), 2);
    EXPECT_EQ(second.Items()[1].Text(), "Profile 2");
    // Profile 2 is not current, while the first entry, profile 1, is (checked below).
    EXPECT_FALSE(second.Items()[2].Truth());
    EXPECT_EQ(second.Items()[3].Items().at(1).Text(), "Game.exe");
    EXPECT_TRUE(result.values[0].Items()[0].Items()[2].Truth());

    result = Call("GetActiveProfile");
    ASSERT_TRUE(result.ok);
    // The answer carries both the current id and its name.
    EXPECT_EQ(result.values[0].Integer(), 1);
    EXPECT_EQ(result.values[1].Text(), "Profile 1");

    result = Call("GetLight");
    ASSERT_TRUE(result.ok);
    const BusValue& light = result.values[0];
    EXPECT_EQ(light.Find("mode")->Integer(), 1);
    EXPECT_EQ(light.Find("brightness")->Integer(), 5);
    EXPECT_EQ(light.Find("speed_max")->Integer(), 4);
    EXPECT_EQ(light.Find("colour")->Integer(), 0xFF8000);  // 0xRRGGBB for scripts
    EXPECT_EQ(light.Find("direction")->Text(), "left");
    // Mode 1 was given four features in SetUp, so four come back.
    EXPECT_EQ(light.Find("features")->Items().size(), 4u);

    result = Call("ListLightModes");
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.values[0].Items().size(), 4u);
    // The third mode is 24, and its feature list starts with brightness.
    EXPECT_EQ(result.values[0].Items()[2].Items()[0].Integer(), 24);
    EXPECT_EQ(result.values[0].Items()[2].Items()[2].Items()[0].Text(), "brightness");

    result = Call("ListKeys");
    ASSERT_TRUE(result.ok);
    // The second key, label "A", sits at light position 1 according to light_map.
    EXPECT_EQ(result.values[0].Items()[1].Items()[1].Text(), "A");
    EXPECT_EQ(result.values[0].Items()[1].Items()[3].Integer(), 1);
    // Reading leaves the recorder empty.
    EXPECT_TRUE(host_.actions.done.empty());
}

TEST_F(ScriptServiceTest, ChangesReachThePagesActions) {
    // Every row: method, arguments, what the page was asked to do.
    const std::tuple<std::string, std::vector<BusValue>, std::string> kCases[] = {
        {"SetActiveProfile", {BusValue::Int(2)}, "select 2"},
        {"SetActiveProfileByName", {BusValue::String("Profile 3")}, "select 3"},
        {"SetLightMode", {BusValue::Int(24)}, "mode 24"},
        {"SetBrightness", {BusValue::Int(3)}, "brightness 3"},
        {"SetSpeed", {BusValue::Int(4)}, "speed 4"},
        {"SetDirection", {BusValue::String("right")}, "direction 1"},
        {"SetColour", {BusValue::UInt(0x112233)}, "colour 332211"},  // stored as 0x00BBGGRR
        {"SetKeyColours",
         {Colours({{"esc", 0xFF0000}, {"0xE5", 0x0000FF}, {"Letter A", 0x00FF00}})},
         "keys 29=0000FF E5=FF0000 04=00FF00"},
        {"ExportProfile", {BusValue::Int(0), BusValue::String(folder_ / "p.xml")}, "export 1"},
        {"ImportProfile", {BusValue::String(folder_ / "p.xml")}, "import"},
    };
    // Clearing before each row makes each row expect exactly one action. For example, 0x112233
    // reaches the page byte-swapped as 332211. "right" reaches it as direction 1. "esc", "0xE5"
    // and "Letter A" reach it as codes 29, E5 and 04, in the order given. Export with profile 0
    // reaches the page as "export 1".
    for (const auto& [method, arguments, action] : kCases) {
        host_.actions.done.clear();
        const BusClient::Result result = Call(method, arguments);
        EXPECT_TRUE(result.ok) << method << ": " << result.errorMessage;
        EXPECT_EQ(host_.actions.done, std::vector<std::string>{action}) << method;
    }
    // Selecting by name returns the id that was selected.
    EXPECT_EQ(
        Call("SetActiveProfileByName", {BusValue::String("Profile 2")}).values.at(0).Integer(), 2);
}

// Oversized arguments are refused on the bus thread: they never reach the window, nothing is
// stored, and the answer does not wait for the UI.
TEST_F(ScriptServiceTest, ArgumentsOverTheirCapsAreRefusedBeforeAnyWork) {
    std::vector<std::string> manyApps;
    // 40000 ids is far past any application cap.
    for (int i = 0; i < 40000; ++i) manyApps.push_back("app" + std::to_string(i));
    std::vector<std::pair<std::string, uint32_t>> hugeFrame;
    // 100000 entries with names "0x0" to "0x255" go past the map cap for both PushFrame and
    // SetKeyColours.
    for (int i = 0; i < 100000; ++i) hugeFrame.emplace_back("0x" + std::to_string(i % 256), 1u);
    // 5000 bytes is over the 4096-byte text cap. 300 characters is over the 255-character
    // application id cap.
    const std::string longText(5000, 'x');
    const std::string longId(300, 'x');
    // Every row: method, arguments.
    const std::pair<std::string, std::vector<BusValue>> kCases[] = {
        {"SetProfileApplications", {BusValue::Int(1), BusValue::Strings(manyApps)}},
        {"SetProfileApplications",
         {BusValue::Int(1), BusValue::Strings(std::vector<std::string>(65, "steam"))}},
        {"SetProfileApplications", {BusValue::Int(1), BusValue::Strings({longId})}},
        {"FocusChanged", {BusValue::String(longId)}},
        {"PushFrame", {Colours(hugeFrame)}},
        {"SetKeyColours", {Colours(hugeFrame)}},
        {"SetActiveProfileByName", {BusValue::String(longText)}},
        {"ImportProfile", {BusValue::String("/" + longText)}},
    };
    for (const auto& [method, arguments] : kCases) {
        // Resetting the count per row means a nonzero count after a call would show that its check
        // ran only after work had been posted.
        host_.posted = 0;
        const BusClient::Result result = Call(method, arguments);
        EXPECT_EQ(result.errorName, "org.tessarin.Tessarin.Error.InvalidArgument") << method;
        EXPECT_EQ(host_.posted, 0) << method << ": refused before the UI thread";
    }
    EXPECT_TRUE(host_.frames.empty());
    EXPECT_TRUE(host_.actions.done.empty());
    // A separate object reads the database directly, so nothing from the refused bindings can hide
    // in memory.
    ProfileApplications stored(DeviceDatabase::Instance());
    EXPECT_TRUE(stored.Of(1).empty()) << "nothing stored";

    // A map within the bus's cap but longer than this keyboard's keys: refused on the UI thread
    // before any key is looked up.
    EXPECT_EQ(
        Call("PushFrame", {Colours(std::vector<std::pair<std::string, uint32_t>>(5, {"esc", 1u}))})
            .errorName,
        "org.tessarin.Tessarin.Error.InvalidArgument");
    EXPECT_TRUE(host_.frames.empty());
}

// Runs without the bus. The stub reply only supplies a sender, which is enough for the per-sender
// count.
TEST(CallsInFlightTest, EachClientMayHaveSoManyCallsWaiting) {
    struct Reply : BusReply {
        explicit Reply(std::string sender) : sender_(std::move(sender)) {}
        void Return(std::vector<BusValue>) override {}
        void Fail(const std::string&, const std::string&) override {}
        const std::string& Sender() const override { return sender_; }
        std::string sender_;
    };
    script::CallsInFlight inFlight;
    std::vector<std::shared_ptr<BusReply>> waiting;
    // Fills the quota of sender ":1.5".
    for (int i = 0; i < script::kMaxCallsInFlight; ++i)
        waiting.push_back(inFlight.Admit(std::make_shared<Reply>(":1.5")));
    // One more from the same sender is not admitted: null comes back.
    EXPECT_EQ(inFlight.Admit(std::make_shared<Reply>(":1.5")), nullptr) << "one too many";
    // A different sender has its own quota.
    EXPECT_NE(inFlight.Admit(std::make_shared<Reply>(":1.6")), nullptr) << "others are served";
    waiting[0]->Return({});
    // Answering frees the slot once. A second answer to the same reply frees nothing more, even
    // though the reply is still held in the vector.
    waiting[0]->Fail("x", "answered twice counts once");
    // Dropping an admitted reply without answering also frees its slot.
    waiting.pop_back();  // dropped unanswered
    // One freed by answering plus one freed by dropping leaves kMaxCallsInFlight - 2.
    EXPECT_EQ(inFlight.Waiting(":1.5"), script::kMaxCallsInFlight - 2);
    EXPECT_NE(inFlight.Admit(std::make_shared<Reply>(":1.5")), nullptr);
}

// An existing file may be replaced only when it holds an earlier export. A plain file and a
// symbolic link to it are both refused. A path that does not exist yet is written.
TEST_F(ScriptServiceTest, AnExportReplacesNothingButAnEarlierExport) {
    const std::string bashrc = folder_ / "bashrc";
    std::ofstream(bashrc) << "export PATH=$PATH\n";
    const std::string link = folder_ / "planted.xml";
    ASSERT_EQ(::symlink(bashrc.c_str(), link.c_str()), 0);
    const std::string earlier = folder_ / "earlier.xml";
    // An XML declaration followed by a profile element is what makes this file count as an earlier
    // export.
    std::ofstream(earlier)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<profile name=\"Old\"/>\n";
    // Every row: the file named, the error kind (empty: exported).
    const std::pair<std::string, std::string> kCases[] = {
        {bashrc, "InvalidArgument"},
        {link, "InvalidArgument"},
        {earlier, ""},
        {folder_ / "new.xml", ""},
    };
    for (const auto& [path, kind] : kCases) {
        host_.actions.done.clear();
        const BusClient::Result result =
            Call("ExportProfile", {BusValue::Int(1), BusValue::String(path)});
        EXPECT_EQ(result.errorName, kind.empty() ? "" : "org.tessarin.Tessarin.Error." + kind)
            << path;
        // A refused path never reaches the page. An accepted path reaches it exactly once.
        EXPECT_EQ(host_.actions.done.size(), kind.empty() ? 1u : 0u) << path;
    }
}

// Each row must fail with its own error kind, and its message must quote the value at fault.
// Examples: "up" is a known direction, but mode 1 only offers left-right, so it is NotSupported.
// 0x1000000 is one past 0xFFFFFF. "B" is no key of this layout, so PushFrame quotes it.
TEST_F(ScriptServiceTest, BadArgumentsAreRefusedAndChangeNothing) {
    // Every row: method, arguments, error kind, a word the message must hold.
    const std::tuple<std::string, std::vector<BusValue>, std::string, std::string> kCases[] = {
        {"SetActiveProfile", {BusValue::Int(99)}, "NotFound", "99"},
        {"SetActiveProfile", {BusValue::Int(-1)}, "InvalidArgument", "above 0"},
        {"SetActiveProfileByName", {BusValue::String("Nope")}, "NotFound", "Nope"},
        {"SetLightMode", {BusValue::Int(7)}, "InvalidArgument", "1 2 24 25"},
        {"SetBrightness", {BusValue::Int(0)}, "InvalidArgument", "1 to 5"},
        {"SetBrightness", {BusValue::Int(6)}, "InvalidArgument", "1 to 5"},
        {"SetSpeed", {BusValue::Int(5)}, "InvalidArgument", "1 to 4"},
        {"SetDirection", {BusValue::String("sideways")}, "InvalidArgument", "left, right"},
        {"SetDirection", {BusValue::String("up")}, "NotSupported", "up"},
        {"SetColour", {BusValue::UInt(0x1000000)}, "InvalidArgument", "0xRRGGBB"},
        {"SetKeyColours", {Colours({{"A", 0xFF0000}, {"Nokey", 1}})}, "InvalidArgument", "Nokey"},
        {"SetKeyColours", {Colours({{"Shift", 0xFF0000}})}, "InvalidArgument", "0xE1"},
        {"SetKeyColours", {Colours({{"0x99", 0xFF0000}})}, "InvalidArgument", "0x99"},
        {"SetKeyColours", {Colours({{"A", 0x1000000}})}, "InvalidArgument", "0xRRGGBB"},
        {"PushFrame", {Colours({{"A", 0xFF}, {"B", 0xFF}})}, "InvalidArgument", "'B'"},
        {"ExportProfile", {BusValue::Int(7), BusValue::String("/tmp/x.xml")}, "NotFound", "7"},
        {"ExportProfile",
         {BusValue::Int(1), BusValue::String("relative.xml")},
         "InvalidArgument",
         "full path"},
        {"ImportProfile", {BusValue::String("")}, "InvalidArgument", "full path"},
        {"SetProfileApplications",
         {BusValue::Int(1), BusValue::Strings({"ok", "semi;colon"})},
         "InvalidArgument",
         "semi;colon"},
        {"SetProfileApplications", {BusValue::Int(8), BusValue::Strings({"x"})}, "NotFound", "8"},
    };
    // Flattens every profile row, with its id, application and status, into one string. Comparing
    // the strings afterwards shows that no refusal touched the table.
    const std::string before = [] {
        std::vector<ProfileData> rows;
        DeviceDatabase::Instance().LoadProfiles(rows);
        std::string text;
        for (const ProfileData& row : rows)
            text += std::to_string(row.profile) + ToUtf8(row.app) + std::to_string(row.status);
        return text;
    }();
    for (const auto& [method, arguments, kind, word] : kCases) {
        const BusClient::Result result = Call(method, arguments);
        EXPECT_FALSE(result.ok) << method;
        EXPECT_EQ(result.errorName, "org.tessarin.Tessarin.Error." + kind) << method;
        EXPECT_NE(result.errorMessage.find(word), std::string::npos)
            << method << ": " << result.errorMessage;
    }
    // Wrong types never reach the program.
    EXPECT_EQ(Call("SetBrightness", {BusValue::String("3")}).errorName,
              "org.freedesktop.DBus.Error.InvalidArgs");
    // None of the refused calls reached a page or sent a frame.
    EXPECT_TRUE(host_.actions.done.empty());
    EXPECT_TRUE(host_.frames.empty());
    std::vector<ProfileData> rows;
    DeviceDatabase::Instance().LoadProfiles(rows);
    std::string after;
    for (const ProfileData& row : rows)
        after += std::to_string(row.profile) + ToUtf8(row.app) + std::to_string(row.status);
    EXPECT_EQ(after, before);

    // A mode without a control refuses its value (mode 25 follows the music).
    DeviceDatabase::Instance().SetActiveLight(1, 25);
    // Mode 25 has no brightness, speed or colour control, so valid values for them are still
    // refused as NotSupported.
    for (const char* method : {"SetBrightness", "SetSpeed"})
        EXPECT_EQ(Call(method, {BusValue::Int(1)}).errorName,
                  "org.tessarin.Tessarin.Error.NotSupported")
            << method;
    EXPECT_EQ(Call("SetColour", {BusValue::UInt(1)}).errorName,
              "org.tessarin.Tessarin.Error.NotSupported");
    // The files a page could not use.
    host_.actions.exportWorks = host_.actions.importWorks = false;
    // The recorder now reports failure. A full path that passes the checks therefore ends as
    // Failed rather than InvalidArgument.
    EXPECT_EQ(Call("ExportProfile", {BusValue::Int(1), BusValue::String("/x/y.xml")}).errorName,
              "org.tessarin.Tessarin.Error.Failed");
    EXPECT_EQ(Call("ImportProfile", {BusValue::String("/x/y.xml")}).errorName,
              "org.tessarin.Tessarin.Error.Failed");
}

// A refusal quotes what the script sent, shortened: a megabyte of name must not come back as a
// megabyte of message, nor a multi-byte character be cut in two (the bus drops invalid UTF-8).
TEST_F(ScriptServiceTest, RefusalsQuoteLongArgumentsShortened) {
    // Long, yet within the bus's caps (4096 bytes; application ids 255 characters).
    std::string name;
    while (name.size() < 4000) name += "Gam\xC3\xA9";  // "Gamé", é being two bytes
    // Each "Gamé" is five bytes, so the loop stops at exactly 4000 bytes. That is long, yet under
    // the 4096-byte cap.
    const std::string path = "/" + name;
    // 200 bytes is forty whole "Gamé" units, so no character is split. The trailing ";" makes a
    // 201-byte id that the length cap admits but the id check refuses.
    const std::string badId = name.substr(0, 200) + ";";
    // Every row: method, arguments, error kind.
    const std::tuple<std::string, std::vector<BusValue>, std::string> kCases[] = {
        {"SetActiveProfileByName", {BusValue::String(name)}, "NotFound"},
        {"SetKeyColours", {Colours({{name, 0xFF0000}})}, "InvalidArgument"},
        {"PushFrame", {Colours({{name, 0xFF0000}})}, "InvalidArgument"},
        {"FocusChanged", {BusValue::String(badId)}, "InvalidArgument"},
        {"SetProfileApplications",
         {BusValue::Int(1), BusValue::Strings({badId})},
         "InvalidArgument"},
        {"ImportProfile", {BusValue::String(path)}, "Failed"},
        {"ExportProfile", {BusValue::Int(1), BusValue::String(path)}, "Failed"},
    };
    // Failing pages let import and export reach Failed, which also quotes the path.
    host_.actions.exportWorks = host_.actions.importWorks = false;
    for (const auto& [method, arguments, kind] : kCases) {
        const BusClient::Result result = Call(method, arguments);
        EXPECT_EQ(result.errorName, "org.tessarin.Tessarin.Error." + kind) << method;
        // The quote is shortened, so the whole message stays under 600 bytes.
        EXPECT_LT(result.errorMessage.size(), 600u) << method;
        // An intact "Gamé" and the ellipsis show that the cut fell between characters and that it
        // is marked.
        EXPECT_NE(result.errorMessage.find("Gam\xC3\xA9"), std::string::npos) << method;
        EXPECT_NE(result.errorMessage.find("\xE2\x80\xA6"), std::string::npos)  // "…"
            << method << ": " << result.errorMessage.substr(0, 100);
    }
}

// A change that needs the keyboard is held until the first OnConnection, then answered from what
// that search found. Calls that need no keyboard are answered meanwhile.
TEST_F(ScriptServiceTest, CallsThatNeedTheKeyboardWaitForTheFirstSearchForIt) {
    // A script started together with the program calls while the keyboard is still being
    // opened: the answer is what the search finds, not "no keyboard" before it was looked for.
    for (const bool found : {true, false}) {
        SCOPED_TRACE(found ? "found" : "not found");
        // A service that has just started, as at the program's start.
        service_.reset();
        // A fresh service has not been told of any search yet. Without it, the first pass's
        // OnConnection would make the second pass answer at once.
        service_ = std::make_unique<ScriptService>(host_, follower_, ScriptNames::For(L"Tessarin"));
        std::string error;
        ASSERT_TRUE(service_->Start(error)) << error;
        // A disconnected status before any search makes the call wait instead of failing.
        host_.keyboard.connected = false;
        host_.actions.done.clear();
        host_.posted = 0;
        BusClient::Result answer;
        std::atomic<bool> answered = false;  // `answer` is read only after the caller is joined
        // The call blocks until answered, so it runs on its own thread while this thread drives
        // the search.
        std::thread caller([&] {
            answer = Call("SetActiveProfile", {BusValue::Int(2)});
            answered = true;
        });
        // Polls up to 300 × 10 ms, about three seconds, for the service to post work for the
        // waiting call.
        for (int i = 0; i < 300 && host_.posted == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Calls are handled in turn: once this one is answered, the first one has been seen.
        EXPECT_TRUE(Call("GetLight").ok) << "calls that need no keyboard are answered at once";
        EXPECT_FALSE(answered) << "no answer before the search";
        EXPECT_TRUE(host_.actions.done.empty());

        // The status is set before OnConnection so the held call is decided by what the search
        // found.
        host_.keyboard.connected = found;
        service_->OnConnection(found);
        // Joining comes before reading answer, which the atomic flag alone does not guard.
        caller.join();
        if (found) {
            EXPECT_TRUE(answer.ok) << answer.errorMessage;
            EXPECT_EQ(host_.actions.done, std::vector<std::string>{"select 2"});
        } else {
            EXPECT_EQ(answer.errorName, "org.tessarin.Tessarin.Error.NoKeyboard");
            EXPECT_TRUE(host_.actions.done.empty());
        }
        // After the first search the answer comes at once, whatever it found.
        host_.keyboard.connected = false;
        // After the first search, a missing keyboard fails the call at once instead of holding it.
        EXPECT_EQ(Call("SetActiveProfile", {BusValue::Int(3)}).errorName,
                  "org.tessarin.Tessarin.Error.NoKeyboard");
    }
}

TEST_F(ScriptServiceTest, StatesThatRefuseChanges) {
    service_->OnConnection(false);  // the window has looked and found none
    // Both the search result and the host status say there is no keyboard.
    host_.keyboard.connected = false;
    for (const auto& [method, argument] :
         std::vector<std::pair<std::string, BusValue>>{{"SetActiveProfile", BusValue::Int(2)},
                                                       {"SetBrightness", BusValue::Int(2)},
                                                       {"PushFrame", Colours({{"A", 1}})}}) {
        EXPECT_EQ(Call(method, {argument}).errorName, "org.tessarin.Tessarin.Error.NoKeyboard")
            << method;
    }
    EXPECT_TRUE(Call("ListProfiles").ok);  // reading still works
    host_.keyboard.connected = true;

    // An open dialog makes changes Busy, while reads still answer.
    host_.dialogOpen = true;
    EXPECT_EQ(Call("SetActiveProfile", {BusValue::Int(2)}).errorName,
              "org.tessarin.Tessarin.Error.Busy");
    EXPECT_TRUE(Call("GetLight").ok);
    host_.dialogOpen = false;

    // While the lights follow the music, a script's frame is Busy.
    host_.liveSource = Tessarin::LiveSource::Music;
    EXPECT_EQ(Call("PushFrame", {Colours({{"A", 1}})}).errorName,
              "org.tessarin.Tessarin.Error.Busy");
    host_.liveSource = Tessarin::LiveSource::None;
    EXPECT_TRUE(host_.actions.done.empty());

    // Keys are named by label. The frame keeps the order given, so A comes first.
    ASSERT_TRUE(Call("PushFrame", {Colours({{"A", 0x0000FF}, {"Esc", 0xFF0000}})}).ok);
    ASSERT_EQ(host_.frames.size(), 1u);
    EXPECT_EQ(host_.frames[0][0].key_code, 0x04);
    // 0x0000FF from the script arrives as 0xFF0000, the same byte swap as SetColour.
    EXPECT_EQ(host_.frames[0][0].colour, 0xFF0000u);  // blue, stored as 0x00BBGGRR
    ASSERT_TRUE(Call("EndFrames").ok);
    EXPECT_EQ(host_.endedFrames, 1);
}

// Page events and connection changes become signals. These are emitted in the order the events
// come, and a macros change sends none.
TEST_F(ScriptServiceTest, SignalsTellWhatChanged) {
    client_.Subscribe("org.tessarin.Tessarin", "/org/tessarin/Tessarin", "org.tessarin.Tessarin");
    ASSERT_TRUE(Call("GetKeyboard").ok);  // the subscription is in place
    // Making profile 2 current first means ProfileChanged carries 2 and "Profile 2".
    host_.profiles.SelectProfile(2);
    service_->OnPageEvent(PageEvent::ProfileChanged);
    service_->OnPageEvent(PageEvent::LightChanged);
    service_->OnPageEvent(PageEvent::MacrosChanged);  // not a signal
    // The host status still names QL-300, so the connection signal says "off QL-300".
    service_->OnConnection(false);
    std::vector<std::string> seen;
    // The callback stops after the third signal, or after three seconds if fewer arrive.
    client_.WaitForSignals(
        [&](const std::string& name, const std::vector<BusValue>& values) {
            std::string text = name;
            if (name == "ProfileChanged")
                text += " " + std::to_string(values[0].Integer()) + " " + values[1].Text();
            if (name == "LightChanged")
                text += " mode " + std::to_string(values[0].Find("mode")->Integer());
            if (name == "ConnectionChanged")
                text += std::string(values[0].Truth() ? " on " : " off ") + values[1].Text();
            seen.push_back(text);
            return seen.size() < 3;
        },
        3000);
    EXPECT_EQ(seen, (std::vector<std::string>{"ProfileChanged 2 Profile 2", "LightChanged mode 1",
                                              "ConnectionChanged off QL-300"}));
}

// Lists every catalogued keyboard. SelectKeyboard accepts any of a keyboard's names, regardless of
// letter case, and waits only when the window must switch.
TEST_F(ScriptServiceTest, KeyboardsAreListedAndAnotherConnectedOneIsChosenByAnyOfItsNames) {
    BusClient::Result result = Call("ListKeyboards");
    ASSERT_TRUE(result.ok) << result.errorMessage;
    ASSERT_EQ(result.values[0].Items().size(), 3u);
    // The second entry is the connected keyboard not in use: name, type, then two flags that are
    // true and false.
    const BusValue& compact = result.values[0].Items()[1];
    EXPECT_EQ(compact.Items()[0].Text(), "Quenla QL-65");
    EXPECT_EQ(compact.Items()[1].Integer(), 302);
    EXPECT_TRUE(compact.Items()[2].Truth());
    EXPECT_FALSE(compact.Items()[3].Truth());

    // Every row: what the script names, the error (empty: answered at once with the name).
    const std::pair<std::string, std::string> kRefusedOrAtOnce[] = {
        {"QL-300", ""},           // configured already: nothing to wait for
        {"quenla ql-300", ""},    // letter case aside
        {"QL-99", "NoKeyboard"},  // catalogued, not connected
        {"QL-7", "NotFound"},     // not catalogued
        {std::string(300, 'Q'), "NotFound"},
    };
    // The keyboard in use, one that is missing, one that is unknown, and an overlong name are each
    // answered without asking the window.
    for (const auto& [text, error] : kRefusedOrAtOnce) {
        result = Call("SelectKeyboard", {BusValue::String(text)});
        if (error.empty()) {
            ASSERT_TRUE(result.ok) << text << ": " << result.errorMessage;
            EXPECT_EQ(result.values[0].Text(), "Quenla QL-300") << text;
        } else {
            EXPECT_EQ(result.errorName, "org.tessarin.Tessarin.Error." + error) << text;
        }
    }
    EXPECT_TRUE(host_.selections.empty()) << "none of them asked the window to switch";

    // Another connected keyboard: the answer waits until the window has switched to it.
    for (const bool switched : {true, false}) {
        BusClient::Result answer;
        std::atomic<bool> answered = false;  // `answer` is read only after the caller is joined
        // "302" names the keyboard by its type number.
        std::thread caller([&] {
            answer = Call("SelectKeyboard", {BusValue::String("302")});
            answered = true;
        });
        // Polls up to three seconds until the bus thread has stored the request. Only then is
        // selections read here.
        for (int i = 0; i < 300 && host_.selectionCount == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(host_.selectionCount, 1u);
        EXPECT_EQ(host_.selections[0].first, 302);
        EXPECT_FALSE(answered) << "no answer yet";
        // Completing the stored callback is what releases the held reply.
        host_.selections[0].second(switched);
        caller.join();
        // Emptied so the next pass waits for its own new request.
        host_.selections.clear();
        host_.selectionCount = 0;
        // A failed switch is reported as NoKeyboard.
        if (switched) {
            ASSERT_TRUE(answer.ok) << answer.errorMessage;
            EXPECT_EQ(answer.values[0].Text(), "Quenla QL-65");
        } else {
            EXPECT_EQ(answer.errorName, "org.tessarin.Tessarin.Error.NoKeyboard")
                << "unplugged before the switch";
        }
    }
}

TEST_F(ScriptServiceTest, AnotherKeyboardIsSignalledAndItsHandChosenProfileIsItsCurrentOne) {
    client_.Subscribe("org.tessarin.Tessarin", "/org/tessarin/Tessarin", "org.tessarin.Tessarin");
    ASSERT_TRUE(Call("GetKeyboard").ok);  // the subscription is in place
    // The window now reports the second keyboard. The event must announce its name and type,
    // followed by profile and light signals.
    host_.keyboard = {true, L"Quenla QL-65", 302, L"1.00"};
    service_->OnPageEvent(PageEvent::KeyboardChanged);
    std::vector<std::string> seen;
    client_.WaitForSignals(
        [&](const std::string& name, const std::vector<BusValue>& values) {
            seen.push_back(name == "KeyboardChanged" ? name + " " + values[0].Text() + " " +
                                                           std::to_string(values[1].Integer())
                                                     : name);
            return seen.size() < 3;
        },
        3000);
    EXPECT_EQ(seen, (std::vector<std::string>{"KeyboardChanged Quenla QL-65 302", "ProfilesChanged",
                                              "LightChanged"}));

    // The focused application keeps its profile on the new keyboard; the profile chosen by
    // hand there is the one it had.
    ASSERT_TRUE(applications_.Set(2, {L"game.exe"}));
    follower_.FocusChanged({L"game.exe"}, false);
    EXPECT_EQ(host_.profiles.CurrentProfile(), 2);
    // Stands in for the current profile stored for the newly chosen keyboard.
    host_.profiles.SelectProfile(3);  // the new keyboard's database had profile 3 current
    // KeyboardChanged takes the now current profile 3 as the hand-chosen one.
    follower_.KeyboardChanged();
    EXPECT_EQ(follower_.HandChosen(), 3);
    host_.actions.done.clear();
    // Retry follows the still focused game.exe back to 2.
    follower_.Retry();
    EXPECT_EQ(host_.actions.done, std::vector<std::string>{"follow 2"});
    // xterm is bound to nothing, so the hand-chosen 3 returns.
    follower_.FocusChanged({L"xterm"}, false);
    EXPECT_EQ(host_.actions.done.back(), "follow 3");
}

TEST_F(ScriptServiceTest, FocusedApplicationsBringTheirProfilesAndTheHandChosenOneReturns) {
    // Binding over the bus stores the ids and notifies the page once, recorded as "applications".
    ASSERT_TRUE(Call("SetProfileApplications",
                     {BusValue::Int(2), BusValue::Strings({"firefox", "Game.exe"})})
                    .ok);
    EXPECT_EQ(applications_.Of(2).size(), 2u);
    EXPECT_EQ(host_.actions.done, std::vector<std::string>{"applications"});
    host_.actions.done.clear();

    auto follow = [&](const std::string& id) {
        ASSERT_TRUE(Call("FocusChanged", {BusValue::String(id)}).ok) << id;
    };
    // Matching ignores letter case, so "GAME.EXE" finds "Game.exe" on profile 2.
    follow("GAME.EXE");
    EXPECT_EQ(host_.actions.done, std::vector<std::string>{"follow 2"});
    follow("xterm");  // nothing bound: the hand-chosen profile 1 comes back
    EXPECT_EQ(host_.actions.done.back(), "follow 1");
    EXPECT_EQ(follower_.HandChosen(), 1);

    // Unbinding the focused application brings the hand-chosen profile back at once.
    host_.profiles.SelectProfile(1);
    service_->OnPageEvent(PageEvent::ProfileChanged);  // a choice by hand
    follow("firefox");
    EXPECT_EQ(host_.profiles.CurrentProfile(), 2);
    host_.actions.done.clear();
    // The focused firefox loses its binding, so the hand-chosen 1 follows straight after the
    // "applications" action.
    ASSERT_TRUE(Call("SetProfileApplications", {BusValue::Int(2), BusValue::Strings({})}).ok);
    EXPECT_EQ(host_.actions.done, (std::vector<std::string>{"applications", "follow 1"}));

    // The same id check as SetProfileApplications refuses a semicolon.
    EXPECT_EQ(Call("FocusChanged", {BusValue::String("bad;id")}).errorName,
              "org.tessarin.Tessarin.Error.InvalidArgument");

    // While the program's own window has the focus, profiles chosen there stay.
    ASSERT_TRUE(applications_.Set(3, {L"game.exe"}));
    // Profile 2 lost its bindings above, so game.exe now brings 3.
    follow("game.exe");
    EXPECT_EQ(host_.profiles.CurrentProfile(), 3);
    host_.actions.done.clear();
    // With the program's own window focused, a hand choice and a rename there cause no follow.
    follow("Tessarin");
    host_.profiles.SelectProfile(1);  // by hand, in the window
    service_->OnPageEvent(PageEvent::ProfileChanged);
    service_->OnPageEvent(PageEvent::ProfilesChanged);  // a rename there
    EXPECT_TRUE(host_.actions.done.empty());
    // Focus leaving the window for a bound application brings its profile again.
    follow("GAME.exe");
    EXPECT_EQ(host_.actions.done, std::vector<std::string>{"follow 3"});
}

// Bus and interface names are "org." plus the name lowercased without spaces, then the name with
// its spaces removed. The path uses slashes instead of dots.
TEST(ScriptNamesTest, NamesFollowTheSoftwareName) {
    const ScriptNames names = ScriptNames::For(L"Tessarin");
    EXPECT_EQ(names.bus, "org.tessarin.Tessarin");
    EXPECT_EQ(names.path, "/org/tessarin/Tessarin");
    EXPECT_EQ(names.interface, "org.tessarin.Tessarin");
    EXPECT_EQ(names.Error("Busy"), "org.tessarin.Tessarin.Error.Busy");
    // "Key Pro 2" yields org.keypro2.KeyPro2.
    EXPECT_EQ(ScriptNames::For(L"Key Pro 2").bus, "org.keypro2.KeyPro2");
    // A leading digit gets an underscore in both the lowercase and the joined parts: "3D Keys"
    // gives /org/_3dkeys/_3DKeys.
    EXPECT_EQ(ScriptNames::For(L"3D Keys").path, "/org/_3dkeys/_3DKeys");
    // The Cyrillic name yields the fallback org.program.Program.
    EXPECT_EQ(ScriptNames::For(L"Клавиатура").bus, "org.program.Program");
}

}  // namespace
