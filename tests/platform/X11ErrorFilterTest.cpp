// The X error filter: a SendEvent to a destroyed window no longer ends the program, while every
// other error still reaches the handler installed before. Needs an X server (CTest starts one).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <vector>

#include "platform/X11ErrorFilter.h"

namespace {

std::vector<int> seenRequests;

int RecordError(Display*, XErrorEvent* error) {
    seenRequests.push_back(error->request_code);
    return 0;
}

TEST(X11ErrorFilter, AWakeUpForADestroyedWindowPassesOtherErrorsDoNot) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "no X server";
    XSetErrorHandler(&RecordError);  // stands in for Xlib's default, which exits
    IgnoreStaleWindowWakeups();
    IgnoreStaleWindowWakeups();  // a second call keeps the first handler behind it

    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, window);
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = window;
    wake.xclient.format = 32;
    XSendEvent(display, window, False, NoEventMask, &wake);
    XSync(display, False);
    EXPECT_TRUE(seenRequests.empty());

    XMapWindow(display, window);
    XSync(display, False);
    EXPECT_EQ(seenRequests, std::vector<int>{X_MapWindow});
    XCloseDisplay(display);
}

}  // namespace
