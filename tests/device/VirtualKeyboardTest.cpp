// The virtual keyboard's checks, its state, its log and state files, and plugging.
#include "device/virtual/VirtualKeyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "DeviceFakes.h"
#include "device/virtual/VirtualKeyboardJson.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace Tessarin {
namespace {

// Report{} zero-fills, so byte 0, the report id, stays 0 and the packet is copied from byte 1
// onward, making the report one byte longer than the packet.
Report ReportOf(const Packet& packet) {
    Report report{};
    std::copy(packet.begin(), packet.end(), report.begin() + 1);
    return report;
}

TEST(VirtualKeyboard, PresentsTheCatalogueIdentity) {
    const std::vector<DeviceMatch> catalogue = {
        {0x1111, 0x0001, 0, L"", 300, 0, L""},
        {0x1A2B, 0x3C4D, 0, L"", 301, 0, L""},
        {0x1A2B, 0x5E6F, 0, L"", 301, 2, L""},
    };
    VirtualKeyboardOptions options;
    // The line with device type 301 and mode 2 supplies pid 0x5E6F; type 301 has no mode-1 line,
    // so that choice fails.
    ASSERT_TRUE(ChooseVirtualIdentity(catalogue, 301, 2, options));
    EXPECT_EQ(options.pid, 0x5E6F);
    EXPECT_FALSE(ChooseVirtualIdentity(catalogue, 301, 1, options));
    options.release = 0x0123;
    // The keyboard shows three interfaces: index 0 takes typing, index 1 takes configuration
    // commands, and every interface reports the release set in the options.
    VirtualKeyboard keyboard(options);
    const auto interfaces = keyboard.Enumerate();
    ASSERT_EQ(interfaces.size(), 3u);
    EXPECT_EQ(interfaces[1].usage_page, 0xFF02);
    EXPECT_EQ(interfaces[1].usage, 2);
    EXPECT_EQ(interfaces[2].interface_number, 3);
    EXPECT_EQ(interfaces[1].release, 0x0123);

    ManualDeviceClock clock;
    auto shared = std::make_shared<VirtualKeyboard>(options);
    // A manager over the same identity reads the connection mode from the matched catalogue line
    // and the firmware version from the release, 0x0123.
    DeviceManager manager(shared, clock);
    for (const auto& line : catalogue) manager.AddMatch(line);
    manager.Refresh();
    manager.SetCurrentType(kPreferredDeviceType);
    EXPECT_EQ(manager.ConnectionMode(), 2);
    EXPECT_TRUE(manager.HasSideInterface());
    int firmware = 0;
    ASSERT_TRUE(manager.FirmwareVersion(firmware));
    EXPECT_EQ(firmware, 0x0123);
}

// Each case goes to the configuration interface and must raise the rejected count by exactly one
// and leave a last log reading that starts with "rejected: ".
TEST(VirtualKeyboard, RejectsMalformedReportsAndCountsThem) {
    DeviceRig rig;
    auto connection = rig.keyboard->Open(rig.keyboard->Enumerate()[1].path);
    ASSERT_TRUE(connection);
    struct Case {
        const char* name;
        Report report;
        size_t length;
    };
    // Each bad report is a valid select-profile report with a single byte changed.
    Report badId = ReportOf(MakeSelectProfile(1));
    badId[0] = 2;
    Report badHeader = ReportOf(MakeSelectProfile(1));
    badHeader[2] = 0x54;
    const Case cases[] = {
        {"report id", badId, 65},
        {"header", badHeader, 65},
        {"unknown command", ReportOf(MakePacket(static_cast<Command>(0x05))), 65},
        {"short report", ReportOf(MakeSelectProfile(1)), 64},
        {"slot out of range", ReportOf(MakeSelectProfile(4)), 65},
        {"SetKey slot", ReportOf(MakeSetKey(7, 4, 1)), 65},
        {"light brightness", ReportOf(MakeSetLight(3, 0, 1, 0, 0)),
         65},  // stored 0 goes out as 0xFF
        {"macro chunk alone", ReportOf(MakePacket(static_cast<Command>(0x01))), 65},
    };
    int rejected = 0;
    for (const Case& c : cases) {
        connection->Write(c.report.data(), c.length);
        const auto state = rig.keyboard->State();
        EXPECT_EQ(state.rejected_reports, ++rejected) << c.name;
        EXPECT_EQ(rig.keyboard->Reports().back().reading.rfind("rejected: ", 0), 0u) << c.name;
    }
    const auto state = rig.keyboard->State();
    // No rejected report changed state: the slot is still 0 although several cases asked for a
    // profile.
    EXPECT_EQ(state.selected_slot, 0);
    EXPECT_FALSE(state.light.received);

    // Writes to the typing interface are not configuration commands.
    auto typing = rig.keyboard->Open(rig.keyboard->Enumerate()[0].path);
    // A well-formed report written to the typing interface is still counted as rejected.
    const Report fine = ReportOf(MakeSelectProfile(1));
    typing->Write(fine.data(), fine.size());
    EXPECT_EQ(rig.keyboard->State().rejected_reports, rejected + 1);
}

TEST(VirtualKeyboard, AssemblesMacrosAndFramesFromTheirChunks) {
    DeviceRig rig;
    auto connection = rig.keyboard->Open(rig.keyboard->Enumerate()[1].path);
    const MacroImage image = BuildShortcutImage(2, 0x2B, 10);
    auto send = [&](const Report& report) { connection->Write(report.data(), report.size()); };
    send(ReportOf(MakeMacroChunk(image, 0)));
    send(ReportOf(MakeMacroChunk(image, 1)));
    EXPECT_TRUE(rig.keyboard->State().macros.empty());  // two chunks are not a macro yet
    // A chunk 0 after chunks 0 and 1 throws the partial macro away and counts it as incomplete;
    // the next three chunks make a whole macro.
    send(ReportOf(MakeMacroChunk(image, 0)));           // a new macro starts over
    send(ReportOf(MakeMacroChunk(image, 1)));
    send(ReportOf(MakeMacroChunk(image, 2)));
    auto state = rig.keyboard->State();
    EXPECT_EQ(state.incomplete_macros, 1);
    ASSERT_EQ(state.macros.count({2, 0x2B}), 1u);
    EXPECT_EQ(state.macros.at({2, 0x2B}).event_count, 4);
    // Giving the key a new function removes the macro stored for that slot and key.
    send(ReportOf(MakeSetKey(2, 0x2B, 0)));  // a new function replaces the macro
    EXPECT_TRUE(rig.keyboard->State().macros.empty());

    LedTable table{};
    PutLed(table, 5, 0x00112233);
    // Chunks 0, 1, 2 then 0 restart once, and 0, 1 then 3 skip chunk 2, giving two incomplete
    // frames and no received frame.
    for (size_t chunk : {0, 1, 2, 0, 1, 3}) send(MakeFrameChunk(Command::LiveFrame0, table, chunk));
    state = rig.keyboard->State();
    EXPECT_EQ(state.incomplete_frames, 2);  // restarted, then skipped a chunk
    EXPECT_FALSE(state.live_frame.received);
    for (size_t chunk = 0; chunk < kFrameChunks; ++chunk)
        send(MakeFrameChunk(Command::LiveFrame0, table, chunk));
    state = rig.keyboard->State();
    ASSERT_TRUE(state.live_frame.received);
    // At three bytes per LED, LED 5 starts at byte 15, which holds 0x33, the colour's low byte.
    EXPECT_EQ(state.live_frame.leds[15], 0x33);
    // Only LiveFrame0 chunks were sent, so the custom frame stays untouched.
    EXPECT_EQ(state.custom_frame.complete_frames, 0);
}

TEST(VirtualKeyboard, WritesALogLinePerReportAndTheStateFile) {
    const TempFolder folder;
    {
        VirtualKeyboardOptions options;
        options.folder = folder.path();
        DeviceRig rig(options);
        rig.commands.SelectProfile(1);
        rig.data.keys.push_back({1, 0, 0x04, 2, 5});
        rig.commands.SetKey(0x04);
        rig.commands.SendMacro({1, 0, 0x3A, 7, 1});

        std::ifstream log(folder / "reports.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        // One select, one SetKey and three macro chunks make five log lines, each a time with six
        // decimals, the report in hex and its reading.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[1], "0.000000 00aa55cc3304010405" + std::string(112, '0') +
                                " SetKey slot 1 key 0x04 value 0x05");
        EXPECT_NE(lines[4].find("MacroChunk 2 (macro slot 1 key 0x3A complete)"),
                  std::string::npos);
        // The rig clock moves only when commands wait, so the third line's time shows SetKey's 50
        // ms wait.
        EXPECT_EQ(lines[2].substr(0, 9), "0.050000 ");  // after the 50 ms of SetKey

        const std::string state = ReadWholeFile(folder / "state.json");
        EXPECT_NE(state.find("\"selected_slot\": 1"), std::string::npos);
        EXPECT_NE(state.find("{\"0x04\": 5}"), std::string::npos);
        EXPECT_NE(state.find("\"events\": [[\"0xE0\", \"0x01\"], [\"0x04\", \"0x01\"]"),
                  std::string::npos);
    }
}

TEST(VirtualKeyboard, StateFileIsValidJson) {
    const TempFolder folder;
    {
        VirtualKeyboardOptions options;
        options.folder = folder.path();
        // Quotes, a backslash and a percent sign must come out escaped for the file to parse.
        options.model = "Quenla \"QL-65\" \\ 65 %";  // a name a JSON writer must escape
        options.device_type = 302;
        DeviceRig rig(options);
        rig.data.lights[24] = {24, 2, 2, 0, 0};
        rig.data.keyColours = {{4, 0x123456}};
        rig.session.ledPositions = {{4, 1}};
        rig.commands.SendMacro({1, 0, 0x04, 7, 13});
        rig.commands.SendMacro({1, 0, 0x05, 7, 1});
        rig.commands.SetLight(24);
        rig.commands.SendLiveFrame(rig.session.ViewKeys());
        // The write happens inside the scope, while the keyboard is alive; the folder outlives it
        // for the reader below.
        ASSERT_TRUE(rig.keyboard->WriteStateFile());
    }
    // A JSON reader reads it, and the model it stands in for, as written.
    const std::string command =
        "python3 -c \"import json,sys; s=json.load(open(sys.argv[1])); "
        "print(s['model']); print(s['device_type'])\" '" +
        folder / "state.json" + "'";
    FILE* reader = ::popen(command.c_str(), "r");
    ASSERT_NE(reader, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, reader)) output += buffer;
    // A zero exit status means the file parsed as JSON; the output must give back the model
    // unescaped and the device type.
    EXPECT_EQ(::pclose(reader), 0);
    EXPECT_EQ(output, "Quenla \"QL-65\" \\ 65 %\n302\n");
}

