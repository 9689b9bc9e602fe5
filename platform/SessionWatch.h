// SessionWatch.h — notices when the user's login session is locked, stops being the active one
// (another user or a text console took the screen) or is about to sleep, from the login
// manager's signals on the system bus. Where no login manager answers it notices nothing.
// Made, polled and destroyed on one thread (it dispatches on a main context of its own).
#pragma once

#include <memory>

namespace Tessarin {

class SessionWatch {
public:
    /// Subscribes to the signals; takes a moment (a few bus round trips). Nothing is watched when
    /// the system bus or the login manager cannot be reached.
    SessionWatch();
    ~SessionWatch();
    SessionWatch(const SessionWatch&) = delete;
    SessionWatch& operator=(const SessionWatch&) = delete;

    /// Handles the signals that arrived; true once the session was left.
    bool Left();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Tessarin
