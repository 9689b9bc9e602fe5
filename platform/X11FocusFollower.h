// X11FocusFollower.h — which application's window has the focus on an X11 display, also for
// XWayland windows and Wine games. The window manager announces the active window in the root
// window's _NET_ACTIVE_WINDOW property; on every change the follower reads that window's
// WM_CLASS (instance and class name) and its _NET_WM_PID and reports them. It runs a thread with a
// display connection of its own (XCB, so that a vanished window costs an error reply and never a
// process-wide error handler). Also lists the applications that have windows open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/FocusFollower.h"

class X11FocusFollower final : public FocusFollower {
public:
    X11FocusFollower();
    ~X11FocusFollower() override;
    X11FocusFollower(const X11FocusFollower&) = delete;
    X11FocusFollower& operator=(const X11FocusFollower&) = delete;

    /// Connects to the display of DISPLAY, reports the window active now and then every change,
    /// on the follower's thread. False (with the reason in `error`) when there is no X display.
    /// Nothing is reported while no window manager announces the active window. Any thread, once.
    bool Start(Callback callback, std::string& error) override;
    /// Stops the thread and closes its connection. Any thread but the callback's.
    void Stop() override;
    bool IsRunning() const;

    /// The class names of the windows the window manager lists (_NET_CLIENT_LIST), each once,
    /// without this process's own windows. Empty without a display. Any thread.
    static std::vector<std::string> OpenApplications();

    struct Thread;

private:
    std::unique_ptr<Thread> thread_;
};