TEST(VirtualKeyboard, UnplugFailsWritesUntilARefreshFindsItAgain) {
    DeviceRig rig;
    rig.commands.SelectProfile(1);
    rig.keyboard->Unplug();
    // After Unplug a send fails at once with "device not connected", and a refresh finds no
    // entries.
    EXPECT_FALSE(rig.manager.SendPacket(MakeSelectProfile(2), std::chrono::milliseconds(10)));
    EXPECT_EQ(rig.manager.LastError(), "device not connected");
    rig.manager.Refresh();
    std::vector<DeviceEntryInfo> entries;
    EXPECT_FALSE(rig.manager.ListEntries(entries));

    rig.keyboard->Plug();
    // Plugging back is not enough: a refresh and choosing the type again come before a send
    // succeeds.
    rig.manager.Refresh();
    rig.manager.SetCurrentType(kPreferredDeviceType);
    EXPECT_TRUE(rig.manager.SendPacket(MakeSelectProfile(2), std::chrono::milliseconds(10)));
    EXPECT_EQ(rig.keyboard->State().selected_slot, 2);
}

// Events may come from the keyboard's file-watching thread, so the list is only touched under the
// lock.
class RecordingSink : public HotplugEventSink {
public:
    void OnHotplugEvent(const HotplugEvent& event) override {
        std::lock_guard guard(lock);
        events.push_back(event);
    }
    size_t Count(HotplugAction action) {
        std::lock_guard guard(lock);
        return std::count_if(events.begin(), events.end(),
                             [&](const HotplugEvent& e) { return e.action == action; });
    }
    std::mutex lock;
    std::vector<HotplugEvent> events;
};

