// Visualizer.cpp — the render thread and one frame of it.
#include "lighting/Visualizer.h"

#include <chrono>

namespace {

// Before the music layer is loaded the analyser shows a moving rainbow at a moderate level.
constexpr MusicSettings kInitialSettings = {15, 270, 0, 100};
// A quarter of a second of sound: more than any frame finds waiting.
constexpr size_t kFrameSamples =
    Tessarin::AudioCapture::kRate * Tessarin::AudioCapture::kChannels / 4;

}  // namespace

Visualizer::Visualizer(std::unique_ptr<Tessarin::AudioCapture> capture)
    : capture_(std::move(capture)),
      samples_(kFrameSamples),
      current_(kInitialSettings),
      pending_(kInitialSettings) {
    MusicSpectrum::Settings analysis = spectrum_.GetSettings();
    analysis.amplitude = current_.amplitude;
    spectrum_.SetSettings(analysis);
}

Visualizer::~Visualizer() {
    SetActive(false);
}

void Visualizer::SetActive(bool active) {
    if (active == active_) return;
    if (active) {
        // A new activation starts from silence; pictures of the last one are never shown.
        ++activation_;
        spectrum_.Reset();
        capture_->Start();
        renderer_.Start("live music", [this] {
            RenderFrame();
            return std::chrono::milliseconds(kFramePeriodMs);
        });
        active_ = true;
        return;
    }
    active_ = false;
    renderer_.Stop();
    capture_->Stop();
}

void Visualizer::SetSettings(const MusicSettings& settings) {
    {
        std::lock_guard guard(settingsLock_);
        pending_ = settings;
    }
    settingsChanged_ = true;
}

const MusicPicture::Picture* Visualizer::FinishedPicture() {
    if (!active_) return nullptr;
    frames_.Update();
    const Frame& frame = frames_.Front();
    return frame.activation == activation_ ? &frame.picture : nullptr;
}

void Visualizer::TakeSettings() {
    if (!settingsChanged_.exchange(false)) return;
    {
        std::lock_guard guard(settingsLock_);
        current_ = pending_;
    }
    MusicSpectrum::Settings analysis = spectrum_.GetSettings();
    analysis.amplitude = current_.amplitude;
    spectrum_.SetSettings(analysis);
}

void Visualizer::RenderFrame() {
    TakeSettings();
    const size_t count = capture_->Read(samples_.data(), samples_.size());
    spectrum_.Analyse(samples_.data(), count);
    if (phase_ >= 360.0f) phase_ = 0;
    if (phase_ < 0) phase_ = 360.0f;

    // The background is painted again only when it can have changed.
    const int back = current_.background_effect;
    if (back != paintedBackground_ || current_.background_brightness != paintedBrightness_ ||
        MusicPicture::MovesWithPhase(back)) {
        MusicPicture::PaintEffect(back, current_.background_brightness, phase_, background_);
        paintedBackground_ = back;
        paintedBrightness_ = current_.background_brightness;
    }
    MusicPicture::PaintEffect(current_.foreground_effect, 100, phase_, foreground_);

    Frame& frame = frames_.Back();
    MusicPicture::Compose(foreground_, background_, spectrum_.Displayed().data(), frame.picture);
    frame.activation = activation_;
    lastComposed_ = &frame.picture;
    frames_.Publish();
    phase_ += kPhaseStep;
}
