// The live sources through the worker to the virtual keyboard: a small stand-in for the light
// page answers the worker from LiveLighting, as the page does, and the keyboard's LED frames show
// the screen's colour, the music and its fading, preceded by "direct colour on" when marked.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LiveFakes.h"
#include "ScriptedLive.h"
#include "device/DeviceWorker.h"
#include "lighting/LiveLighting.h"
#include "tests/device/DeviceFakes.h"
#include "tests/device/FakeWorkerHost.h"

namespace {

using namespace Tessarin;
using namespace std::chrono_literals;

/// The light page's part of the main window: live colours come from LiveLighting.
class LivePageHost final : public FakeWorkerHost {
public:
    using FakeWorkerHost::FakeWorkerHost;
    LiveLighting* live = nullptr;
    LiveSource LiveColoursWanted() override { return live->Source(); }
    bool RenderLiveColours(LiveSource, std::vector<ViewKey>& keys) override {
        return live->SampleKeyColours(keys);
    }
};

struct LiveWorkerRig : ScriptedLive {
    DeviceRig device;
    LivePageHost host;
    DeviceWorker worker;

    LiveWorkerRig()
        : host(device.manager, {{kRigVid, kRigPid, 0, L"", 301, 0, L"VID_1A2B&PID_3C4D&MI_01"}},
               *device.keyboard),
          worker(device.commands, device.data, device.session, host, device.clock) {
        host.live = live.get();

        // A 6 × 21 grid whose keys light LEDs 0 … 125 in row order.
        LayoutInfo layout;
        layout.row_count = 6;
        layout.col_count = 21;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 21; ++c) {
                LayoutKey key;
                key.code = 0x10 + r * 21 + c;
                key.row = r;
                key.column = c;
                layout.keys.push_back(key);
                if (r * 21 + c < 108) device.session.ledPositions[key.code] = r * 21 + c;
            }
        live->SetKeyGrid(layout);
        worker.QueueTask(kTaskFirstConnection);
        worker.WorkerStep();
        device.keyboard->ClearReports();
    }

    /// Worker steps at the worker's pace until `done` holds for the keyboard's state (two
    /// seconds at most).
    template <class F>
    bool Steps(F done) {
        for (int i = 0; i < 120; ++i) {
            worker.WorkerStep();
            if (done(device.keyboard->State())) return true;
            std::this_thread::sleep_for(16ms);
        }
        return false;
    }
    static bool AllLeds(const VirtualKeyboardState& state, int red, int green, int blue) {
        const auto& leds = state.live_frame.leds;
        if (state.live_frame.complete_frames == 0 || leds.size() < 108 * 3) return false;
        for (size_t i = 0; i < 108; ++i)
            if (leds[3 * i] != red || leds[3 * i + 1] != green || leds[3 * i + 2] != blue)
                return false;
        return true;
    }
};

TEST(LiveWorker, TheScreensColourReachesEveryLed) {
    LiveWorkerRig rig;
    rig.worker.WorkerStep();
    EXPECT_EQ(rig.device.keyboard->Reports().size(), 0u) << "no source, no frame";

    rig.display.screen.Paint(0, 1920, 255, 0, 0);
    rig.device.commands.MarkDirectColour();
    rig.live->SetSource(LiveSource::Screen);
    EXPECT_TRUE(rig.Steps([](const auto& s) { return LiveWorkerRig::AllLeds(s, 255, 0, 0); }));
    const auto commands = rig.device.Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), 0x09) << "direct colour on before the first frame";
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x09), 1);

    rig.display.screen.Paint(0, 1920, 0, 0, 255);
    EXPECT_TRUE(rig.Steps([](const auto& s) { return LiveWorkerRig::AllLeds(s, 0, 0, 255); }));

    rig.live->SetSource(LiveSource::None);
    const size_t reports = rig.device.keyboard->Reports().size();
    rig.worker.WorkerStep();
    EXPECT_EQ(rig.device.keyboard->Reports().size(), reports) << "the mode left: no more frames";
}

TEST(LiveWorker, MusicLightsTheKeysAndSilenceTurnsThemBackToTheBackground) {
    LiveWorkerRig rig;
    rig.live->SetMusicSettings({5, 300, 0, 100});  // green where the bars reach, black elsewhere
    rig.capture->PlayContinuously(440, 0.8);
    rig.live->SetSource(LiveSource::Music);
    // A 440 Hz tone raises the low bars: the bottom-left keys turn green.
    EXPECT_TRUE(rig.Steps([](const VirtualKeyboardState& s) {
        return s.live_frame.complete_frames > 0 &&
               s.live_frame.leds[3 * 107 + 1] > 200;  // row 5, column 2: x 24, y 57
    }));
    rig.capture->StopPlaying();
    EXPECT_TRUE(rig.Steps([](const auto& s) { return LiveWorkerRig::AllLeds(s, 0, 0, 0); }))
        << "silence fades to the black background";
}

}  // namespace
