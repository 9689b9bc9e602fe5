// The live sources end to end behind LiveLighting, with a scripted capture and a painted screen:
// the music picture's frames, settings handed over whole, silence, the screen on the key grid,
// one sampler paced by its reader, and nothing running while nothing is wanted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "LiveFakes.h"
#include "ScriptedLive.h"
#include "base/TripleBuffer.h"
#include "lighting/LiveLighting.h"

namespace {

using Tessarin::LiveSource;
using Tessarin::ViewKey;
using namespace std::chrono_literals;

std::set<uint32_t> Colours(const MusicPicture::Picture& picture) {
    return std::set<uint32_t>(picture.begin(), picture.end());
}

/// Polls `sample` until it returns true (at most two seconds).
template <class F>
bool Eventually(F sample) {
    for (int i = 0; i < 400; ++i) {
        if (sample()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// --- the handover -------------------------------------------------------------------------

TEST(TripleBuffer, TheReaderNeverSeesAHalfWrittenFrame) {
    struct Frame {
        std::array<uint32_t, 4096> values{};
    };
    TripleBuffer<Frame> buffer;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (uint32_t n = 1; n <= 20000; ++n) {
            buffer.Back().values.fill(n);
            buffer.Publish();
        }
        done = true;
    });
    uint32_t last = 0;
    int seen = 0;
    for (;;) {
        const bool finished = done;
        if (!buffer.Update()) {
            if (finished) break;
            continue;
        }
        const Frame& frame = buffer.Front();
        const uint32_t n = frame.values[0];
        ASSERT_EQ(std::count(frame.values.begin(), frame.values.end(), n), 4096) << "torn";
        ASSERT_GT(n, last) << "frames arrive newest last";
        last = n;
        ++seen;
    }
    writer.join();
    EXPECT_EQ(buffer.Front().values[0], 20000u) << "the last frame is never lost";
    EXPECT_GT(seen, 0);
}

// --- the music picture --------------------------------------------------------------------

struct MusicRig {
    LiveFakes::ScriptedCapture* capture;
    Visualizer visualizer;
    MusicRig() : MusicRig(std::make_unique<LiveFakes::ScriptedCapture>()) {}
    explicit MusicRig(std::unique_ptr<LiveFakes::ScriptedCapture> owned)
        : capture(owned.get()), visualizer(std::move(owned)) {}

    /// Renders frames on this thread (the visualizer is not active) and returns the last.
    const MusicPicture::Picture& Frames(int count) {
        for (int i = 0; i < count; ++i) visualizer.RenderFrame();
        return last();
    }
    const MusicPicture::Picture& last() { return visualizer.LastComposed(); }
    void Set(const MusicSettings& s) { visualizer.SetSettings(s); }
};

TEST(Visualizer, SilenceFadesToTheBackgroundWithinAFewHundredMilliseconds) {
    for (bool stalled : {false, true}) {
        SCOPED_TRACE(stalled ? "the capture stalls" : "the capture delivers silence");
        MusicRig rig;
        rig.Set({2, 300, 7, 100});  // red where the bars reach, blue elsewhere
        rig.capture->PlayContinuously(440, 0.8);
        const auto playing = Colours(rig.Frames(10));
        EXPECT_TRUE(playing.count(MusicPicture::Scale(0x0000FF, 255))) << "the tone lights bars";

        rig.capture->StopPlaying();
        const std::set<uint32_t> background = {MusicPicture::Scale(0xFF0000, 255)};
        int frames = 0;
        while (frames < 100 && Colours(rig.last()) != background) {
            if (!stalled)
                rig.capture->Feed(std::vector<float>(LiveFakes::kFramesPerRender * 2, 0.0f));
            rig.Frames(1);
            ++frames;
        }
        // 15 ms frames, bars at 80 % per frame: gone below the lowest row (1/64) in 19 frames.
        EXPECT_GE(frames, 10);
        EXPECT_LE(frames, 20) << frames * 15 << " ms";
    }
}

TEST(Visualizer, AmplitudeZeroShowsOnlyTheBackground) {
    MusicRig rig;
    rig.Set({2, 0, 5, 60});
    rig.capture->PlayContinuously(440, 1.0);
    const auto picture = rig.Frames(20);
    for (float bar : rig.visualizer.Spectrum().Displayed()) ASSERT_EQ(bar, 0.0f);
    EXPECT_EQ(Colours(picture), std::set<uint32_t>{MusicPicture::Scale(0x00FF00, 153)});
}

TEST(Visualizer, OneHueForegroundTurnsFiveDegreesPerFrame) {
    MusicRig rig;
    rig.Set({19, 300, 0, 100});
    rig.capture->PlayContinuously(440, 0.8);
    rig.Frames(3);
    for (int frame = 0; frame < 4; ++frame) {
        const float phase = rig.visualizer.Phase();
        rig.Frames(1);
        std::set<uint32_t> lit = Colours(rig.last());
        lit.erase(0);
        EXPECT_EQ(lit, std::set<uint32_t>{MusicPicture::HueColour(int(phase), 255)});
        EXPECT_FLOAT_EQ(rig.visualizer.Phase(), phase + 5);
    }
}

TEST(Visualizer, SettingsReachAFrameWholeNeverHalf) {
    // The UI thread flips between two settings while the worker renders: every finished
    // picture holds the two effects of one of them, never one of each.
    auto owned = std::make_unique<LiveFakes::ScriptedCapture>();
    LiveFakes::ScriptedCapture* capture = owned.get();
    LiveBackends backends;
    backends.audio = std::move(owned);
    backends.screen = [](Tessarin::GrabberOptions) { return nullptr; };
    LiveLighting live(std::move(backends));
    live.SetKeyGrid(LiveFakes::GridLayout(6, 21));
    capture->PlayContinuously(440, 0.8);
    const MusicSettings a = {2, 300, 5, 100}, b = {7, 300, 4, 100};
    const std::set<uint32_t> coloursA = {MusicPicture::Scale(0x0000FF, 255),
                                         MusicPicture::Scale(0x00FF00, 255)};
    const std::set<uint32_t> coloursB = {MusicPicture::Scale(0xFF0000, 255),
                                         MusicPicture::Scale(0x00FFFF, 255)};
    live.SetMusicSettings(a);
    live.SetSource(LiveSource::Music);
    std::atomic<bool> done{false};
    std::thread ui([&] {
        for (int i = 0; !done; ++i) {
            live.SetMusicSettings(i % 2 ? a : b);
            std::this_thread::sleep_for(1ms);
        }
    });
    std::vector<ViewKey> keys;
    int checked = 0;
    for (int i = 0; i < 300 && checked < 40; ++i) {
        std::this_thread::sleep_for(2ms);
        if (!live.SampleKeyColours(keys)) continue;
        std::set<uint32_t> seen;
        for (const ViewKey& key : keys) seen.insert(key.colour);
        const bool ofA = std::includes(coloursA.begin(), coloursA.end(), seen.begin(), seen.end());
        const bool ofB = std::includes(coloursB.begin(), coloursB.end(), seen.begin(), seen.end());
        ASSERT_TRUE(ofA || ofB) << "a frame mixed the two settings";
        ++checked;
    }
    done = true;
    ui.join();
    EXPECT_GT(checked, 10);
}

// --- the screen on the key grid -----------------------------------------------------------

struct LiveRig : ScriptedLive {
    /// The key colours by key code once the source has a frame (empty when none came).
    std::map<int, uint32_t> Keys() {
        std::vector<ViewKey> keys;
        std::map<int, uint32_t> colours;
        if (Eventually([&] { return live->SampleKeyColours(keys); }))
            for (const ViewKey& key : keys) colours[key.key_code] = key.colour;
        return colours;
    }
};

TEST(LiveLighting, NothingRunsWhileNoSourceIsWanted) {
    LiveRig rig;
    rig.live->SetKeyGrid(LiveFakes::GridLayout(6, 21));
    rig.live->SetMusicSettings({17, 300, 0, 100});
    rig.live->SetSource(LiveSource::None);
    std::this_thread::sleep_for(50ms);
    std::vector<ViewKey> keys;
    EXPECT_FALSE(rig.live->SampleKeyColours(keys));
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(rig.capture->starts, 0) << "no capture stream";
    EXPECT_EQ(rig.capture->reads, 0) << "no render loop";
    EXPECT_EQ(rig.display.grabbersMade, 0) << "no screen connection";
}

TEST(LiveLighting, ScreenColoursReachEveryKeyOfTheLayoutsGrid) {
    LiveRig rig;
    rig.live->SetKeyGrid(LiveFakes::GridLayout(6, 21));
    rig.display.screen.Paint(0, 960, 0, 0, 255);
    rig.display.screen.Paint(960, 1920, 0, 255, 0);
    rig.live->SetSource(LiveSource::Screen);
    auto keys = rig.Keys();
    ASSERT_EQ(keys.size(), 6u * 21u);
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 10; ++c) EXPECT_EQ(keys[1 + r * 32 + c], 0xFF0000u) << r << "," << c;
        for (int c = 11; c < 21; ++c) EXPECT_EQ(keys[1 + r * 32 + c], 0x00FF00u) << r << "," << c;
    }

