// Visualizer.cpp — one frame of the music lights, rendered when the sender wants it.
#include "lighting/Visualizer.h"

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
    // The driving thread has stopped by now.
    Release();
}

void Visualizer::SetActive(bool active) {
    if (active == active_) return;
    if (active) ++activation_;
    active_ = active;
}

const MusicPicture::Frame* Visualizer::Drive() {
    if (!active_) {
        Release();
        return nullptr;
    }
    const uint32_t activation = activation_;
    if (!capturing_ || activation != capturedActivation_) {
        // A new activation starts from silence: a fresh stream, no samples or bars of the last.
        Release();
        spectrum_.Reset();
        capture_->Start();
        capturing_ = true;
        capturedActivation_ = activation;
    }
    RenderFrame();
    return &frame_;
}

void Visualizer::Release() {
    if (!capturing_) return;
    capture_->Stop();
    capturing_ = false;
}

void Visualizer::SetSettings(const MusicSettings& settings) {
    {
        std::lock_guard guard(settingsLock_);
        pending_ = settings;
    }
    settingsChanged_ = true;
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

    frame_.foreground_effect = current_.foreground_effect;
    frame_.background_effect = current_.background_effect;
    frame_.background_brightness = current_.background_brightness;
    frame_.phase = phase_;
    frame_.bars = spectrum_.Displayed().data();
    phase_ += kPhaseStep;
}

const MusicPicture::Picture& Visualizer::LastComposed() {
    if (!painted_) painted_ = std::make_unique<MusicPicture::Picture>();
    if (frame_.bars) {
        frame_.Paint(*painted_);
    } else {
        painted_->fill(0);
    }
    return *painted_;
}
