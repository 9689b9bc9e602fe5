// ScreenLight.h — the screen-coloured lights: one sampler thread grabs the screen and averages it
// into the layout's own key grid, at most 30 times a second and only when the worker has taken
// the previous sample, so it is paced by the live frames and never spins. The grids go to the
// worker through a triple buffer; neither thread waits for the other. While inactive there is no
// sampler thread and no connection to the display.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "lighting/ScreenGrid.h"
#include "base/TripleBuffer.h"
#include "platform/ScreenGrabber.h"

class ScreenLight {
public:
    /// Makes the grabber; called on the sampler thread, which is the one that grabs.
    using GrabberFactory = std::function<std::unique_ptr<Tessarin::ScreenGrabber>()>;

    struct Sample {
        ScreenGrid grid;
        uint32_t activation = 0;
    };

    static constexpr int kSamplePeriodMs = 33;
    // A display that cannot be reached is looked for again after this long.
    static constexpr int kRetryPeriodMs = 1000;

    explicit ScreenLight(GrabberFactory factory);
    ~ScreenLight();
    ScreenLight(const ScreenLight&) = delete;
    ScreenLight& operator=(const ScreenLight&) = delete;

    /// The key grid the screen is laid over; the next sample uses it. UI thread.
    void SetGrid(int rows, int columns);
    /// Starts the sampler thread, or ends it (and waits for it). UI thread.
    void SetActive(bool active);
    bool Active() const { return active_; }
    /// The newest sample of the current activation, or null while there is none yet (or while
    /// inactive). Valid until the next call. The one consumer thread (the worker).
    const Sample* FinishedSample();

    /// Grabs and averages one sample into the triple buffer with `grabber`; false when the grab
    /// failed. The sampler thread; tests call it directly on an inactive sampler.
    bool SampleOnce(Tessarin::ScreenGrabber& grabber);
    /// How many samples were taken since construction (tests and benchmarks).
    int SamplesTaken() const { return samplesTaken_; }

private:
    void Run();

    GrabberFactory factory_;
    TripleBuffer<Sample> samples_;
    uint32_t publishedActivation_ = 0;  // of the last sample published; sampler thread
    std::atomic<int> rows_{0};
    std::atomic<int> columns_{0};
    std::atomic<int> samplesTaken_{0};

    std::atomic<uint32_t> activation_{0};
    std::atomic<bool> active_{false};
    std::mutex threadLock_;  // guards stop_ with wake_
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};