    // The screen turns red: the next samples follow.
    rig.display.screen.Paint(0, 1920, 255, 0, 0);
    EXPECT_TRUE(Eventually([&] {
        const auto now = rig.Keys();
        return std::all_of(now.begin(), now.end(), [](auto& k) { return k.second == 0x0000FF; });
    }));

    // A new layout's grid takes effect in the same sampler.
    rig.live->SetKeyGrid(LiveFakes::GridLayout(5, 15));
    EXPECT_TRUE(Eventually([&] { return rig.Keys().size() == 5u * 15u; }));
    rig.live->SetSource(LiveSource::None);
    std::vector<ViewKey> none;
    EXPECT_FALSE(rig.live->SampleKeyColours(none)) << "leaving the screen mode stops at once";
    EXPECT_EQ(rig.display.grabbersMade, 1) << "one sampler, one display connection";
    EXPECT_EQ(rig.capture->starts, 0);
}

TEST(LiveLighting, TheSamplerIsPacedByItsReaderAndNeverSpins) {
    LiveRig rig;
    rig.live->SetKeyGrid(LiveFakes::GridLayout(6, 21));
    rig.live->SetSource(LiveSource::Screen);
    // Nobody takes the first sample: no second one is taken.
    ASSERT_TRUE(Eventually([&] { return rig.live->Screen().SamplesTaken() == 1; }));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(rig.live->Screen().SamplesTaken(), 1);

    // A reader that asks every 2 ms gets at most one sample per 33 ms.
    std::vector<ViewKey> keys;
    const int before = rig.live->Screen().SamplesTaken();
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 500ms) {
        rig.live->SampleKeyColours(keys);
        std::this_thread::sleep_for(2ms);
    }
    const int taken = rig.live->Screen().SamplesTaken() - before;
    EXPECT_GE(taken, 3);
    EXPECT_LE(taken, 500 / ScreenLight::kSamplePeriodMs + 2);
}

