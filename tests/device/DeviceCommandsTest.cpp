// The protocol operations against the virtual keyboard: what goes out, in which order, and the
// waits between reports (on a manual clock, so the time stamps show the waits exactly).
#include "device/DeviceCommands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DeviceFakes.h"

namespace Tessarin {
namespace {

constexpr int64_t kMs = 1000;

std::vector<int> Expect(std::initializer_list<int> commands) {
    return commands;
}

TEST(DeviceCommands, SetKeyFollowsTheStoredFunction) {
    struct Case {
        const char* name;
        bool hasRow;
        int type;
        int value;
        std::vector<int> commands;
        int sentValue;
    };
    const Case cases[] = {
        {"no row", false, 0, 0, {0x04}, 0},
        {"default function with value", true, 0, 5, {}, -1},
        {"default function without value", true, 0, 0, {0x04}, 0},
        {"media key", true, 2, 0x1E9, {0x04}, 0xE9},  // low byte of the value
        {"negative value", true, 2, -3, {0x04}, 0},
        {"recorded macro", true, 3, 9, {0x00, 0x01, 0x02}, -1},
        {"shortcut", true, 7, 1, {0x00, 0x01, 0x02}, -1},
        {"macro without value", true, 3, 0, {0x04}, 0},
    };
    for (const Case& c : cases) {
        DeviceRig rig;
        if (c.hasRow) rig.data.keys.push_back({1, 0, 0x04, c.type, c.value});
        rig.commands.SelectProfile(1);
        rig.keyboard->ClearReports();
        rig.commands.SetKey(0x04);
        EXPECT_EQ(rig.Commands(), c.commands) << c.name;
        if (c.sentValue >= 0) {
            EXPECT_EQ(rig.Packets().at(0), MakeSetKey(1, 0x04, static_cast<uint8_t>(c.sentValue)))
                << c.name;
        }
    }
}

TEST(DeviceCommands, ProfileFiveIsSlotThreeEverywhere) {
    DeviceRig rig;
    rig.session.profile = 5;
    rig.data.keys = {{5, 0, 0x04, 2, 0xE9}, {5, 0, 0x05, 7, 2}};
    rig.commands.SelectProfile(5);
    rig.commands.SetKey(0x04);
    rig.commands.SetKey(0x05);
    const auto packets = rig.Packets();
    ASSERT_EQ(packets.size(), 5u);
    EXPECT_EQ(packets[0], PacketFromHex("aa55cc33 06 03"));
    EXPECT_EQ(packets[1], PacketFromHex("aa55cc33 04 03 04 e9"));
    EXPECT_EQ(packets[2], PacketFromHex("aa55cc33 00 03 05 01 04 e0 01 06 01 06 81 e0 81"));
    const auto state = rig.keyboard->State();
    EXPECT_EQ(state.selected_slot, 3);
    EXPECT_EQ(state.key_values[3][0x04], 0xE9);
    EXPECT_EQ(state.macros.count({3, 0x05}), 1u);
    EXPECT_EQ(state.rejected_reports, 0);
}

// A SetKey carries one key: a combination with modifiers goes out as an image that presses the
// modifiers, the key, and releases them the other way round, played once.
TEST(DeviceCommands, CombinationsWithModifiersGoOutAsMacroImages) {
    struct Case {
        const char* name;
        int type;
        int value;
        int modifiers;
        const char* packet;  // the first report after SelectProfile
    };
    const Case cases[] = {
        {"Ctrl+Shift+Alt+T", 2, 0x17, 7,
         "aa55cc33 00 01 3a 01 08 e0 01 e1 01 e2 01 17 01 17 81 e2 81 e1 81 e0 81"},
        {"Ctrl+Shift+T", 2, 0x17, 3, "aa55cc33 00 01 3a 01 06 e0 01 e1 01 17 01 17 81 e1 81 e0 81"},
        {"Win+E", 2, 0x08, 8, "aa55cc33 00 01 3a 01 04 e3 01 08 01 08 81 e3 81"},
        {"extended item with Alt", 12, 0x1F5, 4, "aa55cc33 00 01 3a 01 04 e2 01 f5 01 f5 81 e2 81"},
        {"T alone", 2, 0x17, 0, "aa55cc33 04 01 3a 17"},
        {"bits beyond the four modifiers", 2, 0x17, 16, "aa55cc33 04 01 3a 17"},
    };
    for (const Case& c : cases) {
        DeviceRig rig;
        KeyFunctionRow row{1, 0, 0x3A, c.type, c.value};
        row.modifiers = c.modifiers;
        rig.data.keys.push_back(row);
        rig.commands.SelectProfile(1);
        rig.keyboard->ClearReports();
        rig.commands.SetKey(0x3A);
        ASSERT_FALSE(rig.Packets().empty()) << c.name;
        EXPECT_EQ(rig.Packets().front(), PacketFromHex(c.packet)) << c.name;
        EXPECT_EQ(rig.keyboard->State().rejected_reports, 0) << c.name;
    }
}

// The waits of a recorded macro's image follow its playback settings, not the recorded waits
// alone.
TEST(DeviceCommands, MacroImageWaitsFollowTheDelayType) {
    struct Case {
        const char* name;
        MacroPlayback playback;
        const char* packet;
    };
    const Case cases[] = {
        {"recorded waits", {1, kDelaysRecorded, 0}, "aa55cc33 00 01 3a 01 02 04 1e 04 d4"},
        {"no delays", {1, kDelaysNone, 0}, "aa55cc33 00 01 3a 01 02 04 01 04 81"},
        {"fixed 50 ms", {1, kDelaysFixed, 50}, "aa55cc33 00 01 3a 01 02 04 05 04 85"},
        {"fixed 2 s, played 3 times",
         {3, kDelaysFixed, 2000},
         "aa55cc33 00 01 3a 03 02 04 54 04 d4"},
    };
    for (const Case& c : cases) {
        DeviceRig rig;
        rig.data.playTimes[9] = c.playback.play_times;
        rig.data.playback[9] = c.playback;
        rig.data.records[9] = {{kRecordKeyDown, 'A', 300}, {kRecordKeyUp, 'A', 2000}};
        rig.data.keys.push_back({1, 0, 0x3A, 3, 9});
        rig.commands.SelectProfile(1);
        rig.keyboard->ClearReports();
        rig.commands.SetKey(0x3A);
        ASSERT_EQ(rig.Packets().size(), 3u) << c.name;
        EXPECT_EQ(rig.Packets().front(), PacketFromHex(c.packet)) << c.name;
    }
}

// What the keyboard has selected is unknown at first and after it came back: a key written then
// goes to its profile's slot, selected first, never to whatever slot the keyboard is on.
TEST(DeviceCommands, KeysGoToTheSlotOfTheirProfileWhenTheSelectedSlotIsUnknown) {
    DeviceRig rig;
    rig.session.profile = 3;
    rig.data.keys = {{3, 0, 0x04, 2, 0xE9}, {3, 0, 0x05, 7, 1}};
    rig.commands.SetKey(0x04);
    rig.commands.SetKey(0x05);
    rig.commands.SetKey(0x06);
    auto packets = rig.Packets();
    ASSERT_EQ(packets.size(), 6u);
    EXPECT_EQ(packets[0], MakeSelectProfile(3));
    EXPECT_EQ(packets[1], MakeSetKey(3, 0x04, 0xE9));
    EXPECT_EQ(packets[2][5], 3) << "the image names slot 3";
    EXPECT_EQ(packets[5], MakeSetKey(3, 0x06, 0));

    rig.commands.ForgetSelectedSlot();
    rig.keyboard->ClearReports();
    rig.commands.SetKey(0x04);
    EXPECT_EQ(rig.Packets(),
              (std::vector<Packet>{MakeSelectProfile(3), MakeSetKey(3, 0x04, 0xE9)}));
    EXPECT_EQ(rig.keyboard->State().key_values[0][0x04], 0) << "nothing in slot 0";
}

TEST(DeviceCommands, RecordedMacroSendsKeyEventsOnlyAndCutsAtSeventyNine) {
    DeviceRig rig;
    rig.data.playTimes[9] = 0x102;  // low byte goes out
    std::vector<MacroEventRow>& records = rig.data.records[9];
    records.push_back({1, 0, 500});  // a delay record: not a key event
    records.push_back({4, 1, 10});   // a mouse record
    for (int i = 0; i < 50; ++i) {
        records.push_back({kRecordKeyDown, 'A', 300});
        records.push_back({kRecordKeyUp, 160, 2000});
    }
    rig.data.keys.push_back({1, 0, 0x3A, 3, 9});
    rig.commands.SelectProfile(1);
    rig.keyboard->ClearReports();
    rig.commands.SetKey(0x3A);

    const auto packets = rig.Packets();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0], PacketFromHex("aa55cc33 00 01 3a 02 64 04 1e e1 d4 04 1e e1 d4"
                                        "04 1e e1 d4 04 1e e1 d4 04 1e e1 d4 04 1e e1 d4"
                                        "04 1e e1 d4 04 1e e1 d4 04 1e e1 d4 04 1e e1 d4"
                                        "04 1e e1 d4 04 1e e1 d4 04 1e"));
    // The image's bytes 160 and 161 are event 78 (a press of A); nothing of event 79 travels.
    EXPECT_EQ(packets[2][5 + 52], 0x04);
    EXPECT_EQ(packets[2][5 + 53], 0x1E);
    EXPECT_EQ(packets[2][5 + 54], 0x00);
    const VirtualMacro macro = rig.keyboard->State().macros.at({1, 0x3A});
    EXPECT_EQ(macro.event_count, 100);
    EXPECT_EQ(macro.play_count, 2);
}

