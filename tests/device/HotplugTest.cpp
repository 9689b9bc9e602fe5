// Hot-plug: interface names built from ids, and arrivals and removals through the handler, fed
// by the virtual keyboard the way the udev monitor feeds it.
#include "device/HotplugHandler.h"

#include <gtest/gtest.h>

#include "FakeWorkerHost.h"
#include "device/DeviceWorker.h"
#include "platform/HidInterfaceName.h"

namespace Tessarin {
namespace {

// Each case is a bus, vendor id, product id, interface number and node name with the name expected
// from it: interface 1 becomes MI_01, interface -1 leaves out the MI_ part, ids are written as
// four upper-case hex digits, the node name is upper-cased, and the Bluetooth bus puts the ids in
// a different layout.
TEST(HidInterfaceName, BuildsSystemStyleNamesFromIds) {
    struct Case {
        HidDeviceDescription device;
        const wchar_t* name;
    };
    const Case cases[] = {
        {{kHidBusUsb, 0x1a2b, 0x3c4d, 1, "hidraw3"},
         L"\\\\?\\HID#VID_1A2B&PID_3C4D&MI_01#HIDRAW3#{4D1E55B2-F16F-11CF-88CB-001111000030}"},
        {{kHidBusUsb, 0x0001, 0x0002, -1, "hidraw0"},
         L"\\\\?\\HID#VID_0001&PID_0002#HIDRAW0#{4D1E55B2-F16F-11CF-88CB-001111000030}"},
        {{kHidBusBluetooth, 0x1a2b, 0x3c4d, -1, "hidraw9"},
         L"\\\\?\\HID#{00001812-0000-1000-8000-00805F9B34FB}_DEV_VID&021A2B_PID&3C4D#HIDRAW9#"
         L"{4D1E55B2-F16F-11CF-88CB-001111000030}"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildHidInterfaceName(c.device), c.name);

    HidDeviceDescription parsed;
    // The id text is three colon-separated hex fields, bus, vendor and product, so
    // "0003:00001A2B:00003C4D" gives bus kHidBusUsb, vid 0x1A2B and pid 0x3C4D.
    ASSERT_TRUE(ParseHidId("0003:00001A2B:00003C4D", parsed));
    EXPECT_EQ(parsed.bus, kHidBusUsb);
    EXPECT_EQ(parsed.vid, 0x1A2B);
    EXPECT_EQ(parsed.pid, 0x3C4D);
    // Empty text, a missing field, a nine-digit field, non-hex fields and a fourth field must all
    // fail; streaming the input names the case that did not.
    for (const char* bad : {"", "0003:1A2B", "0003:00011A2B0:1", "x:y:z", "0003:1A2B:3C4D:9"}) {
        EXPECT_FALSE(ParseHidId(bad, parsed)) << bad;
    }
}

TEST(HotplugHandler, QueuesScansForCatalogueInterfacesOnly) {
    std::vector<int> queued;
    HotplugHandler handler({{1, 1, 0, L"", 301, 0, L"VID_1A2B&PID_3C4D&MI_01"},
                            {1, 2, 0, L"", 301, 2, L"VID_1A2B&PID_5E6F"},
                            {1, 3, 0, L"", 302, 0, L""}},
                           [&](int task) { queued.push_back(task); });
    const WideString cable =
        L"\\\\?\\hid#vid_1a2b&pid_3c4d&mi_01#x#{4d1e55b2}";  // upper-cased first
    const WideString other = L"\\\\?\\HID#VID_1A2B&PID_3C4D&MI_00#X";
    const WideString bluetooth =
        L"\\\\?\\HID#{00001812-0000-1000-8000-00805F9B34FB}_DEV_VID&021A2B_PID&5E6F";
    handler.OnHotplugEvent({HotplugAction::Arrival, cable});
    handler.OnHotplugEvent({HotplugAction::Arrival, other});
    handler.OnHotplugEvent({HotplugAction::Arrival, bluetooth});
    // A removal only queues a task for a line marked present, and nothing has been marked yet.
    handler.OnHotplugEvent({HotplugAction::Removal, cable});  // not marked present: nothing
    EXPECT_EQ(queued, (std::vector<int>{kTaskKeyboardArrived}));

    handler.SetPresent({true, true, false});
    handler.OnHotplugEvent({HotplugAction::Removal, bluetooth});
    handler.OnHotplugEvent({HotplugAction::Removal, cable});
    handler.OnHotplugEvent({HotplugAction::Removal, cable});  // already marked gone
    EXPECT_EQ(queued, (std::vector<int>{kTaskKeyboardArrived, kTaskKeyboardRemoved}));
    EXPECT_EQ(handler.Present(), (std::vector<bool>{false, true, false}));
}

// The keyboard feeds the handler, the handler queues into the worker, and the worker scans through
// the fake host, the same path the udev monitor takes.
TEST(HotplugHandler, VirtualKeyboardPlugAndUnplugReachTheWorker) {
    const std::vector<DeviceMatch> lines = {
        {kRigVid, kRigPid, 0, L"", 301, 0, L"VID_1A2B&PID_3C4D&MI_01"}};
    VirtualKeyboardOptions options;
    // Starting unplugged makes the first connection find nothing, so the later arrival is what
    // brings the device in.
    options.plugged = false;
    DeviceRig rig(options);
    FakeWorkerHost host(rig.manager, lines, *rig.keyboard);
    DeviceWorker worker(rig.commands, rig.data, rig.session, host, rig.clock);
    HotplugHandler handler(lines, [&](int task) { worker.QueueTask(task); });
    rig.keyboard->SetHotplugSink(&handler);

    worker.QueueTask(kTaskFirstConnection);
    worker.WorkerStep();
    EXPECT_FALSE(worker.DevicePresent());

    // Plug delivers its events synchronously: the arrival task is pending as soon as Plug returns,
    // before any worker step.
    rig.keyboard->Plug();
    EXPECT_EQ(worker.PendingTasks(), (std::vector<int>{kTaskKeyboardArrived}));
    worker.WorkerStep();
    EXPECT_TRUE(worker.DevicePresent());
    EXPECT_TRUE(worker.KeyboardMatched());
    // The handler learns which lines are present from the host's last scan; without this the
    // unplug below would queue no removal, as the first hotplug test shows.
    handler.SetPresent(host.lastConnected);

    rig.data.lights[5] = {5, 2, 2, 0, 0};
    // The task carries the light's key 5, and the keyboard's light mode becoming 5 shows the
    // command reached the device.
    worker.QueueTask(kTaskSetLight, 5);
    worker.WorkerStep();
    EXPECT_EQ(rig.keyboard->State().light.mode, 5);

    rig.keyboard->Unplug();
    EXPECT_EQ(worker.PendingTasks(), (std::vector<int>{kTaskKeyboardRemoved}));
    worker.WorkerStep();
    EXPECT_FALSE(worker.DevicePresent());
    // Handling the removal also cleared the handler's mark for the only line.
    EXPECT_EQ(handler.Present(), (std::vector<bool>{false}));
}

}  // namespace
}  // namespace Tessarin
