// TimerService.cpp — one timer thread; ticks are posted to the UI thread.
#include "vornui/native/TimerService.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "vornui/native/MessageLoop.h"

namespace VornUI::native {
namespace {

using Clock = std::chrono::steady_clock;

// One timer's state, kept in timers_ and touched only under mutex_; `pending` and `alive` are
// shared pointers so that a tick already posted still has them after Stop erases the entry.
struct Timer {
    std::chrono::milliseconds period;
    Clock::time_point due;
    bool paused = false;
    std::function<void()> tick;
    // Set while a tick waits on the UI thread; cleared when it runs or the timer stops.
    std::shared_ptr<std::atomic<int>> pending = std::make_shared<std::atomic<int>>(0);
    // Every posted tick shares this flag, and Stop clears it, so a tick still queued on the UI
    // thread then calls nothing.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

class Service {
public:
    // thread_ is declared last, so mutex_, wake_ and timers_ are built before Run starts using
    // them; once detached, the thread is never joined.
    Service() : thread_([this] { Run(); }) { thread_.detach(); }

    TimerId Start(unsigned periodMs, std::function<void()> tick) {
        std::lock_guard<std::mutex> lock(mutex_);
        // TimerId is unsigned, so the counter wraps: from the largest value, ++ gives 0, and the
        // second ++ gives 1, which keeps 0 free as the no-timer id.
        TimerId id = ++lastId_;
        if (id == 0) id = ++lastId_;
        Timer& t = timers_[id];
        // A 0 ms period becomes 1 ms, so the catch-up loop in Run always moves `due` forward.
        t.period = std::chrono::milliseconds(periodMs ? periodMs : 1);
        t.due = Clock::now() + t.period;
        t.tick = std::move(tick);
        // Wakes Run so it counts this deadline; otherwise it could sleep until a later deadline
        // or, with no timers running, indefinitely.
        wake_.notify_all();
        return id;
    }

    bool Stop(TimerId id) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = timers_.find(id);
        if (it == timers_.end()) return false;
        it->second.alive->store(false);
        timers_.erase(it);
        return true;
    }

    bool Pause(TimerId id, bool paused) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = timers_.find(id);
        if (it == timers_.end()) return false;
        // Only a paused-to-running change resets the deadline; pausing, or resuming a timer that
        // already runs, keeps `due`.
        if (it->second.paused && !paused) it->second.due = Clock::now() + it->second.period;
        it->second.paused = paused;
        wake_.notify_all();
        return true;
    }

    int Running() {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (auto& [id, t] : timers_) n += t.paused ? 0 : 1;
        return n;
    }

private:
    // Holds the lock the whole time except while waiting, since the waits release it.
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            auto now = Clock::now();
            auto next = Clock::time_point::max();
            for (auto& [id, t] : timers_) {
                if (t.paused) continue;
                if (t.due <= now) {
                    // Skip missed periods instead of bursting after a stall.
                    while (t.due <= now) t.due += t.period;
                    // Example: with a 10 ms period and a 35 ms stall, `due` moves forward four
                    // periods and one tick is posted; when the previous tick still waits, nothing
                    // is posted.
                    if (t.pending->exchange(1) == 0) {
                        // Copied because the task must not refer to the Timer, which Stop may
                        // erase before the task runs.
                        auto pending = t.pending;
                        auto alive = t.alive;
                        auto tick = t.tick;
                        PostTask([pending, alive, tick] {
                            // Cleared before the tick runs, so the next period can post again even
                            // while this tick is busy.
                            pending->store(0);
                            if (alive->load()) tick();
                        });
                    }
                }
                if (t.due < next) next = t.due;
            }
            // With nothing running, Run sleeps until Start or Pause notifies; a spurious wake-up
            // only triggers another scan.
            if (next == Clock::time_point::max())
                wake_.wait(lock);
            else
                wake_.wait_until(lock, next);
        }
    }

    std::mutex mutex_;  // guards timers_ and lastId_
    std::condition_variable wake_;
    std::map<TimerId, Timer> timers_;
    TimerId lastId_ = 0;
    std::thread thread_;
};

Service& TheService() {
    // The Service is never deleted, so no destructor runs at exit while the detached thread still
    // uses its mutex.
    static Service* service = new Service;  // the thread runs to process end
    return *service;
}

}  // namespace

TimerId StartTimer(unsigned periodMs, std::function<void()> tick) {
    return TheService().Start(periodMs, std::move(tick));
}
bool StopTimer(TimerId id) {
    return TheService().Stop(id);
}
bool PauseTimer(TimerId id, bool paused) {
    return TheService().Pause(id, paused);
}
int RunningTimerCount() {
    return TheService().Running();
}

}  // namespace VornUI::native
