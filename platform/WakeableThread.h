// WakeableThread.h — a thread that waits in poll() on a connection of its own and is ended from
// outside through an eventfd it polls beside that connection: the focus followers' (X11, wlroots)
// start and stop. The loop asks Running() before each wait and ends when the wake-up descriptor
// becomes readable or its connection breaks.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class WakeableThread {
public:
    WakeableThread() = default;
    /// Stops the thread if it still runs.
    ~WakeableThread();
    WakeableThread(const WakeableThread&) = delete;
    WakeableThread& operator=(const WakeableThread&) = delete;

    /// Makes the wake-up descriptor. False (with the reason in `error`) when it cannot. Before
    /// Start, on the thread that starts it.
    bool Open(std::string& error);
    /// The descriptor the loop polls beside its connection: readable once Stop was called.
    int WakeFd() const { return wake_; }
    /// Runs `loop` on the thread. Once, after Open.
    void Start(std::function<void()> loop);
    /// True from Start until Stop is called or the loop returned (its connection broke). Any
    /// thread.
    bool Running() const { return running_; }
    /// Wakes the loop, waits for the thread to end (also one whose loop already returned) and
    /// closes the descriptor. Again later does nothing. Any thread but the loop's.
    void Stop();

private:
    int wake_ = -1;
    std::atomic<bool> running_{false};
    std::thread thread_;
};
