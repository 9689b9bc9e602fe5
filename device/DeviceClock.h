// DeviceClock.h — the time source of the device link: the pacing waits between reports and the
// time stamps of the virtual keyboard. The real clock sleeps; tests use a clock whose waits only
// move its own time forward, so sequences run at once and their waits can still be checked.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Tessarin {

class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    /// Time since an arbitrary start, in microseconds. Any thread.
    virtual int64_t NowMicroseconds() = 0;
    /// Blocks (or pretends to) for at least `duration`. Any thread.
    virtual void Wait(std::chrono::milliseconds duration) = 0;
    /// Blocks (or pretends to) until NowMicroseconds reaches `when`. Any thread.
    virtual void WaitUntil(int64_t when) {
        const int64_t left = when - NowMicroseconds();
        if (left > 0) Wait(std::chrono::milliseconds((left + 999) / 1000));
    }
};

/// steady_clock time and real sleeps.
class SteadyDeviceClock final : public DeviceClock {
public:
    int64_t NowMicroseconds() override;
    void Wait(std::chrono::milliseconds duration) override;
    void WaitUntil(int64_t when) override;
    /// The process-wide real clock.
    static SteadyDeviceClock& Shared();
};

/// A clock that only advances when something waits on it (tests, benchmarks).
class ManualDeviceClock final : public DeviceClock {
public:
    int64_t NowMicroseconds() override { return now_.load(); }
    void Wait(std::chrono::milliseconds duration) override { now_ += duration.count() * 1000; }

private:
    std::atomic<int64_t> now_{0};
};

}  // namespace Tessarin
