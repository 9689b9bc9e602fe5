// Visualizer.h — the music lights: captures what the computer plays, analyses it into spectrum
// bars and paints the 256 × 64 picture (foreground effect where the bars reach, background
// effect elsewhere, level meter on top) on a render thread of its own, one frame every 15 ms.
// The finished pictures go to the worker through a triple buffer, so neither thread ever waits
// for the other. While inactive there is no capture stream and no render thread at all.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/PacedThread.h"
#include "base/TripleBuffer.h"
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
    /// One finished picture and the activation it belongs to.
    struct Frame {
        MusicPicture::Picture picture{};
        uint32_t activation = 0;
    };

    static constexpr int kFramePeriodMs = 15;
    static constexpr float kPhaseStep = 5.0f;  // degrees per frame

    explicit Visualizer(std::unique_ptr<Tessarin::AudioCapture> capture);
    ~Visualizer();
    Visualizer(const Visualizer&) = delete;
    Visualizer& operator=(const Visualizer&) = delete;

    /// Starts the capture and the render thread, or ends both (and waits for the thread).
    /// UI thread.
    void SetActive(bool active);
    bool Active() const { return active_; }
    /// Hands new settings over; the next frame uses all of them, never half. Any thread.
    void SetSettings(const MusicSettings& settings);
    /// The newest finished picture of the current activation, or null while there is none yet
    /// (or while inactive). Valid until the next call. The one consumer thread (the worker).
    const MusicPicture::Picture* FinishedPicture();

    /// One frame: take the new samples, analyse, paint, compose, publish, advance the phase.
    /// The render thread; tests call it directly on an inactive visualizer.
    void RenderFrame();
    /// The analyser, for tests and benchmarks (render thread, or while no thread runs).
    MusicSpectrum& Spectrum() { return spectrum_; }
    float Phase() const { return phase_; }
    /// The picture the last RenderFrame composed. Render thread (tests).
    const MusicPicture::Picture& LastComposed() const { return *lastComposed_; }
    /// The capture (tests look at what it was asked).
    Tessarin::AudioCapture& Capture() { return *capture_; }

private:
    void TakeSettings();

    std::unique_ptr<Tessarin::AudioCapture> capture_;
    MusicSpectrum spectrum_;
    std::vector<float> samples_;  // one frame's capture, read in pieces
    MusicPicture::Picture foreground_{};
    MusicPicture::Picture background_{};
    TripleBuffer<Frame> frames_;
    const MusicPicture::Picture* lastComposed_ = &frames_.Back().picture;
    float phase_ = 0;
    // Settings as the render thread uses them, and what the background picture was painted with.
    MusicSettings current_;
    int paintedBackground_ = -1;
    int paintedBrightness_ = -1;

    std::mutex settingsLock_;  // guards pending_
    MusicSettings pending_;
    std::atomic<bool> settingsChanged_{false};

    std::atomic<uint32_t> activation_{0};  // counts activations; frames carry theirs
    std::atomic<bool> active_{false};
    PacedThread renderer_;
};
