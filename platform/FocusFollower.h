// FocusFollower.h — which application's window has the focus, as the desktop tells it: the seam
// between the per-application profiles and the display server. On X11 the window manager's
// active window is followed (X11FocusFollower.h), on wlroots compositors their list of toplevels
// (WlrToplevelFollower.h); other Wayland desktops report focus from outside, through the bus
// method FocusChanged. StartFocusFollower picks the one the session allows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DesktopSession.h"

/// The focused window as a follower reports it.
struct FocusedWindow {
    uint32_t window = 0;    // 0: no window has the focus
    std::string className;  // X11: WM_CLASS class ("Firefox", "steam_app_570"); Wayland: app id
    std::string instance;   // X11: WM_CLASS instance ("Navigator"); Wayland: empty
    int pid = 0;            // X11: _NET_WM_PID; 0 when the window does not say (always on Wayland)

    /// The ids an application binding may name: the class, then the instance when it differs.
    std::vector<std::string> Ids() const;
};

class FocusFollower {
public:
    using Callback = std::function<void(const FocusedWindow&)>;

    virtual ~FocusFollower() = default;
    /// Connects to the display, reports the window focused now and then every change, on the
    /// follower's own thread. False (with the reason in `error`) when it cannot follow here.
    /// Any thread, once.
    virtual bool Start(Callback callback, std::string& error) = 0;
    /// Stops the thread and closes its connection. Any thread but the callback's.
    virtual void Stop() = 0;
};

/// Starts the follower the session allows: the X11 active window when the program sees only X,
/// the compositor's toplevel list when a Wayland compositor offers one, otherwise none (then
/// only FocusChanged from outside tells the focus). `chosen` says which; `error` why a follower
/// that was tried could not start. Null when the focus can only come from outside.
std::unique_ptr<FocusFollower> StartFocusFollower(FocusFollower::Callback callback,
                                                  Tessarin::FocusSource& chosen,
                                                  std::string& error);
