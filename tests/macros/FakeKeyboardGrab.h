// FakeKeyboardGrab.h — the keyboard grab of the tests: it takes the keyboard or refuses as told,
// hands over the keys the test types (on the test's thread, as the real one does on its own), and
// ends by itself when the test says so.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/KeyboardGrab.h"

class FakeKeyboardGrab : public Tessarin::KeyboardGrab {
public:
    using Clock = std::chrono::steady_clock;

    bool refuse = false;  // Start fails, as when another program holds the keyboard
    int starts = 0;
    int stops = 0;
    uint64_t acknowledged = 0;

    bool Start(KeyHandler onKey, EndHandler onEnd) override {
        ++starts;
        if (refuse) return false;
        onKey_ = std::move(onKey);
        onEnd_ = std::move(onEnd);
        active_ = true;
        sequence_ = 0;
        return true;
    }
    void Stop() override {
        if (active_) ++stops;
        active_ = false;
    }
    void Acknowledge(uint64_t sequence) override { acknowledged = sequence; }
    bool Active() const override { return active_; }

    /// A key event as the grab reads it (a virtual key and PC scan code) at `time`.
    void Key(uint32_t virtualKey, bool released, Clock::time_point time, uint32_t scanCode = 0,
             bool extended = false) {
        if (!active_) return;
        Tessarin::GrabbedKey key;
        key.virtualKey = virtualKey;
        key.scanCode = scanCode;
        key.extended = extended;
        key.released = released;
        key.time = time;
        key.sequence = ++sequence_;
        onKey_(key);
    }
    /// A press and a release `hold` apart, starting at `time`.
    void Stroke(uint32_t virtualKey, Clock::time_point time,
                std::chrono::milliseconds hold = std::chrono::milliseconds(20)) {
        Key(virtualKey, false, time);
        Key(virtualKey, true, time + hold);
    }
    /// The grab ends by itself.
    void End(Tessarin::GrabEnd end) {
        active_ = false;
        onEnd_(end);
    }

private:
    KeyHandler onKey_;
    EndHandler onEnd_;
    bool active_ = false;
    uint64_t sequence_ = 0;
};