TEST(DeviceCommands, MacroWaitsAfterEachChunkAndAfterTheMacro) {
    DeviceRig rig;
    rig.commands.SelectProfile(1);
    rig.keyboard->ClearReports();
    rig.commands.SendMacro({1, 0, 0x04, 7, 1});
    rig.commands.SelectProfile(2);
    EXPECT_EQ(rig.Gaps(), (std::vector<int64_t>{20 * kMs, 20 * kMs, 110 * kMs}));
}

TEST(DeviceCommands, MissingMacroSendsAnEmptyImage) {
    DeviceRig rig;
    rig.commands.SendMacro({0, 0, 0x04, 3, 42});
    const VirtualMacro macro = rig.keyboard->State().macros.at({0, 0x04});
    EXPECT_EQ(macro.play_count, 0);
    EXPECT_EQ(macro.event_count, 0);
}

TEST(DeviceCommands, SetKeyWaitsFiftyMilliseconds) {
    DeviceRig rig;
    rig.commands.SelectProfile(1);
    rig.keyboard->ClearReports();
    rig.commands.SetKey(0x04);
    rig.commands.SetKey(0x05);
    EXPECT_EQ(rig.Gaps(), (std::vector<int64_t>{50 * kMs}));
}

TEST(DeviceCommands, ClearKeysOfMacroClearsRecordedMacroKeysOfEveryProfile) {
    DeviceRig rig;
    rig.data.keys = {
        {1, 0, 0x04, 3, 2},  // bound to macro 2
        {1, 0, 0x05, 7, 2},  // the copy shortcut: keeps its function
        {1, 0, 0x06, 3, 8},  // another macro
        {5, 0, 0x07, 3, 2},  // profile 5 lives in slot 3
        {2, 1, 0x08, 3, 2},  // another Fn layer
    };
    rig.commands.ClearKeysOfMacro(2);
    EXPECT_EQ(rig.Packets(), (std::vector<Packet>{MakeSetKey(1, 0x04, 0), MakeSetKey(3, 0x07, 0)}));
    EXPECT_EQ(rig.Gaps(), (std::vector<int64_t>{16 * kMs}));
    EXPECT_EQ(rig.keyboard->Reports().front().time_us, 16 * kMs);  // waits before the first too
    EXPECT_EQ(rig.data.deletedMacros, (std::vector<int>{2}));
    EXPECT_EQ(rig.keyboard->State().rejected_reports, 0);
}

