// DesktopSession.h — what kind of desktop session the program runs in, and which way of reading
// the screen and of following the focused application suits it. A Wayland session hides its
// windows from X clients (XWayland's root window holds only X windows), so there the screen is
// read through the desktop portal and the focus from the compositor; an X session is read from
// its root window. The choices are pure functions of the facts, so a table of cases tests them.
#pragma once

#include <string>

namespace Tessarin {

/// What the program can see of its session.
struct SessionFacts {
    bool waylandDisplay = false;  // WAYLAND_DISPLAY names a compositor
    bool waylandSession = false;  // XDG_SESSION_TYPE says "wayland"
    bool xDisplay = false;        // an X server answers on DISPLAY
    bool xIsXWayland = false;     // ... and it is a Wayland compositor's XWayland
    // The compositor lists its toplevels (zwlr_foreign_toplevel_manager_v1).
    bool foreignToplevels = false;
};

/// How the screen is read for the screen-coloured lights.
enum class ScreenSource { None, X11Root, Portal };

/// How the focused application is followed for per-application profiles.
enum class FocusSource {
    External,         // only what a compositor script reports (the bus method FocusChanged)
    X11ActiveWindow,  // the X window manager's _NET_ACTIVE_WINDOW
    WlrToplevels,     // the compositor's foreign-toplevel list (sway, Hyprland, river, labwc)
};

/// True when the session shows Wayland windows, which an X root grab cannot see.
bool IsWaylandSession(const SessionFacts& facts);
ScreenSource ChooseScreenSource(const SessionFacts& facts);
FocusSource ChooseFocusSource(const SessionFacts& facts);

/// Short English names for logs, `--ctl status` and the bus ("portal", "x11-root", …).
const char* ScreenSourceName(ScreenSource source);
const char* FocusSourceName(FocusSource source);

/// The facts of this process's session without asking a compositor: the environment and, when
/// DISPLAY is set, the X server. `foreignToplevels` stays false (the focus follower asks the
/// compositor itself). Any thread; connects to the X server for a moment.
SessionFacts ReadSessionFacts();

}  // namespace Tessarin
