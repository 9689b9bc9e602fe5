// DeviceClock.cpp — the real clock.
#include "device/DeviceClock.h"

#include <thread>

namespace Tessarin {

int64_t SteadyDeviceClock::NowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyDeviceClock::Wait(std::chrono::milliseconds duration) {
    // sleep_for may wake early on some kernels' timer slack only in theory; loop on the deadline so
    // a pacing wait is never shorter than the keyboard needs.
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_until(deadline);
    }
}

void SteadyDeviceClock::WaitUntil(int64_t when) {
    const std::chrono::steady_clock::time_point deadline{std::chrono::microseconds(when)};
    while (std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_until(deadline);
}

SteadyDeviceClock& SteadyDeviceClock::Shared() {
    static SteadyDeviceClock clock;
    return clock;
}

}  // namespace Tessarin
