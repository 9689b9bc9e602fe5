// ScreenLight.h — the screen-coloured lights: one sampler thread grabs the screen and averages it
// into the layout's own key grid, at most 30 times a second and only when the worker has taken
// the previous sample, so it is paced by the live frames and never spins. The grids go to the
// worker through a triple buffer; neither thread waits for the other. While inactive there is no
// sampler thread and no connection to the display or the desktop portal.
//
// A grabber that asks the desktop (the portal) may be waiting for the user, may be refused — then
// nothing is asked again until the user wants it (AskAgain, or choosing the screen mode anew) —
// or may lose its stream (a locked screen, an unplugged monitor, a restarted portal), after which
// a new one is made on a retry timer. The permission the portal hands out (its restore token)
// goes back to the owner, who keeps it for the next start.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "lighting/ScreenGrid.h"
#include "base/TripleBuffer.h"
#include "platform/ScreenGrabber.h"

class ScreenLight {
public:
    /// Makes the grabber; called on the sampler thread, which is the one that grabs.
    using GrabberFactory =
        std::function<std::unique_ptr<Tessarin::ScreenGrabber>(Tessarin::GrabberOptions)>;

    struct Sample {
        ScreenGrid grid;
        uint32_t activation = 0;
    };

    /// Where the capture stands, for the light page's line and `--ctl status`.
    struct Status {
        bool active = false;
        /// Ready, Starting (also while no grabber could be made yet), Refused or Lost.
        Tessarin::GrabberState state = Tessarin::GrabberState::Starting;
        std::string reason;  // why not Ready, in English ("" when there is nothing to say)
        bool operator==(const Status&) const = default;
    };

    /// Told from the sampler thread; the owner passes it on to its own thread.
    struct Listener {
        std::function<void(const std::string& token)> tokenChanged;
        std::function<void()> statusChanged;
    };

    static constexpr int kSamplePeriodMs = 33;
    // A display that cannot be reached, or a stream that ended, is looked for again after this.
    static constexpr int kRetryPeriodMs = 1000;

    explicit ScreenLight(GrabberFactory factory);
    ~ScreenLight();
    ScreenLight(const ScreenLight&) = delete;
    ScreenLight& operator=(const ScreenLight&) = delete;

    /// The key grid the screen is laid over; the next sample uses it. UI thread.
    void SetGrid(int rows, int columns);
    /// Starts the sampler thread, or ends it (and waits for it). Starting it also forgets an
    /// earlier refusal. UI thread.
    void SetActive(bool active);
    bool Active() const { return active_; }
    /// After a refusal: asks the desktop once more. UI thread.
    void AskAgain();
    /// The permission kept from the last time, used by the next grabber made. UI thread.
    void SetRestoreToken(std::string token);
    /// Who hears of new tokens and status changes. UI thread, before SetActive.
    void SetListener(Listener listener);
    /// Where the capture stands. Any thread.
    Status CurrentStatus() const;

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
    /// The options the next grabber is made with. Sampler thread.
    Tessarin::GrabberOptions Options();
    /// Publishes where the sampler stands, telling the listener when it changed. Sampler thread.
    void Report(Tessarin::GrabberState state, const std::string& reason);

    GrabberFactory factory_;
    TripleBuffer<Sample> samples_;
    uint32_t publishedActivation_ = 0;  // of the last sample published; sampler thread
    std::atomic<int> rows_{0};
    std::atomic<int> columns_{0};
    std::atomic<int> samplesTaken_{0};

    std::atomic<uint32_t> activation_{0};
    std::atomic<bool> active_{false};
    std::mutex threadLock_;  // guards stop_, askAgain_ and refused_ with wake_
    std::condition_variable wake_;
    bool stop_ = false;
    bool askAgain_ = false;  // the user wants the question asked once more
    bool refused_ = false;   // the user declined: no grabber until asked again
    std::thread thread_;

    mutable std::mutex statusLock_;  // guards status_, saidReason_, token_ and listener_
    Status status_;
    std::string saidReason_;  // the last reason written to stderr, until the source is Ready
    std::string token_;
    Listener listener_;
};
