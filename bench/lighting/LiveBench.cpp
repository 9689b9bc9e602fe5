// live_bench — what the live lights cost and how fast they follow the sound:
//
//   music    CPU time of one music frame (take the samples, analyse, paint both effects,
//            compose, hand over) for a few effect pairs, with a tone playing; target ≤ 150 µs
//   screen   CPU time of one screen sample of the display's root window (grab and average into
//            6 × 21 cells) on this thread, and of the sampler running by itself at its own
//            pace for a few seconds; targets ≤ 2 ms per sample, < 5 % of a core at 30 samples/s.
//            Needs $DISPLAY (run under xvfb-run -s "-screen 0 1920x1080x24"); a painted
//            picture of that size stands in without one (the average only)
//   latency  sound to LED: a private PulseAudio daemon with a null output, the music lights, the
//            worker and the virtual keyboard in this process; a tone starts playing (pacat),
//            and the time from the moment the tone reaches the output's monitor to the first
//            live frame whose keys are lit is measured, ten times; target < 50 ms.
//            Needs pulseaudio and pacat
//
//   live_bench [music|screen|latency]...   (all three when none is named)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "device/DeviceCommands.h"
#include "device/DeviceManager.h"
#include "device/DeviceWorker.h"
#include "device/virtual/VirtualKeyboard.h"
#include "lighting/LiveLighting.h"
#include "platform/AudioCapture.h"
#include "platform/ScreenGrabber.h"
#include "tests/device/DeviceFakes.h"
#include "tests/lighting/LiveFakes.h"
#include "tests/support/PrivateSoundServer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double ProcessCpuUs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

struct Figures {
    double median = 0;
    double p95 = 0;
    double max = 0;
};

constexpr int kFirstCode = 0x10;  // the grid's first key code

Figures Summarise(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[values.size() * 95 / 100], values.back()};
}

// --- music -------------------------------------------------------------------------------

void BenchMusic() {
    std::printf("music frame (analysis + picture + handover), a tone playing, 3000 frames each:\n");
    struct Pair {
        const char* name;
        MusicSettings settings;
    };
    const Pair kPairs[] = {
        {"hues around the middle over black (the default of RGB keyboards)", {17, 300, 0, 100}},
        {"rainbow over a colour list", {15, 300, 13, 60}},
        {"hues around two points (the most expensive pair)", {17, 300, 18, 50}},
        {"one colour over one colour (the cheapest pair)", {2, 300, 7, 100}},
    };
    for (const Pair& pair : kPairs) {
        auto owned = std::make_unique<LiveFakes::ScriptedCapture>();
        LiveFakes::ScriptedCapture* capture = owned.get();
        Visualizer visualizer(std::move(owned));
        visualizer.SetSettings(pair.settings);
        // One second of tone, fed 15 ms per frame outside the timing (making it is not the
        // visualizer's cost).
        const auto tone = LiveFakes::Tone(440, 0.6, 48000);
        const size_t perFrame = LiveFakes::kFramesPerRender * 2;
        auto feed = [&](int frame) {
            const size_t at = (size_t(frame) * perFrame) % (tone.size() - perFrame);
            capture->Feed(
                std::vector<float>(tone.begin() + long(at), tone.begin() + long(at + perFrame)));
        };
        for (int i = 0; i < 200; ++i) {  // warm caches and tables
            feed(i);
            visualizer.RenderFrame();
        }
        std::vector<double> cpu;
        for (int i = 0; i < 3000; ++i) {
            feed(i);
            const double start = ThreadCpuUs();
            visualizer.RenderFrame();
            cpu.push_back(ThreadCpuUs() - start);
        }
        const Figures f = Summarise(cpu);
        std::printf("  %-66s median %6.1f µs, 95%% %6.1f µs  → %.2f %% of a core at 66 frames/s\n",
                    pair.name, f.median, f.p95, f.median * (1000.0 / 15) / 1e4);
    }
    // What the worker does per live frame with the music picture: 126 keys sampled.
    auto capture = std::make_unique<LiveFakes::ScriptedCapture>();
    capture->PlayContinuously(440, 0.6);
    LiveBackends backends;
    backends.audio = std::move(capture);
    backends.screen = [](Tessarin::GrabberOptions) { return nullptr; };
    LiveLighting live(std::move(backends));
    live.SetKeyGrid(LiveFakes::GridLayout(6, 21, kFirstCode));
    live.SetSource(Tessarin::LiveSource::Music);
    std::vector<Tessarin::ViewKey> keys;
    std::vector<double> cpu;
    for (int i = 0; i < 300; ++i) {
        std::this_thread::sleep_for(1ms);
        const double start = ThreadCpuUs();
        live.SampleKeyColours(keys);
        cpu.push_back(ThreadCpuUs() - start);
    }
    live.SetSource(Tessarin::LiveSource::None);
    std::printf("  the worker's key colours of one frame (6 × 21 keys): median %.2f µs\n",
                Summarise(cpu).median);
}

