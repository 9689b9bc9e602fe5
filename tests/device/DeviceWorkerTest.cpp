// The worker's task handling and the report order of each sequence, against the virtual
// keyboard on a manual clock.
#include "device/DeviceWorker.h"

#include <gtest/gtest.h>

#include "FakeWorkerHost.h"
#include "device/virtual/VirtualKeyboardSet.h"

namespace Tessarin {
namespace {

constexpr int64_t kMs = 1000;

struct WorkerRig {
    DeviceRig device;
    FakeWorkerHost host;
    DeviceWorker worker;

    explicit WorkerRig(bool scan = true)
        : host(device.manager, {{kRigVid, kRigPid, 0, L"", 301, 0, L"VID_1A2B&PID_3C4D&MI_01"}},
               *device.keyboard),
          worker(device.commands, device.data, device.session, host, device.clock) {
        if (scan) Run(kTaskFirstConnection);
        device.keyboard->ClearReports();
    }
    void Run(int code, int value = 0) {
        worker.QueueTask(code, value);
        worker.WorkerStep();
    }
    std::vector<int> Commands() const { return device.Commands(); }
};

TEST(DeviceWorker, FirstConnectionScansOnce) {
    WorkerRig rig(false);
    rig.Run(kTaskFirstConnection);
    rig.Run(kTaskFirstConnection);
    EXPECT_EQ(rig.host.Calls(), (std::vector<std::string>{"scan @0"}));
    EXPECT_TRUE(rig.worker.DevicePresent());
    EXPECT_TRUE(rig.worker.KeyboardMatched());
    EXPECT_TRUE(rig.worker.PendingTasks().empty());
}

TEST(DeviceWorker, EachTaskSendsItsSequenceInOrder) {
    struct Case {
        const char* name;
        int code;
        std::vector<int> commands;
        std::vector<std::string> calls;
        int value = 0;  // the value queued with the code
    };
    const std::vector<std::string> closing = {"disable @0", "close wait @N", "enable @N"};
    const Case cases[] = {
        {"device selector",
         kTaskDeviceSelected,
         {},
         {"close wait @0", "disable @0", "select 302 @0", "enable @0"},
         302},
        {"reload", kTaskReloadPages, {}, {"disable @0", "reload pages @0", "enable @0"}},
        {"write keys", kTaskWriteKeys, {0x06, 0x04, 0x06, 0x00, 0x01, 0x02}, closing},
        {"clear macro keys",
         kTaskClearMacroKeys,
         {0x04},
         {"disable @0", "reload keys @1", "close wait @1", "enable @1"},
         4},
        // The slot first; every key of the view once (the default-type row of 0x05 gives the key
        // its own function), then the rows of keys the view lacks.
        {"write all keys",
         kTaskWriteAllKeys,
         {0x06, 0x04, 0x04, 0x04, 0x06, 0x00, 0x01, 0x02},
         closing},
        {"light", kTaskSetLight, {0x07}, closing, 1},
        {"custom colours", kTaskCustomColours, {0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB}, closing},
        {"reset",
         kTaskResetKeyboard,
         {0x08},
         {"disable @0", "reload all @1", "close wait @1", "enable @1"}},
        {"firmware check", kTaskFirmwareCheck, {}, {"disable @0", "upgrade 15 @0", "enable @0"}},
        {"software check", kTaskSoftwareCheck, {}, {"upgrade 14 @0"}},
    };
    for (const Case& c : cases) {
        WorkerRig rig;
        rig.device.data.keys = {
            {1, 0, 0x04, 2, 0xE9}, {1, 0, 0x05, 0, 3}, {1, 0, 0x06, 7, 2}, {1, 0, 0x07, 3, 4}};
        rig.device.session.viewKeys = {{0x04, 0}, {0x05, 0}, {0x3A, 0}};
        rig.device.data.lights[1] = {1, 1, 1, 0, 0};
        const size_t before = rig.host.Calls().size();
        rig.Run(c.code, c.value);
        std::vector<int> expected = c.commands;
        if (c.code == kTaskWriteKeys || c.code == kTaskWriteAllKeys) {
            // The recorded macro of key 0x07 closes the sequence: its slot again, then its image.
            for (int command : {0x06, 0x00, 0x01, 0x02}) expected.push_back(command);
        }
        EXPECT_EQ(rig.Commands(), expected) << c.name;
        const std::vector<std::string> all = rig.host.Calls();
        std::vector<std::string> calls(all.begin() + static_cast<std::ptrdiff_t>(before),
                                       all.end());
        std::vector<std::string> wanted = c.calls;
        for (std::string& call : wanted) {
            const size_t at = call.find("@N");
            if (at != std::string::npos) call.replace(at, 2, "@" + std::to_string(expected.size()));
        }
        EXPECT_EQ(calls, wanted) << c.name;
        EXPECT_TRUE(rig.worker.PendingTasks().empty()) << c.name;
        EXPECT_EQ(rig.device.keyboard->State().rejected_reports, 0) << c.name;
    }
}

TEST(DeviceWorker, WriteKeysWaitsBetweenKeysAndAfterTheSequence) {
    WorkerRig rig;
    rig.device.data.keys = {{1, 0, 0x04, 2, 0xE9}, {1, 0, 0x05, 2, 0xEA}};
    const int64_t start = rig.device.clock.NowMicroseconds();
    rig.Run(kTaskWriteKeys);
    const auto reports = rig.device.keyboard->Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1].time_us - reports[0].time_us, 16 * kMs);         // before the first key
    EXPECT_EQ(reports[2].time_us - reports[1].time_us, (50 + 16) * kMs);  // SetKey's wait, then 16
    // 50 ms after the last SetKey, then 100 ms once the wait dialog is closed.
    EXPECT_EQ(rig.device.clock.NowMicroseconds() - reports[2].time_us, (50 + 100) * kMs);
    EXPECT_EQ(reports[0].time_us, start);
}

