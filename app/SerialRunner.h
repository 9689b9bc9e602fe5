// SerialRunner.h — one thread that runs posted jobs one after another. The upgrade service's
// network tasks run on it, so a slow or hanging network (a resolver that never answers, a stalled
// download) never holds up the device worker that queued them: the keyboard is found, written and
// lit while a version check waits.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SerialRunner {
public:
    SerialRunner() = default;
    /// Stops the thread (see Stop).
    ~SerialRunner() { Stop(); }
    SerialRunner(const SerialRunner&) = delete;
    SerialRunner& operator=(const SerialRunner&) = delete;

    /// Appends `job`; the thread starts with the first. Dropped once stopped. Any thread.
    void Post(std::function<void()> job) {
        std::lock_guard guard(lock_);
        if (stopped_) return;
        jobs_.push_back(std::move(job));
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
        changed_.notify_one();
    }

    /// Drops the jobs not started and waits for the running one. Any thread but the runner's.
    void Stop() {
        {
            std::lock_guard guard(lock_);
            stopped_ = true;
            jobs_.clear();
        }
        changed_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Loop() {
        std::unique_lock lock(lock_);
        for (;;) {
            changed_.wait(lock, [this] { return stopped_ || !jobs_.empty(); });
            if (stopped_) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex lock_;  // guards jobs_, stopped_ and thread_'s start
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool stopped_ = false;
    std::thread thread_;
};
