// X11ErrorFilter.cpp — the X error handler that lets a wake-up for a destroyed window pass.
#include "platform/X11ErrorFilter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler previousHandler = nullptr;

int FilterError(Display* display, XErrorEvent* error) {
    // The wake-up had nowhere to go; the posted work is in SDL's queue all the same.
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void IgnoreStaleWindowWakeups() {
    const XErrorHandler before = XSetErrorHandler(&FilterError);
    if (before != &FilterError) previousHandler = before;
}