TEST(DeviceWorker, SingleKeyWritesOnlyTheKeyItWasQueuedWith) {
    WorkerRig rig;
    rig.device.data.keys = {{1, 0, 0x04, 2, 0xE9}, {1, 0, 0x05, 7, 3}};
    // One key changed, then a whole-profile write queued behind it: each task keeps its own value.
    rig.worker.QueueTask(kTaskWriteKeys, 0x05);
    rig.worker.QueueTask(kTaskWriteKeys);
    rig.worker.WorkerStep();
    EXPECT_EQ(rig.Commands(), (std::vector<int>{0x06, 0x00, 0x01, 0x02}));
    EXPECT_EQ(rig.device.Gaps().front(), 100 * kMs);
    rig.device.keyboard->ClearReports();
    rig.worker.WorkerStep();
    EXPECT_EQ(rig.Commands(), (std::vector<int>{0x06, 0x04, 0x06, 0x00, 0x01, 0x02}));
}

/// Two keyboards plugged into one computer: type 301 and type 302, each a virtual keyboard.
struct TwoKeyboardRig {
    ManualDeviceClock clock;
    std::shared_ptr<VirtualKeyboard> first = Make(0x0301, clock);
    std::shared_ptr<VirtualKeyboard> second = Make(0x0302, clock);
    DeviceManager manager{std::make_shared<VirtualKeyboardSet>(
                              std::vector<std::shared_ptr<VirtualKeyboard>>{first, second}),
                          clock};
    FakeDeviceData data;
    FakeSession session;
    DeviceCommands commands{manager, data, session, clock};
    std::vector<DeviceMatch> lines = {{kRigVid, 0x0301, 0, L"", 301, 0, L""},
                                      {kRigVid, 0x0302, 0, L"", 302, 0, L""}};
    FakeWorkerHost host{manager, lines, *first};
    DeviceWorker worker{commands, data, session, host, clock};

