// X11FocusFollower.cpp — root property changes over XCB, read on a thread of their own.
#include "platform/X11FocusFollower.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/WakeableThread.h"

namespace {

// Asks for the atom with only_if_exists 0, so the server makes it if no client has yet, and waits
// for the reply; a failed request gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

/// The 32-bit values of a property (empty when the window or the property is gone).
std::vector<uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window,
                                xcb_atom_t property, uint32_t longest) {
    std::vector<uint32_t> values;
    // Reads up to `longest` 32-bit units of any type from the start of the property; the value
    // length is in bytes, hence the division by 4. A null reply or another format gives an empty
    // vector.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longest),
        nullptr);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

/// WM_CLASS: the instance name, a NUL, the class name, a NUL.
void ReadClass(xcb_connection_t* connection, xcb_window_t window, FocusedWindow& focused) {
    // Reads at most 256 units (1024 bytes) of type STRING. Example: "xterm\0XTerm\0" gives
    // instance "xterm" and class "XTerm"; with no NUL the whole text becomes the instance and
    // className keeps its default.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
        nullptr);
    if (reply && reply->format == 8) {
        const char* data = static_cast<const char*>(xcb_get_property_value(reply));
        const std::string text(data, size_t(xcb_get_property_value_length(reply)));
        const size_t split = text.find('\0');
        focused.instance = text.substr(0, split);
        if (split != std::string::npos) {
            const size_t end = text.find('\0', split + 1);
            focused.className = text.substr(
                split + 1, end == std::string::npos ? std::string::npos : end - split - 1);
        }
    }
    std::free(reply);
}

// One XCB connection with the root window of the DISPLAY's screen and the three atoms the focus
// lookups need; Open must succeed before Describe or Active are used.
struct Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t clientList = XCB_ATOM_NONE;
    xcb_atom_t wmPid = XCB_ATOM_NONE;

    bool Open(std::string& error) {
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (!connection || xcb_connection_has_error(connection)) {
            error = "no X display";
            Close();
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
        root = screens.data->root;
        activeWindow = Atom(connection, "_NET_ACTIVE_WINDOW");
        clientList = Atom(connection, "_NET_CLIENT_LIST");
        wmPid = Atom(connection, "_NET_WM_PID");
        return true;
    }
    void Close() {
        if (connection) xcb_disconnect(connection);
        connection = nullptr;
    }

    // Window 0 (no active window) comes back with only `window` set; otherwise class and pid are
    // read, and `pid` keeps its default when _NET_WM_PID is missing.
    FocusedWindow Describe(xcb_window_t window) {
        FocusedWindow focused;
        focused.window = window;
        if (!window) return focused;
        ReadClass(connection, window, focused);
        const std::vector<uint32_t> pid = Cardinals(connection, window, wmPid, 1);
        if (!pid.empty()) focused.pid = int(pid[0]);
        return focused;
    }

    /// The active window, or 0; false when the window manager does not announce one.
    bool Active(xcb_window_t& window) {
        // An absent property means the window manager announces no active window; a present value
        // of 0 is a real answer and is reported as window 0.
        const std::vector<uint32_t> values = Cardinals(connection, root, activeWindow, 1);
        if (values.empty()) return false;
        window = values[0];
        return true;
    }
};

}  // namespace

struct X11FocusFollower::Thread {
    Connection display;
    Callback callback;
    WakeableThread worker;

    void Run() {
        // The first answer is always reported; later ones only when the active window id differs,
        // so a window that changes its class keeps its earlier report.
        xcb_window_t last = 0;
        bool reported = false;
        auto report = [&] {
            xcb_window_t window = 0;
            if (!display.Active(window)) return;
            if (reported && window == last) return;
            reported = true;
            last = window;
            callback(display.Describe(window));
        };
        report();
        pollfd fds[2] = {{xcb_get_file_descriptor(display.connection), POLLIN, 0},
                         {worker.WakeFd(), POLLIN, 0}};
        while (worker.Running()) {
            // The replies read while reporting may have brought events with them into XCB's own
            // queue, where poll() cannot see them: take what is queued before waiting again.
            bool changed = false;
            while (xcb_generic_event_t* event = xcb_poll_for_event(display.connection)) {
                // The top bit only marks events sent with SendEvent, so it is masked off to treat
                // those like the server's own.
                if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                    auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
                    // Only the root's _NET_ACTIVE_WINDOW counts; several such notifications in one
                    // batch still give a single report.
                    if (property->window == display.root && property->atom == display.activeWindow)
                        changed = true;
                }
                std::free(event);
            }
            if (xcb_connection_has_error(display.connection)) break;  // the display went away
            if (changed) {
                report();
                // Goes back to drain the queue rather than poll, since the replies read by
                // report() may have queued new events.
                continue;
            }
            if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
            // The wake descriptor is readable only after Stop, so nothing is read from it.
            if (fds[1].revents) break;
        }
    }
};

X11FocusFollower::X11FocusFollower() = default;

X11FocusFollower::~X11FocusFollower() {
    Stop();
}

// False before Start, and also once the loop has returned on its own after the display went away.
bool X11FocusFollower::IsRunning() const {
    return thread_ && thread_->worker.Running();
}

bool X11FocusFollower::Start(Callback callback, std::string& error) {
    // A second Start keeps the first callback and connection.
    if (thread_) return true;
    auto thread = std::make_unique<Thread>();
    if (!thread->display.Open(error)) return false;
    // Selecting property changes on the root is what makes _NET_ACTIVE_WINDOW changes arrive; the
    // flush sends the request before the thread starts waiting.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(thread->display.connection, thread->display.root,
                                 XCB_CW_EVENT_MASK, &mask);
    xcb_flush(thread->display.connection);
    if (!thread->worker.Open(error)) {
        thread->display.Close();
        return false;
    }
    thread->callback = std::move(callback);
    thread->worker.Start([raw = thread.get()] { raw->Run(); });
    thread_ = std::move(thread);
    return true;
}

void X11FocusFollower::Stop() {
    if (!thread_) return;
    // The worker is joined before the connection closes, because Run reads that connection until
    // it returns.
    thread_->worker.Stop();
    thread_->display.Close();
    thread_.reset();
}

// Uses a short-lived connection of its own, reads up to 4096 windows of _NET_CLIENT_LIST, skips
// this process's windows and classless ones, and keeps each class name once, in first-seen order.
std::vector<std::string> X11FocusFollower::OpenApplications() {
    Connection display;
    std::string error;
    if (!display.Open(error)) return {};
    std::vector<std::string> names;
    const pid_t self = getpid();
    for (uint32_t window : Cardinals(display.connection, display.root, display.clientList, 4096)) {
        const FocusedWindow described = display.Describe(window);
        if (described.pid == self || described.className.empty()) continue;
        if (std::find(names.begin(), names.end(), described.className) == names.end())
            names.push_back(described.className);
    }
    display.Close();
    return names;
}
