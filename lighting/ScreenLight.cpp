// ScreenLight.cpp — the sampler thread: a grabber made on it, one sample per period while the
// worker keeps taking them, a new grabber after the display went away.
#include "lighting/ScreenLight.h"

#include <pthread.h>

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
        stop_ = false;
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

void ScreenLight::Run() {
    // Named for top, the debugger and the benchmark's per-thread figures.
    pthread_setname_np(pthread_self(), "live screen");
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<Tessarin::ScreenGrabber> grabber;
    int failures = 0;
    auto next = Clock::now();
    std::unique_lock lock(threadLock_);
    while (!stop_) {
        lock.unlock();
        auto period = std::chrono::milliseconds(kSamplePeriodMs);
        if (!grabber) grabber = factory_();
        if (!grabber) {
            period = std::chrono::milliseconds(kRetryPeriodMs);
        } else if (!samples_.Unread() || publishedActivation_ != activation_) {
            // A sample nobody has taken yet is not followed by another: the worker paces us.
            if (SampleOnce(*grabber)) {
                failures = 0;
            } else if (++failures >= kFailuresBeforeReconnect) {
                grabber.reset();
                failures = 0;
            }
        }
        lock.lock();
        next = std::max(next + period, Clock::now());
        wake_.wait_until(lock, next, [this] { return stop_; });
    }
    lock.unlock();
    grabber.reset();  // the display connection ends on the thread that used it
}
