// The session's choices: how the screen is read and how the focused application is followed, for
// every kind of session the program may find itself in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/DesktopSession.h"

namespace {

using Tessarin::FocusSource;
using Tessarin::ScreenSource;

// Each row goes through both choosers. The rows show that any of three facts makes a session
// Wayland: the Wayland display, the session type, or an X display that is XWayland. For example,
// {false, false, true, true, false} still gets Portal and External. The toplevel list only counts
// inside a Wayland session, so the last row, with a plain X display, keeps X11Root and
// X11ActiveWindow.
TEST(DesktopSession, EachSessionGetsTheScreenAndFocusSourcesThatSeeItsWindows) {
    // Every row: the facts (Wayland display, session type wayland, X display, X is XWayland,
    // compositor lists toplevels) and the expected choices.
    struct Row {
        const char* session;
        // The five booleans are filled by position, so each row's braces must keep the order named
        // in the comment above.
        Tessarin::SessionFacts facts;
        ScreenSource screen;
        FocusSource focus;
    };
    const Row kRows[] = {
        {"X11 with a window manager",
         {false, false, true, false, false},
         ScreenSource::X11Root,
         FocusSource::X11ActiveWindow},
        {"sway (XWayland and the toplevel list)",
         {true, true, true, true, true},
         ScreenSource::Portal,
         FocusSource::WlrToplevels},
        {"sway without XWayland",
         {true, true, false, false, true},
         ScreenSource::Portal,
         FocusSource::WlrToplevels},
        {"GNOME or Plasma on Wayland (no toplevel list)",
         {true, true, true, true, false},
         ScreenSource::Portal,
         FocusSource::External},
        {"started without WAYLAND_DISPLAY on XWayland",
         {false, false, true, true, false},
         ScreenSource::Portal,
         FocusSource::External},
        {"a Wayland login whose WAYLAND_DISPLAY was lost",
         {false, true, false, false, false},
         ScreenSource::Portal,
         FocusSource::External},
        {"no display at all",
         {false, false, false, false, false},
         ScreenSource::None,
         FocusSource::External},
        {"a toplevel list seen outside a Wayland session",
         {false, false, true, false, true},
         ScreenSource::X11Root,
         FocusSource::X11ActiveWindow},
    };
    for (const Row& row : kRows) {
        // Streaming the row's name into the message tells which row failed, since every row runs
        // through the same two lines.
        EXPECT_EQ(Tessarin::ChooseScreenSource(row.facts), row.screen) << row.session;
        EXPECT_EQ(Tessarin::ChooseFocusSource(row.facts), row.focus) << row.session;
    }
}

/// Puts an environment variable back as it was when the test ends.
class KeptVariable {
public:
    // Whether the variable was set is kept apart from its value, so a variable that was set to an
    // empty string comes back set and empty rather than unset.
    explicit KeptVariable(const char* name) : name_(name) {
        const char* value = std::getenv(name);
        if (value) value_ = value;
        had_ = value != nullptr;
    }
    // Runs when the test ends, after its EXPECTs, so the three variables are restored whether or
    // not a check failed.
    ~KeptVariable() {
        if (had_)
            setenv(name_, value_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string value_;
    bool had_ = false;
};

TEST(DesktopSession, TheEnvironmentSaysWhetherTheSessionIsWayland) {
    // The three guards are made before any setenv or unsetenv, so each records the state from
    // before the test.
    KeptVariable wayland("WAYLAND_DISPLAY"), type("XDG_SESSION_TYPE"), display("DISPLAY");
    setenv("WAYLAND_DISPLAY", "wayland-7", 1);
    unsetenv("XDG_SESSION_TYPE");
    unsetenv("DISPLAY");
    // Only WAYLAND_DISPLAY is set here, so xDisplay must come out false and the screen still goes
    // to the portal.
    Tessarin::SessionFacts facts = Tessarin::ReadSessionFacts();
    EXPECT_TRUE(facts.waylandDisplay);
    EXPECT_FALSE(facts.xDisplay);
    EXPECT_EQ(Tessarin::ChooseScreenSource(facts), ScreenSource::Portal);

    // With WAYLAND_DISPLAY gone and DISPLAY still unset, XDG_SESSION_TYPE alone decides: "x11" is
    // not Wayland and "wayland" is.
    unsetenv("WAYLAND_DISPLAY");
    setenv("XDG_SESSION_TYPE", "x11", 1);
    facts = Tessarin::ReadSessionFacts();
    EXPECT_FALSE(Tessarin::IsWaylandSession(facts));
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    EXPECT_TRUE(Tessarin::IsWaylandSession(Tessarin::ReadSessionFacts()));
    unsetenv("XDG_SESSION_TYPE");
}

}  // namespace