    TwoKeyboardRig() {
        for (const DeviceMatch& line : lines) manager.AddMatch(line);
        for (int mode : {1, 2, 3}) data.lights[mode] = {mode, 1, 1, 0, 0};
        Step(kTaskFirstConnection);
    }
    static std::shared_ptr<VirtualKeyboard> Make(uint16_t pid, DeviceClock& clock) {
        VirtualKeyboardOptions options;
        options.vid = kRigVid;
        options.pid = pid;
        options.clock = &clock;
        return std::make_shared<VirtualKeyboard>(options);
    }
    void Step(int code, int value = 0) {
        worker.QueueTask(code, value);
        worker.WorkerStep();
    }
};

TEST(DeviceWorker, ChoosingAnotherKeyboardSendsWhatIsQueuedAfterItToThatKeyboardOnly) {
    TwoKeyboardRig rig;
    // Queued one after another, as a light change, a click on the other keyboard and another
    // light change would be: each runs against the keyboard configured when it runs.
    rig.worker.QueueTask(kTaskSetLight, 1);
    rig.worker.QueueTask(kTaskDeviceSelected, 302);
    rig.worker.QueueTask(kTaskSetLight, 2);
    for (int i = 0; i < 3; ++i) rig.worker.WorkerStep();
    EXPECT_EQ(rig.first->State().light.mode, 1);
    EXPECT_EQ(rig.second->State().light.mode, 2);
    EXPECT_EQ(rig.first->Reports().size(), 1u);
    EXPECT_EQ(rig.second->Reports().size(), 1u);

    // Unplugged, the second keyboard cannot be chosen again: the choice is dropped and nothing
    // reaches either keyboard.
    rig.Step(kTaskDeviceSelected, 301);
    rig.second->Unplug();
    rig.Step(kTaskKeyboardRemoved);
    rig.Step(kTaskDeviceSelected, 302);
    rig.Step(kTaskSetLight, 3);
    EXPECT_EQ(rig.first->State().light.mode, 3);
    EXPECT_EQ(rig.second->State().light.mode, 2);
    EXPECT_EQ(rig.host.configuredType, 301);
}

TEST(DeviceWorker, EachKeyboardKeepsWhatItsSlotsHoldWhileTheOtherIsConfigured) {
    TwoKeyboardRig rig;
    rig.session.viewKeys = {{0x04, 0}, {0x05, 0}};
    rig.data.keys = {{1, 0, 0x04, 2, 0xE9}};
    rig.session.profile = 1;
    // The commands a profile switch sends to `keyboard`: SelectProfile, then the keys it writes.
    const auto switchSends = [&](VirtualKeyboard& keyboard) {
        keyboard.ClearReports();
        rig.Step(kTaskSwitchProfile);
        std::vector<int> commands;
        for (const ReceivedReport& report : keyboard.Reports()) commands.push_back(report.bytes[5]);
        return commands;
    };
    const std::vector<int> everyKey = {0x06, 0x04, 0x04}, selectOnly = {0x06};
    EXPECT_EQ(switchSends(*rig.first), everyKey);
    rig.Step(kTaskDeviceSelected, 302);
    EXPECT_EQ(switchSends(*rig.second), everyKey) << "the second keyboard's slot was not known";
    rig.Step(kTaskDeviceSelected, 301);
    EXPECT_EQ(switchSends(*rig.first), selectOnly) << "the first keyboard's slot is still known";
    rig.Step(kTaskDeviceSelected, 302);
    EXPECT_EQ(switchSends(*rig.second), selectOnly);
    EXPECT_EQ(rig.first->State().key_values[1][0x04], 0xE9);
    EXPECT_EQ(rig.second->State().key_values[1][0x04], 0xE9);

    // A keyboard came: neither ledger is trusted any more.
    rig.Step(kTaskKeyboardArrived);
    EXPECT_EQ(switchSends(*rig.second), everyKey);
    rig.Step(kTaskDeviceSelected, 301);
    EXPECT_EQ(switchSends(*rig.first), everyKey);
}