TEST(DeviceCommands, ClearKeysOfMacroClearsTheKeysUnboundWithTheMacroOnce) {
    DeviceRig rig;
    // The database removed these rows when it deleted macro 4.
    rig.data.keysOfDeletedMacros[4] = {
        {1, 0, 0x04, 3, 4},
        {6, 0, 0x09, 3, 4},  // profile 6: slot 3
        {1, 0, 0x0A, 3, 4},  // given another function since: keeps it
        {1, 1, 0x0B, 3, 4},  // another Fn layer: written with that layer
    };
    rig.data.keys = {{1, 0, 0x0A, 2, 0x1E}};
    rig.commands.ClearKeysOfMacro(4);
    EXPECT_EQ(rig.Packets(), (std::vector<Packet>{MakeSetKey(1, 0x04, 0), MakeSetKey(3, 0x09, 0)}));
    EXPECT_EQ(rig.data.keys.size(), 1u);
    const size_t sent = rig.Packets().size();
    rig.commands.ClearKeysOfMacro(4);
    EXPECT_EQ(rig.Packets().size(), sent) << "the unbound keys are handed out once";
}

TEST(DeviceCommands, SetLightSendsStoredFieldsOrNothing) {
    DeviceRig rig;
    rig.commands.SetLight(3);
    EXPECT_TRUE(rig.Commands().empty());
    rig.data.lights[3] = {3, 4, 2, 1, 6};
    rig.commands.SetLight(3);
    EXPECT_EQ(rig.Packets(), (std::vector<Packet>{PacketFromHex("aa55cc33 07 02 03 01 01 06")}));
    const VirtualLight light = rig.keyboard->State().light;
    EXPECT_EQ(light.mode, 3);
    EXPECT_EQ(light.brightness, 4);
    EXPECT_EQ(light.speed, 2);
}

