// profile_switch_bench — what a profile switch costs on the keyboard: the worker, the device
// manager and a virtual keyboard on the real clock, a 104-key layout, and two profiles that share
// the keyboard's last slot and differ in three keys. Prints the time and the reports of each
// switch: the first into the slot writes every key (nothing is known of it yet), the ones after
// only what differs.
//
//   profile_switch_bench [--switches N]   (default 4 switches after the first)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "device/DeviceClock.h"
#include "device/DeviceCommands.h"
#include "device/DeviceScan.h"
#include "device/DeviceTypes.h"
#include "device/DeviceWorker.h"
#include "device/TaskCodes.h"
#include "device/WorkerHost.h"
#include "device/virtual/VirtualKeyboard.h"
#include "tests/device/DeviceFakes.h"

namespace {

using namespace Tessarin;

constexpr int kKeys = 104;
constexpr int kFirstProfile = 3, kSecondProfile = 4;  // both on the last slot

// Profile 3 remaps nothing; profile 4 remaps three keys.
class TwoProfiles : public FakeDeviceData {
public:
    TwoProfiles() {
        for (int code : {0x10, 0x11, 0x12}) keys.push_back({kSecondProfile, 0, code, 2, 0xE9});
    }
    std::vector<int> LoadProfileNumbers() override { return {1, 2, 3, 4}; }
};

class Session : public KeyboardSession {
public:
    Session() {
        for (int i = 0; i < kKeys; ++i) keys_.push_back({4 + i, 0});
    }
    int profile = kFirstProfile;
    int CurrentProfile() override { return profile; }
    int CurrentFnLayer() override { return 0; }
    std::vector<ViewKey> ViewKeys() override { return keys_; }
    int LedPosition(int keyCode) override { return keyCode - 4; }

private:
    std::vector<ViewKey> keys_;
};

// The main window as far as a switch needs it: the scan, nothing shown.
class Host : public WorkerHost {
public:
    Host(DeviceManager& manager, std::vector<DeviceMatch> lines)
        : manager_(manager), lines_(std::move(lines)) {}
    ScanOutcome ScanDevices() override {
        return ScanCatalogue(manager_, lines_, kPreferredDeviceType).outcome;
    }
    ScanOutcome SelectKeyboard(int) override { return ScanDevices(); }
    void RunUpgradeTask(int) override {}
    void DisableMainWindow() override {}
    void EnableMainWindow() override {}
    void CloseWaitDialog() override {}
    void ReloadPages(PageReload) override {}
    LiveSource LiveColoursWanted() override { return LiveSource::None; }
    bool RenderLiveColours(LiveSource, std::vector<ViewKey>&) override { return false; }

private:
    DeviceManager& manager_;
    std::vector<DeviceMatch> lines_;
};

}  // namespace

int main(int argc, char** argv) {
    int switches = 4;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--switches") == 0) switches = std::atoi(argv[i + 1]);

    SteadyDeviceClock clock;
    VirtualKeyboardOptions options;
    options.vid = 0x1A2B;
    options.pid = 0x3C4D;
    options.clock = &clock;
    auto keyboard = std::make_shared<VirtualKeyboard>(options);
    DeviceManager manager(keyboard, clock);
    const std::vector<DeviceMatch> lines = {{0x1A2B, 0x3C4D, 0, L"", 301, 0, L""}};
    manager.AddMatch(lines[0]);
    TwoProfiles data;
    Session session;
    DeviceCommands commands(manager, data, session, clock);
    Host host(manager, lines);
    DeviceWorker worker(commands, data, session, host, clock);
    worker.QueueTask(kTaskKeyboardArrived);
    worker.WorkerStep();

    std::printf("switch                          time      reports\n");
    for (int i = 0; i <= switches; ++i) {
        session.profile = i % 2 == 0 ? kSecondProfile : kFirstProfile;
        keyboard->ClearReports();
        const auto start = std::chrono::steady_clock::now();
        worker.QueueTask(kTaskSwitchProfile);
        worker.WorkerStep();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        std::printf("%-30s %7.0f ms  %5zu\n",
                    i == 0 ? "into the slot, nothing known" : "3 keys apart, slot known", ms,
                    keyboard->Reports().size());
    }
    return keyboard->State().rejected_reports == 0 ? 0 : 1;
}
