// KeyboardGrab.h — taking every key press and release of the whole display for a while, so that
// a macro can be recorded from the keyboard while another program has the focus: until the grab
// ends no other program receives a key. The grab never outlives its owner's attention: it ends
// when it is stopped, when the session is locked, switched away from or put to sleep, and when
// the program stops taking the keys it is handed (a hung user-interface thread); a crash ends it
// with the process's display connection.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace Tessarin {

/// One key event taken by the grab, as a low-level keyboard hook reports it.
struct GrabbedKey {
    uint32_t virtualKey = 0;  // Windows virtual-key code; modifiers sided (160 to 165)
    uint32_t scanCode = 0;    // PC set-1 make code
    bool extended = false;    // an extended (E0) key
    bool released = false;
    std::chrono::steady_clock::time_point time;  // when the grab read the event
    uint64_t sequence = 0;                       // 1, 2, 3 … within one grab
};

/// Why a grab ended without being stopped.
enum class GrabEnd {
    SessionLeft,   // the session was locked, became inactive or is going to sleep
    Unresponsive,  // keys handed over were not acknowledged in time
};

class KeyboardGrab {
public:
    using KeyHandler = std::function<void(const GrabbedKey&)>;
    using EndHandler = std::function<void(GrabEnd)>;

    virtual ~KeyboardGrab() = default;

    /// Grabs the keyboard. Every key event goes to `onKey`; `onEnd` is called once when the grab
    /// ends by itself. Both run on the grab's own thread and must only hand over (post to the UI
    /// thread). False, with nothing grabbed, when the keyboard cannot be taken (no display, or
    /// another program holds it). UI thread.
    virtual bool Start(KeyHandler onKey, EndHandler onEnd) = 0;
    /// Releases the keyboard and waits for the grab's thread; no handler runs once it returns.
    /// Does nothing when not grabbing. UI thread.
    virtual void Stop() = 0;
    /// The program has taken every key up to `sequence`. A key left unacknowledged for longer
    /// than the grab's patience ends the grab (Unresponsive). Any thread.
    virtual void Acknowledge(uint64_t sequence) = 0;
    /// True from a successful Start until Stop or the end. Any thread.
    virtual bool Active() const = 0;
};

/// The grab of the display the program runs on (X11). UI thread.
std::unique_ptr<KeyboardGrab> MakeDisplayKeyboardGrab();

}  // namespace Tessarin
