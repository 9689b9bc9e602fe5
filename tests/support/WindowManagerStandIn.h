// WindowManagerStandIn.h — the test's side of an X display standing in for the window manager:
// windows with a class and a process id in its client list, and the active window it announces.
// Shared by the focus-follower test and the scripting benchmark.
#pragma once

#include <stdlib.h>
#include <xcb/xcb.h>

#include <cstring>
#include <string>
#include <vector>

class WindowManagerStandIn {
public:
    WindowManagerStandIn() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (!Ready()) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        active_ = Atom("_NET_ACTIVE_WINDOW");
        clients_ = Atom("_NET_CLIENT_LIST");
        pid_ = Atom("_NET_WM_PID");
    }
    ~WindowManagerStandIn() { xcb_disconnect(connection_); }
    bool Ready() const { return !xcb_connection_has_error(connection_); }

    /// A window of `className` (and `instance`; no class when empty) with process id `pid` (none
    /// when negative), added to the client list.
    xcb_window_t Window(const std::string& instance, const std::string& className, int pid = -1) {
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (!className.empty()) {
            const std::string text = instance + '\0' + className + '\0';
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                                XCB_ATOM_STRING, 8, uint32_t(text.size()), text.data());
        }
        if (pid >= 0) {
            const uint32_t value = uint32_t(pid);
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, pid_, XCB_ATOM_CARDINAL,
                                32, 1, &value);
        }
        windows_.push_back(window);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, clients_, XCB_ATOM_WINDOW,
                            32, uint32_t(windows_.size()), windows_.data());
        xcb_flush(connection_);
        return window;
    }
    void Activate(xcb_window_t window) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, active_, XCB_ATOM_WINDOW, 32,
                            1, &window);
        xcb_flush(connection_);
    }

private:
    xcb_atom_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t active_ = XCB_ATOM_NONE, clients_ = XCB_ATOM_NONE, pid_ = XCB_ATOM_NONE;
    std::vector<xcb_window_t> windows_;
};
