// ScreenLight.cpp — the sampler thread: a grabber made on it, one sample per period while the
// worker keeps taking them, a new grabber after the display or the stream went away, none after
// the user declined until asked again.
#include "lighting/ScreenLight.h"

#include <pthread.h>

#include <chrono>
#include <cstdio>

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
        {
            std::lock_guard guard(threadLock_);
            stop_ = false;
            askAgain_ = false;
            refused_ = false;
        }
        {
            std::lock_guard guard(statusLock_);
            status_ = Status{true, Tessarin::GrabberState::Starting, {}};
        }
        thread_ = std::thread(&ScreenLight::Run, this);
        active_ = true;
        return;
    }
    active_ = false;
    {
        std::lock_guard guard(threadLock_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    std::lock_guard guard(statusLock_);
    status_ = Status{};
    status_.active = false;
}

void ScreenLight::AskAgain() {
    {
        std::lock_guard guard(threadLock_);
        if (!refused_) return;
        askAgain_ = true;
    }
    wake_.notify_all();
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

void ScreenLight::Run() {
    // Named for top, the debugger and the benchmark's per-thread figures.
    pthread_setname_np(pthread_self(), "live screen");
    using Clock = std::chrono::steady_clock;
    using Tessarin::GrabberState;
    std::unique_ptr<Tessarin::ScreenGrabber> grabber;
    int failures = 0;
    auto next = Clock::now();
    std::unique_lock lock(threadLock_);
    while (!stop_) {
        if (askAgain_) {
            askAgain_ = false;
            refused_ = false;
        }
        const bool refused = refused_;
        lock.unlock();
        auto period = std::chrono::milliseconds(kSamplePeriodMs);
        if (!grabber && !refused) {
            grabber = factory_(Options());
            if (!grabber) Report(GrabberState::Lost, "the screen cannot be read here");
        }
        if (!grabber) {
            period = std::chrono::milliseconds(kRetryPeriodMs);
        } else {
            // A sample nobody has taken yet is not followed by another: the worker paces us.
            const bool wanted = !samples_.Unread() || publishedActivation_ != activation_;
            const bool sampled = wanted && SampleOnce(*grabber);
            if (!wanted) grabber->KeepUp();
            const GrabberState state = grabber->State();
            Report(state, grabber->Reason());
            if (state == GrabberState::Refused) {
                // Nothing is asked again until the user wants it.
                grabber.reset();
                lock.lock();
                refused_ = !askAgain_;
                continue;
            }
            if (state == GrabberState::Lost) {
                grabber.reset();
                period = std::chrono::milliseconds(kRetryPeriodMs);
            } else if (sampled || !wanted || state == GrabberState::Starting) {
                failures = 0;
            } else if (++failures >= kFailuresBeforeReconnect) {
                grabber.reset();
                failures = 0;
            }
        }
        lock.lock();
        next = std::max(next + period, Clock::now());
        if (refused_)
            wake_.wait(lock, [this] { return stop_ || askAgain_; });
        else
            wake_.wait_until(lock, next, [this] { return stop_ || askAgain_; });
    }
    lock.unlock();
    grabber.reset();  // the display connection ends on the thread that used it
}