TEST(DeviceWorker, TasksAreDroppedWithoutAKeyboard) {
    WorkerRig rig;
    rig.device.keyboard->Unplug();
    rig.Run(kTaskKeyboardRemoved);
    EXPECT_FALSE(rig.worker.DevicePresent());
    rig.device.data.lights[2] = {2, 1, 1, 0, 0};
    for (int code : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18}) rig.worker.QueueTask(code);
    rig.worker.QueueTask(kTaskSoftwareCheck);
    for (int i = 0; i < 15; ++i) rig.worker.WorkerStep();
    EXPECT_TRUE(rig.worker.PendingTasks().empty());
    EXPECT_TRUE(rig.device.keyboard->Reports().empty());
    const auto calls = rig.host.Calls();
    EXPECT_EQ(calls.back(), "upgrade 14 @0");  // runs regardless
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "disable @0"), 0);

    // Plugged back: the stored light goes out with the next task 9.
    rig.device.keyboard->Plug();
    rig.Run(kTaskKeyboardArrived);
    rig.Run(kTaskSetLight, 2);
    EXPECT_EQ(rig.Commands(), (std::vector<int>{0x07}));
    EXPECT_EQ(rig.device.keyboard->State().light.mode, 2);
}

TEST(DeviceWorker, IdleStepSendsALiveFrameOnlyWhenLiveColoursAreWantedAndAKeyboardIsThere) {
    struct Case {
        const char* name;
        LiveSource live;
        bool plugged;
        bool frame;
    };
    const Case cases[] = {
        {"music", LiveSource::Music, true, true},
        {"screen", LiveSource::Screen, true, true},
        {"nothing wanted", LiveSource::None, true, false},
        {"no keyboard", LiveSource::Music, false, false},
    };
    for (const Case& c : cases) {
        WorkerRig rig;
        rig.device.session.ledPositions = {{0x04, 0}, {0x05, 1}};
        if (!c.plugged) {
            rig.device.keyboard->Unplug();
            rig.Run(kTaskKeyboardRemoved);
        }
        rig.host.live = c.live;
        rig.host.liveColour = 0x00FF8000;  // blue 0xFF, green 0x80, red 0
        rig.worker.WorkerStep();
        const auto state = rig.device.keyboard->State();
        EXPECT_EQ(state.live_frame.complete_frames, c.frame ? 1 : 0) << c.name;
        if (c.frame) {
            // Red, green, blue of LEDs 0 and 1 (the two keys); LED 2 has no key and stays dark.
            const std::vector<int> leds(state.live_frame.leds.begin(),
                                        state.live_frame.leds.begin() + 9);
            EXPECT_EQ(leds, (std::vector<int>{0, 0x80, 0xFF, 0, 0x80, 0xFF, 0, 0, 0})) << c.name;
        }
    }
}

TEST(DeviceWorker, TheHostHearsOnceThatLiveFramesEndedSoItsSourcesLetGoOnTheWorker) {
    for (bool unplug : {false, true}) {
        SCOPED_TRACE(unplug ? "the keyboard goes" : "the mode changes");
        WorkerRig rig;
        rig.device.session.ledPositions = {{0x04, 0}};
        rig.host.live = LiveSource::Screen;
        rig.worker.WorkerStep();
        EXPECT_EQ(rig.device.keyboard->State().live_frame.complete_frames, 1);
        if (unplug) {
            rig.device.keyboard->Unplug();
            rig.Run(kTaskKeyboardRemoved);
        } else {
            rig.host.live = LiveSource::None;
        }
        for (int i = 0; i < 3; ++i) rig.worker.WorkerStep();
        const auto calls = rig.host.Calls();
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& c) { return c.find("live ended") == 0; }),
                  1);
    }
}

