// device_bench — what one live frame costs: the LED table built from 104 view keys, the six
// chunk reports, the device manager's lock and the virtual keyboard's checks, state and record.
//
//   device_bench              median CPU time per frame over batches of frames
//   device_bench --callgrind  also runs itself under valgrind's callgrind and reports the
//                             instructions per frame (valgrind must be installed)
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/DeviceCommands.h"
#include "device/DeviceTypes.h"
#include "device/virtual/VirtualKeyboard.h"
#include "tests/device/DeviceFakes.h"

#ifdef TESSARIN_HAVE_CALLGRIND
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

using namespace Tessarin;

constexpr int kKeys = 104;

// A full-size keyboard view whose colours change every frame, like a music effect.
class MovingView : public KeyboardSession {
public:
    MovingView() {
        for (int i = 0; i < kKeys; ++i) keys_.push_back({4 + i, 0});
    }
    int CurrentProfile() override { return 1; }
    int CurrentFnLayer() override { return 0; }
    std::vector<ViewKey> ViewKeys() override { return keys_; }
    /// The next frame's colours, in place, as the worker's reused frame holds them.
    const std::vector<ViewKey>& NextFrame() {
        ++tick_;
        for (ViewKey& key : keys_)
            key.colour = static_cast<uint32_t>((key.key_code * 2654435761u + tick_) & 0xFFFFFF);
        return keys_;
    }
    int LedPosition(int keyCode) override { return keyCode - 4; }

private:
    std::vector<ViewKey> keys_;
    uint32_t tick_ = 0;
};

double CpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

struct Rig {
    ManualDeviceClock clock;
    std::shared_ptr<VirtualKeyboard> keyboard;
    std::unique_ptr<DeviceManager> manager;
    FakeDeviceData data;  // nothing stored
    MovingView view;
    std::unique_ptr<DeviceCommands> commands;

    Rig() {
        VirtualKeyboardOptions options;
        options.vid = 0x1A2B;
        options.pid = 0x3C4D;
        options.clock = &clock;
        options.history_limit = 6000;
        keyboard = std::make_shared<VirtualKeyboard>(options);
        manager = std::make_unique<DeviceManager>(keyboard, clock);
        manager->AddMatch({0x1A2B, 0x3C4D, 0, L"", 301, 0, L""});
        manager->Refresh();
        manager->SetCurrentType(kPreferredDeviceType);
        commands = std::make_unique<DeviceCommands>(*manager, data, view, clock);
    }
};

int RunFrames(int frames) {
    Rig rig;
    for (int i = 0; i < 100; ++i) rig.commands->SendLiveFrame(rig.view.NextFrame());  // warm up
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i) rig.commands->SendLiveFrame(rig.view.NextFrame());
    CALLGRIND_STOP_INSTRUMENTATION;
    return rig.keyboard->State().rejected_reports == 0 ? 0 : 1;
}

double MedianMicrosecondsPerFrame() {
    Rig rig;
    constexpr int kBatches = 41;
    constexpr int kFramesPerBatch = 500;
    std::vector<double> perFrame;
    for (int batch = 0; batch < kBatches; ++batch) {
        const double start = CpuMicroseconds();
        for (int i = 0; i < kFramesPerBatch; ++i) rig.commands->SendLiveFrame(rig.view.NextFrame());
        perFrame.push_back((CpuMicroseconds() - start) / kFramesPerBatch);
    }
    std::sort(perFrame.begin(), perFrame.end());
    return perFrame[perFrame.size() / 2];
}

// Runs this program under callgrind with instrumentation only around the frames; returns the
// instructions per frame, or a negative number when valgrind could not be run.
double CallgrindInstructionsPerFrame(const char* self) {
    constexpr int kFrames = 2000;
    char outFile[] = "/tmp/device_bench_callgrind_XXXXXX";
    const int fd = mkstemp(outFile);
    if (fd < 0) return -1;
    close(fd);
    const std::string command =
        std::string("valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file=") +
        outFile + " " + self + " --frames " + std::to_string(kFrames) + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    double instructions = -1;
    std::ifstream in(outFile);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) {
            instructions = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
        }
    }
    std::remove(outFile);
    if (status != 0 || instructions < 0) return -1;
    return instructions / kFrames;
}

}  // namespace

int main(int argc, char** argv) {
    bool callgrind = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            return RunFrames(std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--callgrind") == 0) callgrind = true;
    }
    const double median = MedianMicrosecondsPerFrame();
    std::printf(
        "live frame to the virtual keyboard: median %.2f us CPU per frame (target < 20 us)\n",
        median);
    if (callgrind) {
        const double instructions = CallgrindInstructionsPerFrame(argv[0]);
        if (instructions < 0) {
            std::printf("callgrind: could not run valgrind\n");
            return 1;
        }
        std::printf("callgrind: %.0f instructions per frame\n", instructions);
    }
    return median < 20.0 ? 0 : 2;
}
