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

// The result has a null display when the window is null, its WM info cannot be read, or it is not
// an X11 window; every caller checks for that.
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
    // Reads one 32-bit item, and anything other than a single WINDOW gives 0; data is freed
    // whether or not it matched.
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
    // The sync before the handler swap sends earlier errors to the previous handler, and the sync
    // after it makes errors from these two reads arrive while IgnoreError is installed.
    XSync(x.display, False);
    auto previous = XSetErrorHandler(&IgnoreError);
    Window child = WindowProperty(x.display, DefaultRootWindow(x.display), check);
    // A stale property that names a destroyed window fails here, because the ignored BadWindow
    // leaves the second read at 0.
    bool running = child != 0 && WindowProperty(x.display, child, check) == child;
    XSync(x.display, False);
    XSetErrorHandler(previous);
    return running;
}

void MarkOwned(SDL_Window* window, SDL_Window* owner, bool dialog) {
    XWindow x = Native(window), o = Native(owner);
    // Both windows must be on X11, otherwise nothing is marked.
    if (!x.display || !o.display) return;
    XSetTransientForHint(x.display, x.window, o.window);
    if (dialog) {
        Atom type = XInternAtom(x.display, "_NET_WM_WINDOW_TYPE", False);
        Atom value = XInternAtom(x.display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        // One 32-bit item holding the dialog type atom, replacing any type already set.
        XChangeProperty(x.display, x.window, type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&value), 1);
    }
    // Sends the requests without waiting, so they reach the server before the window is first
    // shown.
    XFlush(x.display);
}

bool StartWindowManagerMove(SDL_Window* window, int pressX, int pressY) {
    XWindow x = Native(window);
    if (!x.display) return false;
    Window root = DefaultRootWindow(x.display), child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int buttons = 0;
    // XQueryPointer returns false when the pointer is on another screen; without the left button
    // down, the move is not handed over.
    if (!XQueryPointer(x.display, x.window, &root, &child, &rootX, &rootY, &winX, &winY,
                       &buttons) ||
        !(buttons & Button1Mask))
        return false;
    // The press's implicit grab would keep the window manager from taking the pointer.
    XUngrabPointer(x.display, CurrentTime);
    constexpr long kMove = 8;         // _NET_WM_MOVERESIZE_MOVE
    constexpr long kFromProgram = 1;  // source indication: a normal application
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x.window;
    event.xclient.message_type = XInternAtom(x.display, "_NET_WM_MOVERESIZE", False);
    event.xclient.format = 32;
    // Root coordinates of the original press, which lets the window manager move the window by the
    // distance the pointer has travelled since.
    event.xclient.data.l[0] = pressX;
    event.xclient.data.l[1] = pressY;
    event.xclient.data.l[2] = kMove;
    event.xclient.data.l[3] = Button1;
    event.xclient.data.l[4] = kFromProgram;
    // Sent to the root window with the substructure masks, which is where the window manager
    // listens for EWMH client messages.
    XSendEvent(x.display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x.display);
    // True means the request was sent, not that the window manager carried out the move.
    return true;
}

}  // namespace VornUI::native::x11
