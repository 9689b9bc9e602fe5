// X11Desktop.cpp — EWMH properties through Xlib on SDL's own connection.
#include "vornui/native/X11Desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace VornUI::native::x11 {
namespace {

struct XWindow {
    Display* display = nullptr;
    Window window = 0;
};

XWindow Native(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

/// The window named by the WINDOW property `atom` of `of`, or 0.
Window WindowProperty(Display* display, Window of, Atom atom) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, of, atom, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        found = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return found;
}

/// BadWindow while a window manager that just ended is read would end the program in Xlib's
/// default handler; the check ignores every error it causes.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

bool WindowManagerRunning(SDL_Window* window) {
    XWindow x = Native(window);
    if (!x.display) return false;
    Atom check = XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", False);
    XSync(x.display, False);
    auto previous = XSetErrorHandler(&IgnoreError);
    Window child = WindowProperty(x.display, DefaultRootWindow(x.display), check);
    bool running = child != 0 && WindowProperty(x.display, child, check) == child;
    XSync(x.display, False);
    XSetErrorHandler(previous);
    return running;
}

void MarkOwned(SDL_Window* window, SDL_Window* owner, bool dialog) {
    XWindow x = Native(window), o = Native(owner);
    if (!x.display || !o.display) return;
    XSetTransientForHint(x.display, x.window, o.window);
    if (dialog) {
        Atom type = XInternAtom(x.display, "_NET_WM_WINDOW_TYPE", False);
        Atom value = XInternAtom(x.display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(x.display, x.window, type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&value), 1);
    }
    XFlush(x.display);
}

}  // namespace VornUI::native::x11