TEST(DeviceWorker, WritingAllKeysKeepsTheWindowDisabledAndSendsNoLiveFrame) {
    WorkerRig rig;
    rig.host.live = LiveSource::Music;
    for (int i = 0; i < 60; ++i) rig.device.session.viewKeys.push_back({4 + i, 0x00FFFFFF});
    rig.worker.QueueTask(kTaskWriteAllKeys);
    rig.worker.QueueTask(kTaskWriteKeys);
    rig.worker.WorkerStep();
    rig.worker.WorkerStep();
    auto commands = rig.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x04), 60);
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](int c) { return c >= 0xF0; }), 0);
    const auto calls = rig.host.Calls();
    // Between disable and enable of task 8 the keyboard received all 60 keys.
    const auto disable = std::find(calls.begin(), calls.end(), "disable @0");
    ASSERT_NE(disable, calls.end());
    EXPECT_EQ(*(disable + 1), "close wait @61");  // the slot, then the keys
    EXPECT_EQ(*(disable + 2), "enable @61");
    rig.worker.WorkerStep();  // the queue is empty now: live frames resume
    commands = rig.Commands();
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](int c) { return c >= 0xF0; }), 6);
}

/// A worker for its own thread, on the real clock, over a virtual keyboard not yet scanned.
struct ThreadRig {
    SteadyDeviceClock& clock = SteadyDeviceClock::Shared();
    std::shared_ptr<VirtualKeyboard> keyboard = MakeKeyboard();
    DeviceManager manager{keyboard, clock};
    FakeDeviceData data;
    FakeSession session;
    DeviceCommands commands{manager, data, session, clock};
    FakeWorkerHost host{manager, {{kRigVid, kRigPid, 0, L"", 301, 0, L""}}, *keyboard};
    DeviceWorker worker{commands, data, session, host, clock};

    ThreadRig() { manager.AddMatch({kRigVid, kRigPid, 0, L"", 301, 0, L""}); }
    static std::shared_ptr<VirtualKeyboard> MakeKeyboard() {
        VirtualKeyboardOptions options;
        options.vid = kRigVid;
        options.pid = kRigPid;
        return std::make_shared<VirtualKeyboard>(options);
    }
};