TEST(DeviceCommands, CustomColourModeSendsModeThenFramePrecededByDirectColour) {
    DeviceRig rig;
    rig.data.lights[24] = {24, 5, 3, 0, 0};
    rig.data.keyColours = {{0x04, 0x000000FF}, {0x05, 0x00FF0000}, {0x99, 0x00FFFFFF}};
    rig.session.ledPositions = {{0x04, 0}, {0x05, 107}};
    rig.commands.MarkDirectColour();
    rig.commands.SetLight(24);
    EXPECT_EQ(rig.Commands(), Expect({0x07, 0x0B, 0x09, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB}));
    EXPECT_EQ(rig.Gaps()[1], 10 * kMs);
    const auto state = rig.keyboard->State();
    EXPECT_TRUE(state.custom_colour_mode);
    EXPECT_TRUE(state.direct_colour);
    ASSERT_TRUE(state.custom_frame.received);
    EXPECT_EQ(state.custom_frame.leds[0], 0xFF);            // red of position 0
    EXPECT_EQ(state.custom_frame.leds[3 * 107 + 2], 0xFF);  // blue of position 107
    EXPECT_EQ(std::count(state.custom_frame.leds.begin(), state.custom_frame.leds.end(), 0xFF), 2);

    rig.keyboard->ClearReports();
    rig.commands.SendCustomFrame();  // the flag was used up
    EXPECT_EQ(rig.Commands(), Expect({0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB}));
}

TEST(DeviceCommands, CustomFrameCarriesTheChosenColourSet) {
    DeviceRig rig;
    rig.data.keyColours = {{0x04, 0x000000FF}};  // set 1 (light id 128)
    rig.data.otherSets[129] = {{0x04, 0x00332211}, {0x05, 0x00665544}};
    rig.session.ledPositions = {{0x04, 0}, {0x05, 18}};
    // Set 2 chosen: its two keys at LED 0 and LED 18, which is the first entry of chunk 1.
    rig.data.selectedLightId = 129;
    ASSERT_TRUE(rig.commands.SendCustomFrame());
    const std::vector<Packet> sent = rig.Packets();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0], PacketFromHex("aa55cc33 f6 112233"));
    EXPECT_EQ(sent[1], PacketFromHex("aa55cc33 f7 445566"));
    const char* empty[] = {"aa55cc33 f8", "aa55cc33 f9", "aa55cc33 fa", "aa55cc33 fb"};
    for (int chunk = 2; chunk < 6; ++chunk)
        EXPECT_EQ(sent[size_t(chunk)], PacketFromHex(empty[chunk - 2])) << "chunk " << chunk;

    // A source that knows of one set, and the first set chosen, send light id 128.
    rig.keyboard->ClearReports();
    rig.data.selectedLightId = kCustomLightId;
    ASSERT_TRUE(rig.commands.SendCustomFrame());
    EXPECT_EQ(rig.Packets()[0], PacketFromHex("aa55cc33 f6 ff0000"));
}

TEST(DeviceCommands, LiveFrameCarriesTheViewColours) {
    DeviceRig rig;
    rig.session.viewKeys = {{0x04, 0x00030201}, {0x05, 0x00060504}, {0x06, 0x00FFFFFF}};
    rig.session.ledPositions = {{0x04, 2}, {0x05, 250}};  // 0x06 has no LED
    EXPECT_TRUE(rig.commands.SendLiveFrame(rig.session.ViewKeys()));
    const auto state = rig.keyboard->State();
    EXPECT_EQ(state.live_frame.complete_frames, 1);
    EXPECT_EQ(state.live_frame.leds[6], 1);
    EXPECT_EQ(state.live_frame.leds[8], 3);
    EXPECT_EQ(std::count(state.live_frame.leds.begin(), state.live_frame.leds.end(), 0), 321);
    EXPECT_EQ(rig.Gaps(), (std::vector<int64_t>(5, 0)));  // frames have no waits
}

