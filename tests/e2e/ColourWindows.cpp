// colour_windows — puts plain coloured windows on the X screen for the screen-colour end-to-end
// checks, and keeps them there until it is ended (SIGTERM) or its input closes.
//
//   colour_windows 960x1080+0+0#0000ff 960x1080+960+0#00ff00
//
// The windows are override-redirect (no window manager moves them) and stacked above the others
// in argument order. Prints "ready" once they are mapped and drawn.
#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    int screenNumber = 0;
    xcb_connection_t* xcb = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(xcb)) {
        std::fprintf(stderr, "colour_windows: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(xcb));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    xcb_screen_t* screen = screens.data;
    std::vector<xcb_window_t> windows;
    for (int i = 1; i < argc; ++i) {
        unsigned width = 0, height = 0, colour = 0;
        int x = 0, y = 0;
        if (std::sscanf(argv[i], "%ux%u+%d+%d#%x", &width, &height, &x, &y, &colour) != 5) {
            std::fprintf(stderr, "colour_windows: \"%s\" is not WxH+X+Y#RRGGBB\n", argv[i]);
            return 2;
        }
        const xcb_window_t window = xcb_generate_id(xcb);
        // A 24-bit true-colour root takes 0xRRGGBB as its pixel value.
        const uint32_t values[] = {colour, 1};
        xcb_create_window(xcb, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(x), int16_t(y),
                          uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        xcb_map_window(xcb, window);
        windows.push_back(window);
    }
    // A round trip: the windows are mapped (and their backgrounds drawn) once it returns.
    free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    char byte;
    while (read(0, &byte, 1) > 0) {
    }
    xcb_disconnect(xcb);
    return 0;
}
