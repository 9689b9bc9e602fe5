// The worker's task handling and the report order of each sequence, against the virtual
// keyboard on a manual clock.
#include "device/DeviceWorker.h"

#include <gtest/gtest.h>

#include "FakeWorkerHost.h"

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
    void Run(int code) {
        worker.QueueTask(code);
        worker.WorkerStep();
    }
    std::vector<int> Commands() const { return device.Commands(); }
};

TEST(DeviceWorker, FirstConnectionScansOnceAndStartsTheAnalyser) {
    WorkerRig rig(false);
    rig.Run(kTaskFirstConnection);
    rig.Run(kTaskFirstConnection);
    EXPECT_EQ(rig.host.Calls(), (std::vector<std::string>{"scan @0", "audio @0"}));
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
    };
    const std::vector<std::string> closing = {"disable @0", "close wait @N", "enable @N"};
    const Case cases[] = {
        {"device selector", kTaskDeviceSelected, {}, {"disable @0", "enable @0"}},
        {"reload", kTaskReloadPages, {}, {"disable @0", "reload pages @0", "enable @0"}},
        {"write keys", kTaskWriteKeys, {0x06, 0x04, 0x06, 0x00, 0x01, 0x02}, closing},
        {"clear macro keys",
         kTaskClearMacroKeys,
         {0x04},
         {"disable @0", "reload keys @1", "close wait @1", "enable @1"}},
        {"write all keys", kTaskWriteAllKeys, {0x04, 0x04, 0x04, 0x06, 0x00, 0x01, 0x02}, closing},
        {"light", kTaskSetLight, {0x07}, closing},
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
        rig.host.deletedMacro = 4;
        rig.host.lightMode = 1;
        const size_t before = rig.host.Calls().size();
        rig.Run(c.code);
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

TEST(DeviceWorker, SingleKeyWritesOnlyTheSelectedKeyOnce) {
    WorkerRig rig;
    rig.device.data.keys = {{1, 0, 0x04, 2, 0xE9}, {1, 0, 0x05, 7, 3}};
    rig.device.session.selectedKey = 0x05;
    rig.worker.SetSingleKey();
    rig.Run(kTaskWriteKeys);
    EXPECT_EQ(rig.Commands(), (std::vector<int>{0x06, 0x00, 0x01, 0x02}));
    EXPECT_EQ(rig.device.Gaps().front(), 100 * kMs);
    rig.device.keyboard->ClearReports();
    rig.Run(kTaskWriteKeys);  // the flag was cleared: every stored row again
    EXPECT_EQ(rig.Commands(), (std::vector<int>{0x06, 0x04, 0x06, 0x00, 0x01, 0x02}));
}

TEST(DeviceWorker, TasksAreDroppedWithoutAKeyboard) {
    WorkerRig rig;
    rig.device.keyboard->Unplug();
    rig.Run(kTaskKeyboardRemoved);
    EXPECT_FALSE(rig.worker.DevicePresent());
    rig.device.data.lights[2] = {2, 1, 1, 0, 0};
    rig.host.lightMode = 2;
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
    rig.Run(kTaskSetLight);
    EXPECT_EQ(rig.Commands(), (std::vector<int>{0x07}));
    EXPECT_EQ(rig.device.keyboard->State().light.mode, 2);
}

TEST(DeviceWorker, IdleStepSendsALiveFrameOnlyWhenTheLightPageShowsALiveMode) {
    struct Case {
        const char* name;
        bool visible;
        int page;
        int type;
        int features;
        bool frame;
    };
    const Case cases[] = {
        {"music", true, 3, 301, kLightFeatureMusic | 0x1, true},
        {"screen", true, 3, 399, kLightFeatureScreen, true},
        {"hidden", false, 3, 301, kLightFeatureMusic, false},
        {"key page", true, 1, 301, kLightFeatureMusic, false},
        {"other keyboard", true, 3, 400, kLightFeatureMusic, false},
        {"static mode", true, 3, 301, 0x1F, false},
    };
    for (const Case& c : cases) {
        WorkerRig rig;
        rig.host.visible = c.visible;
        rig.host.page = c.page;
        rig.host.deviceType = c.type;
        rig.host.lightFeatures = c.features;
        rig.worker.WorkerStep();
        EXPECT_EQ(rig.device.keyboard->State().live_frame.complete_frames, c.frame ? 1 : 0)
            << c.name;
    }
}

TEST(DeviceWorker, WritingAllKeysKeepsTheWindowDisabledAndSendsNoLiveFrame) {
    WorkerRig rig;
    rig.host.lightFeatures = kLightFeatureMusic;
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
    EXPECT_EQ(*(disable + 1), "close wait @60");
    EXPECT_EQ(*(disable + 2), "enable @60");
    rig.worker.WorkerStep();  // the queue is empty now: live frames resume
    commands = rig.Commands();
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](int c) { return c >= 0xF0; }), 6);
}

TEST(DeviceWorker, ThreadRunsQueuedTasksAndStops) {
    SteadyDeviceClock& clock = SteadyDeviceClock::Shared();
    VirtualKeyboardOptions options;
    options.vid = kRigVid;
    options.pid = kRigPid;
    auto keyboard = std::make_shared<VirtualKeyboard>(options);
    DeviceManager manager(keyboard, clock);
    manager.AddMatch({kRigVid, kRigPid, 0, L"", 301, 0, L""});
    FakeDeviceData data;
    FakeSession session;
    DeviceCommands commands(manager, data, session, clock);
    FakeWorkerHost host(manager, {{kRigVid, kRigPid, 0, L"", 301, 0, L""}}, *keyboard);
    DeviceWorker worker(commands, data, session, host, clock);
    data.keys = {{1, 0, 0x04, 2, 0xE9}};
    worker.StartWorker();
    worker.StartWorker();  // a second start does nothing
    worker.QueueTask(kTaskFirstConnection);
    worker.QueueTask(kTaskWriteKeys);
    for (int i = 0; i < 200 && !worker.PendingTasks().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.StopWorker();
    EXPECT_TRUE(worker.PendingTasks().empty());
    const auto reports = keyboard->Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_GE(reports[1].time_us - reports[0].time_us, 16 * kMs);
    EXPECT_FALSE(host.Disabled());
}

}  // namespace
}  // namespace Tessarin
