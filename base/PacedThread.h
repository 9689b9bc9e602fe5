// PacedThread.h — a thread that runs one step, then sleeps until its next step is due, until its
// owner stops it: the stop wakes it at once and waits for it to end. Steps keep their rhythm; a
// late step does not cause a burst of catching up. The live lights' music renderer is such a
// thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class PacedThread {
public:
    /// Returns the time from this step's due time to the next one.
    using Step = std::function<std::chrono::milliseconds()>;

    PacedThread() = default;
    ~PacedThread() { Stop(); }
    PacedThread(const PacedThread&) = delete;
    PacedThread& operator=(const PacedThread&) = delete;

    /// Starts a thread named `name` (for top and debuggers, at most 15 characters) that runs
    /// `step` at once and then whenever the time it returned has passed, and `atEnd` once it was
    /// told to stop. Does nothing while one runs. The owner's thread.
    void Start(const std::string& name, Step step, std::function<void()> atEnd = {});
    /// Wakes the thread, lets it finish its step and `atEnd`, and waits for it. The owner's
    /// thread.
    void Stop();
    /// The owner's thread.
    bool Running() const { return thread_.joinable(); }

private:
    void Run(const std::string& name, const Step& step, const std::function<void()>& atEnd);

    std::mutex lock_;  // guards stop_ with wake_
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};
