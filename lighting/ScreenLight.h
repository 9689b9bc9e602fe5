// ScreenLight.h — the screen-coloured lights: the screen grabbed and averaged into the layout's
// own key grid, at most 30 times a second. It has no thread of its own: the thread that sends the
// live frames (the worker) drives it as it needs a sample, so a frame costs one wake-up of one
// thread, not one of a sampler and another of the sender. While inactive (and once its driver
// let go) there is no connection to the display or the desktop portal.
//
// A grabber that asks the desktop (the portal) may be waiting for the user, may be refused — then
// nothing is asked again until the user wants it (AskAgain, or choosing the screen mode anew) —
// or may lose its stream (a locked screen, an unplugged monitor, a restarted portal), after which
// a new one is made on a retry timer. The permission the portal hands out (its restore token)
// goes back to the owner, who keeps it for the next start.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "lighting/ScreenGrid.h"
#include "platform/ScreenGrabber.h"

class ScreenLight {
public:
    /// Makes the grabber; called on the driving thread, which is the one that grabs.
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

    /// Told from the driving thread; the owner passes it on to its own thread.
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
    /// Starts or ends the screen colours. Starting also forgets an earlier refusal. The grabber
    /// itself is made and dropped on the driving thread (Drive, Release). UI thread.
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

    /// One step of the sampler: makes the grabber when there is none (not before the retry
    /// period after a failure, not at all after a refusal until asked again), grabs and averages
    /// the screen when the last sample is kSamplePeriodMs old (otherwise lets the grabber keep
    /// up with the desktop), and returns the newest sample of the current activation — null
    /// while there is none yet, or while inactive (the grabber is then dropped). Valid until the
    /// next call. The one driving thread (the worker, as it sends live frames).
    const Sample* Drive();
    /// Drops the grabber: no connection to the display or the portal remains. The next Drive
    /// makes a new one. The driving thread.
    void Release();

    /// Grabs and averages one sample with `grabber`; false when the grab failed. The driving
    /// thread; tests call it directly on an inactive sampler.
    bool SampleOnce(Tessarin::ScreenGrabber& grabber);
    /// How many samples were taken since construction (tests and benchmarks).
    int SamplesTaken() const { return samplesTaken_; }

private:
    using Clock = std::chrono::steady_clock;

    /// The options the next grabber is made with. Driving thread.
    Tessarin::GrabberOptions Options();
    /// Publishes where the sampler stands, telling the listener when it changed. Driving thread.
    void Report(Tessarin::GrabberState state, const std::string& reason);
    /// Makes a grabber, grabs with it and judges its state. Driving thread.
    void Step(Clock::time_point now);

    GrabberFactory factory_;
    std::atomic<int> rows_{0};
    std::atomic<int> columns_{0};
    std::atomic<int> samplesTaken_{0};

    std::atomic<uint32_t> activation_{0};
    std::atomic<bool> active_{false};
    std::atomic<bool> askAgain_{false};  // the user wants the question asked once more

    // The driving thread's.
    std::unique_ptr<Tessarin::ScreenGrabber> grabber_;
    uint32_t drivenActivation_ = 0;  // the activation grabber_ and refused_ belong to
    bool refused_ = false;           // the user declined: no grabber until asked again
    int failures_ = 0;               // failed grabs in a row
    Clock::time_point nextTry_{};    // no grabber is made before this
    Clock::time_point nextGrab_{};   // no grab before this
    Sample sample_;

    mutable std::mutex statusLock_;  // guards status_, saidReason_, token_ and listener_
    Status status_;
    std::string saidReason_;  // the last reason written to stderr, until the source is Ready
    std::string token_;
    Listener listener_;
};