TEST(LiveLighting, MusicAndScreenTakeTurnsAndAStoppedSourceShowsNothingOld) {
    LiveRig rig;
    rig.live->SetKeyGrid(LiveFakes::GridLayout(6, 21));
    rig.live->SetMusicSettings({2, 300, 7, 100});
    rig.capture->PlayContinuously(440, 0.8);
    rig.live->SetSource(LiveSource::Music);
    // The bottom row of keys lies where the tone's bars reach: red; the top rows above: blue.
    EXPECT_TRUE(Eventually([&] {
        const auto keys = rig.Keys();
        return keys.size() == 126u && keys.at(1 + 5 * 32 + 3) == MusicPicture::Scale(0x0000FF, 255);
    }));
    EXPECT_EQ(rig.capture->starts, 1) << "one capture stream for the whole music mode";

    rig.display.screen.Paint(0, 1920, 0, 255, 0);
    rig.live->SetSource(LiveSource::Screen);
    const auto screen = rig.Keys();
    EXPECT_EQ(rig.capture->stops, 1) << "the capture stream ends with the music mode";
    ASSERT_EQ(screen.size(), 126u);
    EXPECT_EQ(screen.begin()->second, 0x00FF00u);

    rig.live->SetSource(LiveSource::Music);
    EXPECT_FALSE(rig.Keys().empty());
    EXPECT_EQ(rig.capture->starts, 2);
    EXPECT_EQ(rig.display.grabbersMade, 1);
    rig.live->SetSource(LiveSource::None);
    std::vector<ViewKey> keys;
    EXPECT_FALSE(rig.live->SampleKeyColours(keys));
    EXPECT_EQ(rig.capture->stops, 2);

    // The sender lets go while no frames are wanted (no keyboard) and takes up again after.
    rig.live->SetSource(LiveSource::Music);
    EXPECT_FALSE(rig.Keys().empty());
    rig.live->Release();
    EXPECT_EQ(rig.capture->stops, 3);
    EXPECT_FALSE(rig.Keys().empty());
    EXPECT_EQ(rig.capture->starts, 4);
    rig.live->SetSource(LiveSource::None);
    EXPECT_FALSE(rig.live->SampleKeyColours(keys));
}

