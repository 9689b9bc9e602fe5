// PasteKeys.cpp — Control+V through XTest.
#include "platform/PasteKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <thread>

bool PressControlV(std::chrono::milliseconds hold) {
    // The function opens a connection of its own and closes it at the end on every path that gets
    // this far.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    bool pressed = false;
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode v = XKeysymToKeycode(display, XK_v);
    // A keycode of 0 means the keysym has no key in the current map. In that case, or without
    // XTest, nothing is pressed and the result is false.
    if (XTestQueryExtension(display, &event, &error, &major, &minor) && control != 0 && v != 0) {
        XTestFakeKeyEvent(display, control, True, CurrentTime);
        XTestFakeKeyEvent(display, v, True, CurrentTime);
        // The flush sends both presses before the hold starts. The XSync below waits until the
        // server has handled the releases, so they are not lost when the connection closes.
        XFlush(display);
        std::this_thread::sleep_for(hold);
        XTestFakeKeyEvent(display, v, False, CurrentTime);
        XTestFakeKeyEvent(display, control, False, CurrentTime);
        XSync(display, False);
        pressed = true;
    }
    XCloseDisplay(display);
    return pressed;
}
