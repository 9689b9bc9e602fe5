// UiThread.h — hands work from other threads (the worker, the instance listener, the tray's bus
// thread) to the UI thread. A gate that is closed at shutdown releases waiting callers at once,
// so the worker can never wait on a UI thread that is waiting for the worker to stop.
#pragma once

#include <functional>
#include <memory>

class UiThreadGate {
public:
    UiThreadGate();
    ~UiThreadGate();
    UiThreadGate(const UiThreadGate&) = delete;
    UiThreadGate& operator=(const UiThreadGate&) = delete;

    /// Runs `task` on the UI thread and returns when it ran: true; or false when the gate was
    /// closed first (the task may then never run). On the UI thread it runs at once. The caller
    /// sleeps until one of the two happens. Any thread.
    bool Run(std::function<void()> task);
    /// Queues `task` for the UI thread and returns at once; dropped once the gate is closed. Any
    /// thread.
    void Post(std::function<void()> task);
    /// Releases every waiting Run and refuses new work; tasks not yet started never run. UI thread.
    void Close();
    /// Any thread.
    bool IsClosed() const;

private:
    struct State;
    // Shared with the tasks in the UI thread's queue, which may outlive the gate.
    std::shared_ptr<State> state_;
};
