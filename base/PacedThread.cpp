// PacedThread.cpp — a stoppable thread that keeps the rhythm of its steps.
#include "base/PacedThread.h"

#include <pthread.h>

#include <algorithm>

void PacedThread::Start(const std::string& name, Step step, std::function<void()> atEnd) {
    // A second Start while a thread runs is ignored, and its new step and atEnd are dropped.
    if (Running()) return;
    stop_ = false;
    thread_ = std::thread(
        [this, name, step = std::move(step), atEnd = std::move(atEnd)] { Run(name, step, atEnd); });
}

void PacedThread::Stop() {
    if (!Running()) return;
    {
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void PacedThread::Run(const std::string& name, const Step& step,
                      const std::function<void()>& atEnd) {
    // Linux takes at most 15 characters for a thread name, so a longer name is cut to fit.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    std::unique_lock lock(lock_);
    while (!stop_) {
        // The step runs unlocked so that Stop can set stop_ during it; the stop takes effect at
        // the wait that follows.
        lock.unlock();
        const std::chrono::milliseconds period = step();
        lock.lock();
        // The next due time counts from the previous due time, not from the step's end. If the
        // step ran late, now is used instead: with a 100 ms period and a 250 ms step, the next
        // step starts at once, with no burst of catching up.
        next = std::max(next + period, Clock::now());
        wake_.wait_until(lock, next, [this] { return stop_; });
    }
    lock.unlock();
    // atEnd runs on this thread after the lock is released, and Stop's join waits for it to
    // finish.
    if (atEnd) atEnd();
}