// --- screen ------------------------------------------------------------------------------

void BenchScreen() {
    std::unique_ptr<Tessarin::ScreenGrabber> grabber;
    LiveFakes::PaintedDisplay painted(1920, 1080);
    if (getenv("DISPLAY")) grabber = Tessarin::MakeDisplayScreenGrabber();
    if (!grabber) {
        std::printf(
            "screen sample: no display; a painted 1920 × 1080 picture stands in (average "
            "only)\n");
        painted.screen.Paint(0, 960, 0, 0, 255);
        painted.screen.Paint(960, 1920, 0, 255, 0);
        grabber = painted.Factory()({});
    }
    Tessarin::ScreenImage image;
    if (!grabber->Grab(image)) {
        std::printf("screen sample: the display cannot be read\n");
        return;
    }
    std::printf("screen sample of a %d × %d screen into 6 × 21 cells, 300 samples:\n", image.width,
                image.height);
    std::vector<double> cpu, grab, wall;
    ScreenGrid grid;
    for (int i = 0; i < 300; ++i) {
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuUs();
        grabber->Grab(image);
        const double grabbed = ThreadCpuUs();
        AverageGrid(image, 6, 21, GridSampleStep(image.width, image.height), grid);
        cpu.push_back(ThreadCpuUs() - cpuStart);
        grab.push_back(grabbed - cpuStart);
        wall.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const Figures f = Summarise(cpu), g = Summarise(grab), w = Summarise(wall);
    std::printf(
        "  CPU of this process per sample: median %.3f ms, 95%% %.3f ms (the grab "
        "request %.3f ms of it)\n",
        f.median / 1e3, f.p95 / 1e3, g.median / 1e3);
    std::printf(
        "  wall time per sample (the X server copies the screen meanwhile): median %.3f "
        "ms\n",
        w.median / 1e3);

    // The sampler at its own pace, its reader taking every sample as the worker does.
    LiveBackends backends;
    backends.audio = std::make_unique<LiveFakes::ScriptedCapture>();
    if (getenv("DISPLAY") && Tessarin::MakeDisplayScreenGrabber())
        backends.screen = [](Tessarin::GrabberOptions) { return Tessarin::MakeDisplayScreenGrabber(); };
    else
        backends.screen = painted.Factory();
    LiveLighting live(std::move(backends));
    live.SetKeyGrid(LiveFakes::GridLayout(6, 21, kFirstCode));
    std::vector<Tessarin::ViewKey> keys;
    live.SetSource(Tessarin::LiveSource::Screen);
    std::this_thread::sleep_for(200ms);
    const int before = live.Screen().SamplesTaken();
    const double cpuBefore = ProcessCpuUs();
    const auto start = Clock::now();
    while (Clock::now() - start < 5s) {
        live.SampleKeyColours(keys);
        std::this_thread::sleep_for(16ms);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu5 = ProcessCpuUs() - cpuBefore;
    const int samples = live.Screen().SamplesTaken() - before;
    live.SetSource(Tessarin::LiveSource::None);
    std::printf(
        "  the sampler running with a reader every 16 ms: %.1f samples/s, %.2f %% of a core "
        "(this process, reader included)\n",
        samples / seconds, cpu5 / seconds / 1e4);
}

// --- latency -----------------------------------------------------------------------------

using sound_support::RunTool;

/// The main window as the worker sees it: a keyboard is there, the music lights answer.
class LiveHost final : public Tessarin::WorkerHost {
public:
    explicit LiveHost(LiveLighting& live) : live_(live) {}
    Tessarin::ScanOutcome ScanDevices() override { return {true, true}; }
    Tessarin::ScanOutcome SelectKeyboard(int) override { return {true, true}; }
    void RunUpgradeTask(int) override {}
    void DisableMainWindow() override {}
    void EnableMainWindow() override {}
    void CloseWaitDialog() override {}
    void ReloadPages(Tessarin::PageReload) override {}
    Tessarin::LiveSource LiveColoursWanted() override { return live_.Source(); }
    bool RenderLiveColours(Tessarin::LiveSource, std::vector<Tessarin::ViewKey>& keys) override {
        return live_.SampleKeyColours(keys);
    }

private:
    LiveLighting& live_;
};

void BenchLatency() {
    if (RunTool({"sh", "-c", "command -v pulseaudio && command -v pacat"}) != 0) {
        std::printf("sound to LED: pulseaudio or pacat is not installed\n");
        return;
    }
    PrivateSoundServer server({"out"});
    if (!server.Start()) {
        std::printf("sound to LED: the private sound server did not start\n");
        return;
    }
    // A 300 ms tone, written once.
    const std::string tone = server.WriteTone(0.3, 440.0);

    // The program's chain: music lights → worker → virtual keyboard, all on real threads.
    Tessarin::SteadyDeviceClock& clock = Tessarin::SteadyDeviceClock::Shared();
    Tessarin::VirtualKeyboardOptions options;
    options.vid = 0x1A2B;
    options.pid = 0x3C4D;
    auto keyboard = std::make_shared<Tessarin::VirtualKeyboard>(options);
    Tessarin::DeviceManager manager(keyboard, clock);
    manager.AddMatch({0x1A2B, 0x3C4D, 0, L"", 301, 0, L""});
    manager.Refresh();
    manager.SetCurrentType(301);
    // No stored rows; the 6 × 21 keys light LEDs 0 to 107.
    Tessarin::FakeDeviceData data;
    Tessarin::FakeSession session;
    for (int led = 0; led < 108; ++led) session.ledPositions[0x10 + led] = led;
    Tessarin::DeviceCommands commands(manager, data, session, clock);
    LiveLighting live;
    live.SetKeyGrid(LiveFakes::GridLayout(6, 21, kFirstCode));
    live.SetMusicSettings({2, 300, 0, 100});  // red bars over black: lit means red
    LiveHost host(live);
    Tessarin::DeviceWorker worker(commands, data, session, host, clock);
    worker.StartWorker();
    worker.QueueTask(Tessarin::kTaskFirstConnection);
    live.SetSource(Tessarin::LiveSource::Music);
    worker.WakeForLiveColours();

    // A second capture of the same monitor tells when the tone reaches it.
    auto witness = Tessarin::MakeServerAudioCapture();
    witness->Start();
    // An idle null output has rendered up to two seconds of silence ahead: let that pass (reading
    // the witness meanwhile, which is what makes it connect).
    std::vector<float> samples(48000);
    for (auto end = Clock::now() + 2500ms; Clock::now() < end;) {
        witness->Read(samples.data(), samples.size());
        std::this_thread::sleep_for(10ms);
    }

    auto lit = [&keyboard] {
        const auto state = keyboard->State();
        if (state.live_frame.complete_frames == 0) return int64_t(-1);
        for (size_t i = 0; i < 108 * 3; ++i)
            if (state.live_frame.leds[i] > 0) return state.live_frame.time_us;
        return int64_t(-1);
    };
    std::vector<double> latencies;
    for (int run = 0; run < 10; ++run) {
        // Dark first: silence has faded the keys back to black.
        for (int i = 0; i < 200 && lit() >= 0; ++i) {
            witness->Read(samples.data(), samples.size());
            std::this_thread::sleep_for(10ms);
        }
        witness->Read(samples.data(), samples.size());
        const pid_t player = PrivateSoundServer::Play("out", tone, 10);
        int64_t onset = -1;
        for (int i = 0; i < 3000 && onset < 0; ++i) {
            const size_t count = witness->Read(samples.data(), samples.size());
            for (size_t k = 0; k < count && onset < 0; ++k)
                if (std::fabs(samples[k]) > 0.05f) onset = clock.NowMicroseconds();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        int64_t frame = -1;
        for (int i = 0; i < 1000 && frame < 0; ++i) {
            frame = lit();
            if (frame < 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        waitpid(player, nullptr, 0);
        if (onset >= 0 && frame >= 0) latencies.push_back(double(frame - onset) / 1000.0);
        for (auto end = Clock::now() + 700ms; Clock::now() < end;) {
            witness->Read(samples.data(), samples.size());
            std::this_thread::sleep_for(10ms);
        }
    }
    witness->Stop();
    live.SetSource(Tessarin::LiveSource::None);
    worker.StopWorker();
    server.Stop();
    if (latencies.empty()) {
        std::printf("sound to LED: no tone was seen\n");
        return;
    }
    const Figures f = Summarise(latencies);
    std::printf(
        "sound to LED (tone at the output's monitor → first lit live frame), %zu runs: "
        "median %.1f ms, max %.1f ms\n",
        latencies.size(), f.median, f.max);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> parts(argv + 1, argv + argc);
    if (parts.empty()) parts = {"music", "screen", "latency"};
    for (const std::string& part : parts) {
        if (part == "music")
            BenchMusic();
        else if (part == "screen")
            BenchScreen();
        else if (part == "latency")
            BenchLatency();
        else
            std::fprintf(stderr, "live_bench: unknown part \"%s\" (music, screen, latency)\n",
                         part.c_str());
    }
    return 0;
}
