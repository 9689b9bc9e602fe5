// X11FocusFollower.h — which application's window has the focus on an X11 display, also for
// XWayland windows and Wine games. The window manager announces the active window in the root
// window's _NET_ACTIVE_WINDOW property; on every change the follower reads that window's
// WM_CLASS (instance and class name) and its _NET_WM_PID and reports them. It runs a thread with a
// display connection of its own (XCB, so that a vanished window costs an error reply and never a
// process-wide error handler). Also lists the applications that have windows open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// The focused window as the follower reports it.
struct FocusedWindow {
    uint32_t window = 0;    // 0: no window has the focus
    std::string className;  // WM_CLASS class ("Firefox", "steam_app_570", "game.exe")
    std::string instance;   // WM_CLASS instance ("Navigator", "game.exe")
    int pid = 0;            // _NET_WM_PID, 0 when the window does not say

    /// The ids an application binding may name: the class, then the instance when it differs.
    std::vector<std::string> Ids() const;
};

class X11FocusFollower {
public:
    using Callback = std::function<void(const FocusedWindow&)>;

    X11FocusFollower();
    ~X11FocusFollower();
    X11FocusFollower(const X11FocusFollower&) = delete;
    X11FocusFollower& operator=(const X11FocusFollower&) = delete;

    /// Connects to the display of DISPLAY, reports the window active now and then every change,
    /// on the follower's thread. False (with the reason in `error`) when there is no X display.
    /// Nothing is reported while no window manager announces the active window. Any thread, once.
    bool Start(Callback callback, std::string& error);
    /// Stops the thread and closes its connection. Any thread but the callback's.
    void Stop();
    bool IsRunning() const;

    /// The class names of the windows the window manager lists (_NET_CLIENT_LIST), each once,
    /// without this process's own windows. Empty without a display. Any thread.
    static std::vector<std::string> OpenApplications();

    struct Thread;

private:
    std::unique_ptr<Thread> thread_;
};
