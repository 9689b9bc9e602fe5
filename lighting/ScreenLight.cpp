// ScreenLight.cpp — the sampler thread: a grabber made on it, one sample per period while the
// worker keeps taking them, a new grabber after the display went away.
#include "lighting/ScreenLight.h"

#include <chrono>

namespace {

// A grabber that fails this many times in a row is dropped and made again (the display server
// restarted, the screen's format changed).
constexpr int kFailuresBeforeReconnect = 10;

}  // namespace

ScreenLight::ScreenLight(GrabberFactory factory) : factory_(std::move(factory)) {}

ScreenLight::~ScreenLight() {
    SetActive(false);
}

void ScreenLight::SetGrid(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
}

void ScreenLight::SetActive(bool active) {
    if (active == active_) return;
    if (active) {
        ++activation_;
        // The display connection ends on the thread that used it.
        sampler_.Start(
            "live screen", [this] { return SampleStep(); }, [this] { grabber_.reset(); });
        active_ = true;
        return;
    }
    active_ = false;
    sampler_.Stop();
}

const ScreenLight::Sample* ScreenLight::FinishedSample() {
    if (!active_) return nullptr;
    samples_.Update();
    const Sample& sample = samples_.Front();
    return sample.activation == activation_ ? &sample : nullptr;
}

bool ScreenLight::SampleOnce(Tessarin::ScreenGrabber& grabber) {
    const int rows = rows_, columns = columns_;
    if (rows <= 0 || columns <= 0) return false;
    Tessarin::ScreenImage image;
    if (!grabber.Grab(image)) return false;
    Sample& sample = samples_.Back();
    AverageGrid(image, rows, columns, GridSampleStep(image.width, image.height), sample.grid);
    sample.activation = activation_;
    publishedActivation_ = sample.activation;
    samples_.Publish();
    ++samplesTaken_;
    return true;
}

std::chrono::milliseconds ScreenLight::SampleStep() {
    if (!grabber_) grabber_ = factory_();
    if (!grabber_) return std::chrono::milliseconds(kRetryPeriodMs);
    // A sample nobody has taken yet is not followed by another: the worker paces us.
    if (!samples_.Unread() || publishedActivation_ != activation_) {
        if (SampleOnce(*grabber_)) {
            failures_ = 0;
        } else if (++failures_ >= kFailuresBeforeReconnect) {
            grabber_.reset();
            failures_ = 0;
        }
    }
    return std::chrono::milliseconds(kSamplePeriodMs);
}
