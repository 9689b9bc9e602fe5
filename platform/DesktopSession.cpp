// DesktopSession.cpp — the session's facts from the environment and the X server, and the choices.
#include "platform/DesktopSession.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace Tessarin {
namespace {

// An unset or empty variable is false. Without `value`, any non-empty text is true; with it, the
// match must be exact and case-sensitive, so "Wayland" does not match "wayland".
bool EnvironmentSays(const char* name, const char* value = nullptr) {
    const char* text = std::getenv(name);
    if (!text || !*text) return false;
    return !value || std::strcmp(text, value) == 0;
}

}  // namespace

// Any one of the three facts is enough. An X server that turns out to be XWayland marks the
// session as Wayland even when neither variable is set.
bool IsWaylandSession(const SessionFacts& facts) {
    return facts.waylandDisplay || facts.waylandSession || facts.xIsXWayland;
}

// Wayland is checked first, so a session with XWayland on DISPLAY still gets Portal, never
// X11Root.
ScreenSource ChooseScreenSource(const SessionFacts& facts) {
    if (IsWaylandSession(facts)) return ScreenSource::Portal;
    if (facts.xDisplay) return ScreenSource::X11Root;
    return ScreenSource::None;
}

// In a Wayland session a reachable X server does not matter: without foreign toplevels the result
// is External, not X11ActiveWindow.
FocusSource ChooseFocusSource(const SessionFacts& facts) {
    if (IsWaylandSession(facts))
        return facts.foreignToplevels ? FocusSource::WlrToplevels : FocusSource::External;
    // An X session: its window manager names the active window.
    return facts.xDisplay ? FocusSource::X11ActiveWindow : FocusSource::External;
}

// With None and any value outside the listed enumerators, the switch breaks and falls to "none".
const char* ScreenSourceName(ScreenSource source) {
    switch (source) {
        case ScreenSource::X11Root:
            return "x11-root";
        case ScreenSource::Portal:
            return "portal";
        case ScreenSource::None:
            break;
    }
    return "none";
}

const char* FocusSourceName(FocusSource source) {
    switch (source) {
        case FocusSource::X11ActiveWindow:
            return "x11-active-window";
        case FocusSource::WlrToplevels:
            return "wlr-foreign-toplevel";
        case FocusSource::External:
            break;
    }
    return "external";
}

// The Wayland facts are recorded before the DISPLAY check, so they stand even when no X server is
// tried.
SessionFacts ReadSessionFacts() {
    SessionFacts facts;
    facts.waylandDisplay = EnvironmentSays("WAYLAND_DISPLAY");
    facts.waylandSession = EnvironmentSays("XDG_SESSION_TYPE", "wayland");
    if (!EnvironmentSays("DISPLAY")) return facts;
    // The deleter disconnects on every return path, including the failed-connection one.
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x(xcb_connect(nullptr, nullptr),
                                                                     &xcb_disconnect);
    // xcb_connect hands back a connection object even on failure, so the error flag decides.
    if (!x || xcb_connection_has_error(x.get())) return facts;
    facts.xDisplay = true;
    // XWayland announces itself with an extension of its own name.
    static const char kName[] = "XWAYLAND";
    // `sizeof kName - 1` leaves out the terminator and sends the 8 letters of the name. A failed
    // request gives a null reply, which counts as not present and is freed without harm.
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        x.get(), xcb_query_extension(x.get(), sizeof kName - 1, kName), nullptr);
    facts.xIsXWayland = reply && reply->present;
    std::free(reply);
    return facts;
}

}  // namespace Tessarin
