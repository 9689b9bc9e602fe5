// ClassWindow.cpp — a plain X11 window with the WM_CLASS, title and process id the test gives it,
// standing in for another application (a browser, a game) whose focus the program follows.
// Usage: class_window INSTANCE CLASS TITLE. Prints the window id once it is mapped, then a line
// "focus SECONDS" (the monotonic clock) each time the window gets the input focus, so a test can
// time what follows a focus change from the change itself; keeps the window until it is killed or
// its standard input closes.
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The window manager's own grabs move the focus back and forth briefly; only real changes count.
void PrintFocus(const xcb_generic_event_t* event) {
    if ((event->response_type & 0x7F) != XCB_FOCUS_IN) return;
    const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
    if (focus->mode != XCB_NOTIFY_MODE_NORMAL || focus->detail == XCB_NOTIFY_DETAIL_POINTER) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("focus %.6f\n", double(now.tv_sec) + double(now.tv_nsec) / 1e9);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: class_window INSTANCE CLASS TITLE\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) return 3;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_FOCUS_CHANGE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 240, 120, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const std::string wmClass = std::string(argv[1]) + '\0' + argv[2] + '\0';
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, uint32_t(wmClass.size()), wmClass.data());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, uint32_t(std::strlen(argv[3])), argv[3]);
    const char* pidName = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(pidName)), pidName),
        nullptr);
    const uint32_t pid = uint32_t(getpid());
    if (atom) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom->atom,
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        free(atom);
    }
    xcb_map_window(connection, window);
    xcb_flush(connection);
    std::printf("0x%x\n", window);
    std::fflush(stdout);
    pollfd fds[2] = {{0, POLLIN, 0}, {xcb_get_file_descriptor(connection), POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) break;
        if (fds[0].revents) {
            char byte;
            if (read(0, &byte, 1) <= 0) break;
        }
        if (fds[1].revents) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                PrintFocus(event);
                free(event);
            }
            if (xcb_connection_has_error(connection)) break;
        }
    }
    xcb_disconnect(connection);
    return 0;
}