TEST(DeviceWorker, IdleThreadSleepsUntilATaskOrAWakeArrives) {
    ThreadRig rig;
    rig.session.ledPositions = {{0x04, 0}};
    DeviceWorker& worker = rig.worker;
    FakeWorkerHost& host = rig.host;
    VirtualKeyboard* keyboard = rig.keyboard.get();
    worker.StartWorker();
    worker.QueueTask(kTaskFirstConnection);
    for (int i = 0; i < 200 && !worker.PendingTasks().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Idle with nothing wanted: the worker asks once more after its last step, then sleeps.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const int asked = host.LiveQuestions();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(host.LiveQuestions(), asked);
    EXPECT_EQ(keyboard->State().live_frame.complete_frames, 0);

    // A page starts wanting live colours and wakes the worker: frames follow each step.
    host.live = LiveSource::Screen;
    worker.WakeForLiveColours();
    for (int i = 0; i < 200 && keyboard->State().live_frame.complete_frames < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(keyboard->State().live_frame.complete_frames, 3);

    // Wanted no more: after one more question the worker sleeps again.
    host.live = LiveSource::None;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int frames = keyboard->State().live_frame.complete_frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(keyboard->State().live_frame.complete_frames, frames);
    worker.StopWorker();
}

TEST(DeviceWorker, ThreadRunsQueuedTasksAndStops) {
    ThreadRig rig;
    rig.data.keys = {{1, 0, 0x04, 2, 0xE9}};
    DeviceWorker& worker = rig.worker;
    worker.StartWorker();
    worker.StartWorker();  // a second start does nothing
    worker.QueueTask(kTaskFirstConnection);
    worker.QueueTask(kTaskWriteKeys);
    for (int i = 0; i < 200 && !worker.PendingTasks().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.StopWorker();
    EXPECT_TRUE(worker.PendingTasks().empty());
    const auto reports = rig.keyboard->Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_GE(reports[1].time_us - reports[0].time_us, 16 * kMs);
    EXPECT_FALSE(rig.host.Disabled());
}

}  // namespace
}  // namespace Tessarin

namespace Tessarin {
namespace {

// Switching profiles for the focused application: the ledger of what each slot holds decides
// which keys go out.
struct SwitchRig : WorkerRig {
    SwitchRig() {
        device.session.viewKeys = {{0x04, 0}, {0x05, 0}, {0x07, 0}, {0x3A, 0}};
        device.data.keys = {{1, 0, 0x04, 2, 0xE9},  // profile 1: one key remapped
                            {2, 0, 0x05, 2, 0xEA},  // profile 2: a key and a macro
                            {2, 0, 0x07, 3, 4},
                            {4, 0, 0x3A, 2, 0x29}};  // profile 4 shares slot 3 with profile 3
        device.data.playTimes[4] = 1;
        device.data.records[4] = {{2, 0x41, 10}, {3, 0x41, 10}};
    }
    std::vector<int> SwitchTo(int profile) {
        device.keyboard->ClearReports();
        device.session.profile = profile;
        Run(kTaskSwitchProfile);
        return Commands();
    }
    int SlotValue(int slot, int key) const {
        return device.keyboard->State().key_values[slot][key];
    }
};

TEST(DeviceWorker, SwitchingSendsSelectProfileAloneWhenTheSlotHoldsTheProfile) {
    SwitchRig rig;
    // Unknown slots: every key of the layout goes out (a macro after its slot again).
    EXPECT_EQ(rig.SwitchTo(1), (std::vector<int>{0x06, 0x04, 0x04, 0x04, 0x04}));
    EXPECT_EQ(rig.SwitchTo(2), (std::vector<int>{0x06, 0x04, 0x04, 0x06, 0x00, 0x01, 0x02, 0x04}));
    EXPECT_EQ(rig.SlotValue(1, 0x04), 0xE9);
    EXPECT_EQ(rig.SlotValue(2, 0x05), 0xEA);
    EXPECT_EQ(rig.device.keyboard->State().macros.count({2, 0x07}), 1u);

    // Both slots are known now: switching back and forth selects only.
    for (int profile : {1, 2, 1}) {
        EXPECT_EQ(rig.SwitchTo(profile), (std::vector<int>{0x06})) << profile;
        EXPECT_EQ(rig.device.keyboard->State().selected_slot, profile);
    }

    // A changed assignment goes out alone; so does a changed macro.
    rig.device.data.keys[0].macro_value = 0xEB;
    EXPECT_EQ(rig.SwitchTo(1), (std::vector<int>{0x06, 0x04}));
    EXPECT_EQ(rig.SlotValue(1, 0x04), 0xEB);
    rig.device.data.records[4].push_back({2, 0x42, 10});
    EXPECT_EQ(rig.SwitchTo(2), (std::vector<int>{0x06, 0x06, 0x00, 0x01, 0x02}));
    EXPECT_EQ(rig.SwitchTo(2), (std::vector<int>{0x06}));
    EXPECT_EQ(rig.device.keyboard->State().rejected_reports, 0);
}

TEST(DeviceWorker, ProfilesSharingTheLastSlotReplaceEachOthersKeys) {
    SwitchRig rig;
    rig.Run(kTaskResetKeyboard);  // a reset leaves every slot empty, which the ledger knows
    EXPECT_EQ(rig.SwitchTo(3), (std::vector<int>{0x06}));
    EXPECT_EQ(rig.SwitchTo(4), (std::vector<int>{0x06, 0x04}));
    EXPECT_EQ(rig.SlotValue(3, 0x3A), 0x29);
    // Profile 3 assigns nothing: the key profile 4 gave the slot goes back to its own function.
    EXPECT_EQ(rig.SwitchTo(3), (std::vector<int>{0x06, 0x04}));
    EXPECT_EQ(rig.SlotValue(3, 0x3A), 0);
}

TEST(DeviceWorker, AFailedReportOrAReturningKeyboardMakesTheSlotUnknown) {
    SwitchRig rig;
    rig.SwitchTo(1);
    rig.SwitchTo(2);
    // One SetKey of a click's single-key write is lost: slot 1 is unknown again.
    bool failing = true;
    rig.device.keyboard->SetWriteFailure(
        [&](const uint8_t* report, size_t) { return failing && report[5] == 0x04; });
    rig.device.session.profile = 1;
    rig.Run(kTaskWriteKeys, 0x04);
    failing = false;
    EXPECT_EQ(rig.SwitchTo(1), (std::vector<int>{0x06, 0x04, 0x04, 0x04, 0x04}));
    EXPECT_EQ(rig.SwitchTo(2), (std::vector<int>{0x06}));  // slot 2 was not touched

    // The keyboard was away: what it holds may have changed elsewhere.
    rig.Run(kTaskKeyboardArrived);
    EXPECT_EQ(rig.SwitchTo(2).size(), 8u);
}

}  // namespace
}  // namespace Tessarin

namespace Tessarin {
namespace {

// A page queues a light change only when no task waits, trusting a waiting task to send the
// stored value. A task that already read its values no longer waits: the change gets its own.
TEST(DeviceWorker, AValueStoredWhileItsTaskRunsGetsATaskOfItsOwn) {
    WorkerRig rig;
    rig.device.data.lights[1] = {1, 2, 1, 0, 0};
    bool queuedAgain = false;
    rig.device.data.afterReadingLight = [&] {
        if (queuedAgain) return;
        rig.device.data.lights[1].brightness = 4;  // the slider moved on
        if (rig.worker.QueueEmpty()) {
            rig.worker.QueueTask(kTaskSetLight, 1);
            queuedAgain = true;
        }
    };
    rig.Run(kTaskSetLight, 1);
    ASSERT_TRUE(queuedAgain);
    rig.worker.WorkerStep();
    EXPECT_EQ(rig.Commands(), (std::vector<int>{0x07, 0x07}));
    EXPECT_EQ(rig.device.keyboard->State().light.brightness, 4);
}

TEST(DeviceWorker, ScriptFramesAreSentNewestFirstAtTheFrameRate) {
    WorkerRig rig;
    rig.device.session.ledPositions = {{0x04, 0}, {0x05, 1}};
    const std::vector<int> firstFrame = {0x09, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5};
    const std::vector<int> frame(firstFrame.begin() + 1, firstFrame.end());

    rig.worker.OfferFrame({{0x04, 0x0000FF}});
    rig.worker.OfferFrame({{0x05, 0x00FF00}});  // replaces the one waiting
    rig.worker.WorkerStep();
    EXPECT_EQ(rig.Commands(), firstFrame);  // the first frame switches to direct colours
    const auto& leds = rig.device.keyboard->State().live_frame.leds;
    EXPECT_EQ(leds[0], 0);  // key 0x04's frame never went out
    EXPECT_EQ(leds[4], 0xFF);

    // A frame sooner than 1/30 s after the last waits; later steps send it.
    rig.device.keyboard->ClearReports();
    rig.worker.OfferFrame({{0x04, 0xFF0000}});
    rig.worker.WorkerStep();
    EXPECT_TRUE(rig.Commands().empty());
    rig.device.clock.Wait(std::chrono::milliseconds(1000 / kScriptFrameRate + 1));
    rig.worker.WorkerStep();
    EXPECT_EQ(rig.Commands(), frame);
    rig.worker.WorkerStep();
    EXPECT_EQ(rig.Commands(), frame);  // nothing more waited

    // After a light mode (or the end of the frames) the next frame switches again.
    rig.device.data.lights[1] = {1, 1, 1, 0, 0};
    rig.Run(kTaskSetLight, 1);
    rig.device.keyboard->ClearReports();
    rig.worker.OfferFrame({{0x04, 1}});
    rig.worker.WorkerStep();
    EXPECT_EQ(rig.Commands(), firstFrame);
    rig.worker.EndOfferedFrames();
    rig.device.keyboard->ClearReports();
    rig.worker.OfferFrame({{0x04, 1}});
    rig.worker.EndOfferedFrames();  // dropped before it went out
    rig.worker.WorkerStep();
    EXPECT_TRUE(rig.Commands().empty());
}

// "Reset keys" right after start, with profile 3 current: every key goes to slot 3.
TEST(DeviceWorker, WritingAllKeysSelectsTheCurrentProfilesSlotFirst) {
    SwitchRig rig;
    rig.device.session.profile = 3;
    rig.Run(kTaskWriteAllKeys);
    const auto packets = rig.device.Packets();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.front(), MakeSelectProfile(3));
    for (const Packet& packet : packets) {
        if (packet[4] == 0x04) {
            EXPECT_EQ(packet[5], 3);
        }
    }
    EXPECT_EQ(rig.device.keyboard->State().selected_slot, 3);
}

// Two profiles sharing the last slot, a full layout of keys, three keys apart: after one full
// write the ledger knows the slot, and each switch writes the three keys alone.
TEST(DeviceWorker, AFullWriteMakesTheSlotKnownSoSwitchesWriteOnlyTheDifferences) {
    WorkerRig rig;
    for (int code = 0x04; code < 0x04 + 104; ++code)
        rig.device.session.viewKeys.push_back({code, 0});
    rig.device.data.keys = {{4, 0, 0x10, 2, 0xE9}, {4, 0, 0x11, 2, 0xEA}, {4, 0, 0x12, 1, 1}};
    auto switchTo = [&](int profile) {
        rig.device.keyboard->ClearReports();
        rig.device.session.profile = profile;
        rig.Run(kTaskSwitchProfile);
        return rig.Commands();
    };
    rig.device.session.profile = 3;
    rig.Run(kTaskWriteAllKeys);
    EXPECT_EQ(rig.Commands().size(), 105u);
    // The long write showed its progress, key by key.
    ASSERT_EQ(rig.host.progress.size(), 105u);
    EXPECT_EQ(rig.host.progress.front(), std::make_pair(0, 104));
    EXPECT_EQ(rig.host.progress.back(), std::make_pair(104, 104));

    rig.host.progress.clear();
    EXPECT_EQ(switchTo(4), (std::vector<int>{0x06, 0x04, 0x04, 0x04}));
    EXPECT_EQ(switchTo(3), (std::vector<int>{0x06, 0x04, 0x04, 0x04}));
    EXPECT_EQ(switchTo(5), (std::vector<int>{0x06})) << "identical to profile 3";
    EXPECT_TRUE(rig.host.progress.empty()) << "three keys need no progress bar";
    const auto state = rig.device.keyboard->State();
    EXPECT_EQ(state.key_values[3][0x10], 0);
    EXPECT_EQ(state.rejected_reports, 0);
}

// Unplugged before its removal is handled, the keyboard takes no report: a long write stops
// after a few keys instead of failing through the whole layout (which kept the removal, and the
// window's no-keyboard view, waiting behind it), and the slot stays unknown.
TEST(DeviceWorker, ALongWriteStopsWhenTheKeyboardTakesNoMoreReports) {
    WorkerRig rig;
    for (int code = 0x04; code < 0x04 + 104; ++code)
        rig.device.session.viewKeys.push_back({code, 0});
    rig.device.session.profile = 3;
    rig.device.keyboard->Unplug();
    for (int code : {kTaskWriteAllKeys, kTaskSwitchProfile}) {
        const int64_t start = rig.device.clock.NowMicroseconds();
        rig.Run(code);
        EXPECT_LT(rig.device.clock.NowMicroseconds() - start, 1000 * kMs) << "task " << code;
    }
    EXPECT_FALSE(rig.device.commands.Ledger().Contents(3)) << "the slot was never written";
}

}  // namespace
}  // namespace Tessarin