// --- a grabber that asks the desktop ----------------------------------------------------------

/// A grabber that stands where the test puts it, as the portal's would: Starting while the user
/// is asked, Refused after "cancel", Lost when the stream ended. Each one made is recorded with
/// the token it was given.
struct AskingDesktop {
    std::atomic<Tessarin::GrabberState> next{Tessarin::GrabberState::Starting};
    std::mutex lock;  // guards tokensGiven and hand
    std::vector<std::string> tokensGiven;
    std::function<void(const std::string&)> hand;  // the latest grabber's tokenChanged

    struct Grabber final : Tessarin::ScreenGrabber {
        AskingDesktop& desktop;
        Tessarin::GrabberState state;
        explicit Grabber(AskingDesktop& desktop) : desktop(desktop), state(desktop.next) {}
        bool Grab(Tessarin::ScreenImage&) override { return false; }
        Tessarin::GrabberState State() const override { return state; }
        std::string Reason() const override {
            return state == Tessarin::GrabberState::Refused ? "cancelled" : "";
        }
    };

    ScreenLight::GrabberFactory Factory() {
        return [this](Tessarin::GrabberOptions options) {
            std::lock_guard guard(lock);
            tokensGiven.push_back(options.restoreToken);
            hand = options.tokenChanged;
            return std::make_unique<Grabber>(*this);
        };
    }
    size_t Made() {
        std::lock_guard guard(lock);
        return tokensGiven.size();
    }
};

TEST(ScreenLight, ACancelledQuestionIsNotAskedAgainUntilTheUserWantsIt) {
    AskingDesktop desktop;
    ScreenLight screen(desktop.Factory());
    std::atomic<int> told{0};
    screen.SetListener({nullptr, [&] { ++told; }});
    screen.SetGrid(6, 21);
    desktop.next = Tessarin::GrabberState::Refused;
    screen.SetActive(true);
    ASSERT_TRUE(Eventually(
        [&] { return screen.CurrentStatus().state == Tessarin::GrabberState::Refused; }));
    EXPECT_EQ(screen.CurrentStatus().reason, "cancelled");
    EXPECT_TRUE(screen.CurrentStatus().active) << "the screen mode stays chosen, paused";
    EXPECT_GE(told, 1) << "the page hears of it";
    // Longer than a retry period: a refused question is not asked again on a timer.
    std::this_thread::sleep_for(std::chrono::milliseconds(ScreenLight::kRetryPeriodMs + 300));
    EXPECT_EQ(desktop.Made(), 1u);

    desktop.next = Tessarin::GrabberState::Starting;
    screen.AskAgain();
    ASSERT_TRUE(Eventually([&] { return desktop.Made() == 2u; })) << "asked once more";
    ASSERT_TRUE(Eventually(
        [&] { return screen.CurrentStatus().state == Tessarin::GrabberState::Starting; }));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(desktop.Made(), 2u) << "a question the user has not answered yet is not repeated";

    // Leaving the screen mode and choosing it again is asking again, too.
    desktop.next = Tessarin::GrabberState::Refused;
    screen.SetActive(false);
    screen.SetActive(true);
    ASSERT_TRUE(Eventually([&] { return desktop.Made() == 3u; }));
    ASSERT_TRUE(Eventually(
        [&] { return screen.CurrentStatus().state == Tessarin::GrabberState::Refused; }));
    screen.SetActive(true);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(desktop.Made(), 3u);
    screen.SetActive(false);
    EXPECT_FALSE(screen.CurrentStatus().active);
}