TEST(DeviceCommands, FrameStopsAtTheFirstChunkThatFailsTwice) {
    DeviceRig rig;
    int tries = 0;
    rig.keyboard->SetWriteFailure([&](const uint8_t* report, size_t) {
        if (report[5] != 0xF2) return false;
        ++tries;
        return true;
    });
    EXPECT_FALSE(rig.commands.SendLiveFrame(rig.session.ViewKeys()));
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(rig.Commands(), Expect({0xF0, 0xF1}));
    EXPECT_EQ(rig.manager.LastError(), "write failed (simulated)");

    rig.keyboard->SetWriteFailure(nullptr);
    EXPECT_TRUE(rig.commands.SendLiveFrame(rig.session.ViewKeys()));
    const auto state = rig.keyboard->State();
    EXPECT_EQ(state.incomplete_frames, 1);
    EXPECT_EQ(state.live_frame.complete_frames, 1);
}

TEST(DeviceCommands, FailedPacketIsRetriedOnceAfterItsDelay) {
    DeviceRig rig;
    int tries = 0;
    rig.keyboard->SetWriteFailure([&](const uint8_t*, size_t) { return ++tries == 1; });
    rig.commands.ApplyLight();
    EXPECT_EQ(rig.keyboard->Reports().front().time_us, 32 * kMs);  // apply retries after 32 ms
    tries = 0;
    rig.commands.ResetKeyboard();
    EXPECT_EQ(rig.keyboard->Reports().back().time_us, (32 + 10) * kMs);
    EXPECT_EQ(rig.clock.NowMicroseconds(), (32 + 10 + 100) * kMs);  // and waits 100 ms after reset
    EXPECT_EQ(rig.keyboard->State().applies, 1);
    EXPECT_EQ(rig.keyboard->State().resets, 1);
}

TEST(DeviceCommands, RealWaitsLastAtLeastWhatTheyAsk) {
    SteadyDeviceClock& clock = SteadyDeviceClock::Shared();
    VirtualKeyboardOptions options;
    options.vid = kRigVid;
    options.pid = kRigPid;
    options.clock = &clock;
    auto keyboard = std::make_shared<VirtualKeyboard>(options);
    DeviceManager manager(keyboard, clock);
    manager.AddMatch({kRigVid, kRigPid, 0, L"", 301, 0, L""});
    manager.Refresh();
    manager.SetCurrentType(kPreferredDeviceType);
    FakeDeviceData data;
    FakeSession session;
    DeviceCommands commands(manager, data, session, clock);
    commands.SelectProfile(1);
    keyboard->ClearReports();
    commands.SendMacro({1, 0, 0x04, 7, 4});
    commands.SetKey(0x05);
    const auto reports = keyboard->Reports();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_GE(reports[1].time_us - reports[0].time_us, 20 * kMs);
    EXPECT_GE(reports[2].time_us - reports[1].time_us, 20 * kMs);
    EXPECT_GE(reports[3].time_us - reports[2].time_us, 110 * kMs);
}

TEST(DeviceCommands, SendsFromTwoThreadsWhileTheManagerRefreshesStayWhole) {
    DeviceRig rig;
    rig.session.viewKeys = {{0x04, 0x00FFFFFF}};
    rig.session.ledPositions = {{0x04, 0}};
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread worker([&] {
        while (!stop) {
            rig.commands.SendLiveFrame(rig.session.ViewKeys());
            ++sent;
        }
    });
    for (int i = 0; i < 50; ++i) {  // the UI thread applies light while scans reopen the keyboard
        rig.commands.ApplyLight();
        rig.manager.Refresh();
        rig.manager.SetCurrentType(kPreferredDeviceType);
    }
    // However the threads were scheduled, let the worker send whole frames to the settled
    // manager before stopping it, so at least one of them must arrive complete.
    const int settled = sent.load();
    while (sent.load() < settled + 2) std::this_thread::yield();
    stop = true;
    worker.join();
    const auto state = rig.keyboard->State();
    EXPECT_EQ(state.rejected_reports, 0);
    EXPECT_GT(state.live_frame.complete_frames, 0);
    EXPECT_EQ(state.applies, 50);  // the UI thread's sends are never lost to the stream
    // Every chunk that arrived belongs to a frame that either completed or was cut by a refresh.
    int chunks = 0;
    for (const ReceivedReport& report : rig.keyboard->Reports()) chunks += report.bytes[5] >= 0xF0;
    EXPECT_LE(state.live_frame.complete_frames * 6, chunks);
}

}  // namespace
}  // namespace Tessarin