// Polls every 10 ms up to 300 times, about three seconds, then checks once more and returns that
// result.
template <typename Condition>
bool WaitUntil(Condition condition) {
    for (int i = 0; i < 300; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST(VirtualKeyboard, UnpluggedFileInItsFolderPullsAndPlugsTheKeyboard) {
    const TempFolder folder;
    RecordingSink sink;
    {
        VirtualKeyboardOptions options;
        options.vid = kRigVid;
        options.pid = kRigPid;
        options.folder = folder.path();
        options.watch_unplug_file = true;
        VirtualKeyboard keyboard(options);
        keyboard.SetHotplugSink(&sink);
        // Creating the file unplugs the keyboard with one removal per interface, three in all;
        // deleting it plugs it back with three arrivals.
        std::ofstream(folder / "unplugged").close();
        EXPECT_TRUE(WaitUntil([&] { return !keyboard.IsPlugged(); }));
        EXPECT_TRUE(WaitUntil([&] { return sink.Count(HotplugAction::Removal) == 3; }));
        EXPECT_TRUE(keyboard.Enumerate().empty());
        std::filesystem::remove(folder / "unplugged");
        EXPECT_TRUE(WaitUntil([&] { return keyboard.IsPlugged(); }));
        EXPECT_TRUE(WaitUntil([&] { return sink.Count(HotplugAction::Arrival) == 3; }));
        // The sink is locked because the watching thread can still deliver events.
        std::lock_guard guard(sink.lock);
        // The last arrival is interface 3, named with MI_03 and node VIRTUAL3.
        EXPECT_EQ(
            sink.events.back().interface_name,
            L"\\\\?\\HID#VID_1A2B&PID_3C4D&MI_03#VIRTUAL3#{4D1E55B2-F16F-11CF-88CB-001111000030}");
    }
}

TEST(VirtualKeyboard, TheLastFrameOfABurstReachesBothFilesWhileTheKeyboardRuns) {
    const TempFolder folder;
    {
        VirtualKeyboardOptions options;
        options.folder = folder.path();
        // The real clock is used because the deferred file writes depend on real time passing.
        VirtualKeyboard keyboard(options);  // the real clock: the burst takes far under 250 ms
        auto connection = keyboard.Open(keyboard.Enumerate()[1].path);
        LedTable table{};
        constexpr int kFrames = 5;
        for (int frame = 1; frame <= kFrames; ++frame) {
            // LED 0 of frame n is 0x101010 times n, so the last frame's value is 0x505050.
            PutLed(table, 0, 0x00101010u * static_cast<uint32_t>(frame));
            for (size_t chunk = 0; chunk < kFrameChunks; ++chunk) {
                const Report report = MakeFrameChunk(Command::LiveFrame0, table, chunk);
                connection->Write(report.data(), report.size());
            }
        }
        // Only the first chunk was written at once; the rest arrive after the stream paused.
        EXPECT_TRUE(WaitUntil([&] {
            const std::string state = ReadWholeFile(folder / "state.json");
            return state.find("\"live_frame\": {\"complete_frames\": 5") != std::string::npos;
        })) << ReadWholeFile(folder / "state.json");
        EXPECT_NE(ReadWholeFile(folder / "state.json").find("\"leds\": \"505050"),
                  std::string::npos);

        std::string log;
        EXPECT_TRUE(WaitUntil([&] {
            log = ReadWholeFile(folder / "reports.log");
            // One log line per chunk written; a final newline shows no half-written line was read.
            return std::count(log.begin(), log.end(), '\n') == kFrames * kFrameChunks;
        })) << log;
        EXPECT_EQ(log.back(), '\n') << "only whole lines";
        EXPECT_NE(log.rfind("LiveFrame chunk 5"), std::string::npos);
    }
}

}  // namespace
}  // namespace Tessarin
