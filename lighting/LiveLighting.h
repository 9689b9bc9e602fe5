// LiveLighting.h — the keyboard's live lights: the music analyser and the screen sampler behind
// one object. The light page says which source runs and with which settings; the worker asks it
// for the colours of each live frame, and that asking renders the music picture on the worker's
// own wake-up, so a music frame wakes one thread. The screen sampler keeps a thread of its own
// (it grabs at most 30 times a second, only after the worker took the last sample). Nothing
// captures, samples or renders while no source runs.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/LayoutInfo.h"
#include "device/KeyboardSession.h"
#include "device/TaskCodes.h"
#include "lighting/KeyCells.h"
#include "lighting/ScreenLight.h"
#include "lighting/Visualizer.h"
#include "platform/AudioCapture.h"

/// Where the live sources read the computer: the sound server and the display, or scripted
/// stand-ins in tests and benchmarks.
struct LiveBackends {
    std::unique_ptr<Tessarin::AudioCapture> audio;
    ScreenLight::GrabberFactory screen;  // called on the sampler thread
    /// The way `screen` reads the screen, for the light page and `--ctl status`. Asked once, when
    /// first needed: the system's answer connects to the X server, which the start (and a user who
    /// never chooses a live mode) need not wait for. Any thread.
    std::function<Tessarin::ScreenSource()> screenSource = [] {
        return Tessarin::ScreenSource::None;
    };

    /// The sound server's monitor of the default output, and the screen as the session allows:
    /// the X root window on X11, the desktop portal's stream in a Wayland session.
    static LiveBackends System();
};

class LiveLighting {
public:
    /// Reads the real sound server and display.
    LiveLighting();
    explicit LiveLighting(LiveBackends backends);
    ~LiveLighting();
    LiveLighting(const LiveLighting&) = delete;
    LiveLighting& operator=(const LiveLighting&) = delete;

    /// Chooses the source of the next live frames (None: no live frames): starts or ends the
    /// screen sampler; the music capture follows on the driving thread. UI thread.
    void SetSource(Tessarin::LiveSource source);
    /// The source running now. Any thread.
    Tessarin::LiveSource Source() const { return source_; }
    /// Hands new music settings to the analyser; its next frame uses all of them, never half.
    /// UI thread.
    void SetMusicSettings(const MusicSettings& settings);
    /// The loaded layout's key grid (rows, columns, the key code of each cell). UI thread.
    void SetKeyGrid(const LayoutInfo& layout);
    /// Renders the next music picture or takes the newest screen sample, and fills `keys` with
    /// the colour of every key of the grid from it. False when no source runs or it has no
    /// picture or sample yet (the music capture ends here when music is not chosen). Never
    /// waits for the sampler thread. The one driving thread (the worker).
    bool SampleKeyColours(std::vector<Tessarin::ViewKey>& keys);
    /// Lets go of the sound server while no live frames are wanted (no keyboard, no live mode);
    /// the next SampleKeyColours takes it again. The driving thread.
    void Release();

    /// How the screen is read (chosen from the session when first asked). Any thread.
    Tessarin::ScreenSource ScreenSourceInUse() const;

    /// The parts, for tests and benchmarks.
    Visualizer& Music() { return visualizer_; }
    ScreenLight& Screen() { return screen_; }

private:
    Visualizer visualizer_;
    ScreenLight screen_;
    std::function<Tessarin::ScreenSource()> chooseScreenSource_;
    mutable std::once_flag screenSourceChosen_;
    mutable Tessarin::ScreenSource screenSource_ = Tessarin::ScreenSource::None;  // once chosen
    std::mutex cellsLock_;  // guards cells_: set by the UI thread, read by the worker
    std::vector<KeyCell> cells_;
    std::atomic<Tessarin::LiveSource> source_{Tessarin::LiveSource::None};
};
