// TerminationSignals.h — turns SIGTERM, SIGINT and SIGHUP (a session logout, a service manager,
// Ctrl+C in a terminal) into a call of the program's handler on a thread of its own, so the
// program ends in order (tray item removed, exit code 0) instead of ignoring them or dying half
// way. The signal handler only writes to a pipe; no signal mask is changed, so programs the
// program starts inherit nothing unusual. A second signal while the first is still being handled
// ends the process at once with code 0, so a stuck window can never keep it alive.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class TerminationSignals {
public:
    using Handler = std::function<void(int signal)>;

    TerminationSignals() = default;
    /// Stops watching and gives the three signals their default action back.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    /// Installs the signal handlers and starts the watching thread; `handler` runs on that thread
    /// for the first signal. False when the pipe or a handler could not be set up. Main thread,
    /// once.
    bool Start(Handler handler);
    /// Stops the watching thread. Main thread.
    void Stop();

private:
    void Watch();

    Handler handler_;
    std::thread thread_;
    int stopFd_ = -1;  // an eventfd that wakes the watcher to stop
};
