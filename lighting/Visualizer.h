// Visualizer.h — the music lights: captures what the computer plays, analyses it into spectrum
// bars and describes the 256 × 64 picture (foreground effect where the bars reach, background
// effect elsewhere, level meter on top) for its pixels to be worked out where keys read them. It
// has no thread of its own: the thread that sends the live frames (the worker) renders each picture
// as it needs it, so a frame costs one wake-up of one thread, not one of a render thread and
// another of the sender. While inactive there is no capture stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "lighting/MusicPicture.h"
#include "lighting/MusicSpectrum.h"
#include "platform/AudioCapture.h"

/// The music layer's settings, as the light page's music controls set them.
struct MusicSettings {
    int foreground_effect = 1;        // foremode
    int amplitude = 300;              // fore_amplitude
    int background_effect = 0;        // backmode
    int background_brightness = 100;  // backb_right, in percent
    bool operator==(const MusicSettings&) const = default;
};

class Visualizer {
public:
    // The live frames' period the effects' speeds were made for (the sender's pace).
    static constexpr int kFramePeriodMs = 15;
    static constexpr float kPhaseStep = 5.0f;  // degrees per frame

    explicit Visualizer(std::unique_ptr<Tessarin::AudioCapture> capture);
    ~Visualizer();
    Visualizer(const Visualizer&) = delete;
    Visualizer& operator=(const Visualizer&) = delete;

    /// Starts or ends the music lights. A start begins from silence: nothing of an earlier one
    /// is shown. The capture itself starts and ends on the driving thread (Drive, Release).
    /// UI thread.
    void SetActive(bool active);
    bool Active() const { return active_; }
    /// Hands new settings over; the next frame uses all of them, never half. Any thread.
    void SetSettings(const MusicSettings& settings);
    /// Renders the next frame and returns it, starting the capture first when this activation
    /// has none yet; null while inactive (the capture then ends). Valid until the next call.
    /// The one driving thread (the worker, as it sends live frames).
    const MusicPicture::Frame* Drive();
    /// Ends the capture while the picture is not wanted (no keyboard); the next Drive starts it
    /// again. The driving thread.
    void Release();

    /// One frame: take the new samples, analyse, describe the picture, advance the phase. The
    /// driving thread; tests call it directly on an inactive visualizer.
    void RenderFrame();
    /// The analyser, for tests and benchmarks (the driving thread).
    MusicSpectrum& Spectrum() { return spectrum_; }
    float Phase() const { return phase_; }
    /// The whole picture of the last RenderFrame, painted for looking at. The driving thread
    /// (tests).
    const MusicPicture::Picture& LastComposed();
    /// The capture (tests look at what it was asked).
    Tessarin::AudioCapture& Capture() { return *capture_; }

private:
    void TakeSettings();

    std::unique_ptr<Tessarin::AudioCapture> capture_;
    MusicSpectrum spectrum_;
    std::vector<float> samples_;  // one frame's capture, read in pieces
    MusicPicture::Frame frame_;
    std::unique_ptr<MusicPicture::Picture> painted_;  // made when a test looks at a picture
    float phase_ = 0;
    MusicSettings current_;  // as the driving thread uses them

    std::mutex settingsLock_;  // guards pending_
    MusicSettings pending_;
    std::atomic<bool> settingsChanged_{false};

    std::atomic<uint32_t> activation_{0};  // counts activations
    std::atomic<bool> active_{false};
    uint32_t capturedActivation_ = 0;  // the activation the capture runs for; driving thread
    bool capturing_ = false;           // driving thread
};
