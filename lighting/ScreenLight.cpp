// ScreenLight.cpp — the sampler, driven by the sender of the live frames: a grabber made on its
// thread, one sample per period, a new grabber after the display or the stream went away, none
// after the user declined until asked again.
#include "lighting/ScreenLight.h"

#include <algorithm>
#include <cstdio>

namespace {

// A grabber that fails this many times in a row is dropped and made again (the display server
// restarted, the screen's format changed).
constexpr int kFailuresBeforeReconnect = 10;

}  // namespace

ScreenLight::ScreenLight(GrabberFactory factory) : factory_(std::move(factory)) {}

ScreenLight::~ScreenLight() {
    // The driving thread has stopped by now.
    Release();
}

void ScreenLight::SetGrid(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
}

void ScreenLight::SetActive(bool active) {
    if (active == active_) return;
    if (active) {
        {
            std::lock_guard guard(statusLock_);
            status_ = Status{true, Tessarin::GrabberState::Starting, {}};
        }
        ++activation_;
        active_ = true;
        return;
    }
    active_ = false;
    std::lock_guard guard(statusLock_);
    status_ = Status{};
    status_.active = false;
}

void ScreenLight::AskAgain() {
    askAgain_ = true;
}

void ScreenLight::SetRestoreToken(std::string token) {
    std::lock_guard guard(statusLock_);
    token_ = std::move(token);
}

void ScreenLight::SetListener(Listener listener) {
    std::lock_guard guard(statusLock_);
    listener_ = std::move(listener);
}

ScreenLight::Status ScreenLight::CurrentStatus() const {
    std::lock_guard guard(statusLock_);
    return status_;
}

const ScreenLight::Sample* ScreenLight::Drive() {
    if (!active_) {
        Release();
        return nullptr;
    }
    const uint32_t activation = activation_;
    if (activation != drivenActivation_) {
        // A new start: a new grabber, and an earlier refusal forgotten.
        Release();
        refused_ = false;
        askAgain_ = false;
        nextTry_ = nextGrab_ = {};
        drivenActivation_ = activation;
    }
    if (askAgain_.exchange(false)) refused_ = false;
    Step(Clock::now());
    return sample_.activation == activation ? &sample_ : nullptr;
}

void ScreenLight::Release() {
    grabber_.reset();  // the display connection ends on the thread that used it
    failures_ = 0;
    sample_.activation = 0;  // activations count from 1: nothing old is shown
}

void ScreenLight::Step(Clock::time_point now) {
    using Tessarin::GrabberState;
    if (!grabber_ && !refused_ && now >= nextTry_) {
        grabber_ = factory_(Options());
        if (!grabber_) {
            Report(GrabberState::Lost, "the screen cannot be read here");
            nextTry_ = now + std::chrono::milliseconds(kRetryPeriodMs);
        }
    }
    if (!grabber_) return;
    // However often the driver asks, the screen is grabbed at most once per period.
    const bool due = now >= nextGrab_;
    const bool sampled = due && SampleOnce(*grabber_);
    if (due)
        nextGrab_ = std::max(nextGrab_ + std::chrono::milliseconds(kSamplePeriodMs), now);
    else
        grabber_->KeepUp();
    const GrabberState state = grabber_->State();
    Report(state, grabber_->Reason());
    if (state == GrabberState::Refused) {
        // Nothing is asked again until the user wants it.
        grabber_.reset();
        refused_ = true;
    } else if (state == GrabberState::Lost) {
        grabber_.reset();
        nextTry_ = now + std::chrono::milliseconds(kRetryPeriodMs);
    } else if (!due) {
        // Only grabs count as tries.
    } else if (sampled || state == GrabberState::Starting) {
        failures_ = 0;
    } else if (++failures_ >= kFailuresBeforeReconnect) {
        grabber_.reset();
        failures_ = 0;
    }
}

bool ScreenLight::SampleOnce(Tessarin::ScreenGrabber& grabber) {
    const int rows = rows_, columns = columns_;
    if (rows <= 0 || columns <= 0) return false;
    Tessarin::ScreenImage image;
    if (!grabber.Grab(image)) return false;
    AverageGrid(image, rows, columns, GridSampleStep(image.width, image.height), sample_.grid);
    sample_.activation = activation_;
    ++samplesTaken_;
    return true;
}

Tessarin::GrabberOptions ScreenLight::Options() {
    Tessarin::GrabberOptions options;
    std::lock_guard guard(statusLock_);
    options.restoreToken = token_;
    options.tokenChanged = [this](const std::string& token) {
        std::function<void(const std::string&)> tell;
        {
            std::lock_guard guard(statusLock_);
            token_ = token;
            tell = listener_.tokenChanged;
        }
        if (tell) tell(token);
    };
    return options;
}

void ScreenLight::Report(Tessarin::GrabberState state, const std::string& reason) {
    std::function<void()> tell;
    bool say = false;
    {
        std::lock_guard guard(statusLock_);
        // A sampler switched off meanwhile keeps the status SetActive left.
        if (!active_) return;
        const Status now{true, state, reason};
        if (now == status_) return;
        status_ = now;
        tell = listener_.statusChanged;
        // A source that keeps failing the same way fails at every retry: one line says it.
        say = !reason.empty() && reason != saidReason_;
        if (say) saidReason_ = reason;
        if (state == Tessarin::GrabberState::Ready) saidReason_.clear();
    }
    if (say) std::fprintf(stderr, "screen lighting: %s\n", reason.c_str());
    if (tell) tell();
}