TEST(ScreenLight, ASourceThatKeepsFailingTheSameWayIsReportedOnce) {
    // Each start waits a moment for the desktop, then fails as the one before did.
    struct FailingPortal final : Tessarin::ScreenGrabber {
        mutable int looked = 0;
        bool Grab(Tessarin::ScreenImage&) override { return false; }
        Tessarin::GrabberState State() const override {
            return ++looked > 1 ? Tessarin::GrabberState::Lost : Tessarin::GrabberState::Starting;
        }
        std::string Reason() const override { return looked > 1 ? "no monitor to cast" : ""; }
    };
    std::atomic<int> made{0};
    ScreenLight screen([&](Tessarin::GrabberOptions) {
        ++made;
        return std::make_unique<FailingPortal>();
    });
    screen.SetGrid(6, 21);
    ::testing::internal::CaptureStderr();
    screen.SetActive(true);
    const auto end = std::chrono::steady_clock::now() + 3 * ScreenLight::kRetryPeriodMs * 1ms;
    while (made < 3 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms);  // the third start fails too
    screen.SetActive(false);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_GE(made, 3) << "started again on the retry timer";
    EXPECT_EQ(said, "screen lighting: no monitor to cast\n");
}

TEST(ScreenLight, AnEndedStreamIsStartedAgainWithTheNewestPermission) {
    AskingDesktop desktop;
    ScreenLight screen(desktop.Factory());
    std::mutex lock;
    std::vector<std::string> kept;  // what the owner was told to keep
    screen.SetListener({[&](const std::string& token) {
                            std::lock_guard guard(lock);
                            kept.push_back(token);
                        },
                        nullptr});
    screen.SetRestoreToken("from-last-run");
    screen.SetGrid(6, 21);
    desktop.next = Tessarin::GrabberState::Ready;
    screen.SetActive(true);
    ASSERT_TRUE(Eventually([&] { return desktop.Made() == 1u; }));
    {
        // The portal hands out a new permission with the stream; then the stream ends.
        std::lock_guard guard(desktop.lock);
        desktop.hand("second");
    }
    desktop.next = Tessarin::GrabberState::Lost;
    // A Ready grabber whose grabs fail is made anew after ten tries; a Lost one at the retry.
    ASSERT_TRUE(Eventually([&] { return desktop.Made() >= 2u; }));
    desktop.next = Tessarin::GrabberState::Starting;
    const auto lostAt = std::chrono::steady_clock::now();
    bool again = false;
    for (int i = 0; i < 100 && !again; ++i) {
        std::this_thread::sleep_for(30ms);
        again = desktop.Made() >= 3u;
    }
    ASSERT_TRUE(again) << "the lost stream is looked for again";
    EXPECT_GE(std::chrono::steady_clock::now() - lostAt,
              std::chrono::milliseconds(ScreenLight::kRetryPeriodMs / 2))
        << "on the retry timer, not at once";
    screen.SetActive(false);
    std::lock_guard guard(desktop.lock);
    EXPECT_EQ(desktop.tokensGiven[0], "from-last-run");
    EXPECT_EQ(desktop.tokensGiven[1], "second") << "each start uses the newest permission";
    EXPECT_EQ(desktop.tokensGiven[2], "second");
    std::lock_guard keptGuard(lock);
    EXPECT_EQ(kept, std::vector<std::string>{"second"}) << "the owner keeps it for the next run";
}

}  // namespace
