// WaylandColourWindow.cpp — a native Wayland window of one plain colour with a given app id, for
// the Wayland end-to-end run: the screen-coloured lights read it through the desktop portal, and
// the per-application profiles follow it by its app id.
//
//   wayland_colour_window APP_ID #RRGGBB [--fullscreen]
//
// Prints "ready" once the compositor shows the first picture. Each line read from stdin
// ("#RRGGBB") repaints it in that colour and prints "painted" once shown; end of input closes it.
// Each time the compositor makes it the focused window it prints "activated SECONDS", the moment
// the news arrived on the monotonic clock: what a focus follower is timed from.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "xdg-shell-client.h"

namespace {

// Every listener gets a pointer to this one struct as its user data, so the callbacks and the main
// loop share the globals, the surface objects, the current size and colour, and the flags that
// steer painting and printing.
struct Window {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* shell = nullptr;
    xdg_toplevel* toplevel = nullptr;
    int width = 640, height = 480;
    uint32_t colour = 0;  // 0xRRGGBB
    bool configured = false;
    bool activated = false;
    bool closed = false;
    wl_callback* shown = nullptr;  // the frame callback of the last paint
    // The line OnShown prints when the next frame callback fires; once it is set to "", nothing is
    // printed until main sets it to "painted" again.
    const char* announce = "ready";
};

void Paint(Window& w);

// Runs once the compositor has shown a committed paint; it clears shown so that the next Paint
// asks for a fresh frame callback.
void OnShown(void* data, wl_callback* callback, uint32_t) {
    auto* w = static_cast<Window*>(data);
    wl_callback_destroy(callback);
    w->shown = nullptr;
    if (*w->announce) std::printf("%s\n", w->announce);
    std::fflush(stdout);
    w->announce = "";  // repaints the compositor asks for go unannounced
}

const wl_callback_listener kShownEvents = {&OnShown};

// Each Paint makes a new buffer and never reuses one, so a buffer is destroyed as soon as the
// compositor gives it back.
void OnBufferRelease(void*, wl_buffer* buffer) {
    wl_buffer_destroy(buffer);
}

const wl_buffer_listener kBufferEvents = {&OnBufferRelease};

/// A new buffer filled with the colour, attached and committed; a frame callback says when the
/// compositor has shown it.
void Paint(Window& w) {
    // Four bytes per pixel: at the default 640×480, stride is 2560 and size is 1228800 bytes.
    const int stride = w.width * 4;
    const size_t size = size_t(stride) * size_t(w.height);
    // An anonymous in-memory file that is shared with the compositor through the shm pool; if it
    // cannot be made or sized, the program exits with 2.
    const int fd = memfd_create("colour", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(size)) < 0) std::exit(2);
    auto* pixels =
        static_cast<uint32_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (pixels == MAP_FAILED) std::exit(2);
    // XRGB8888 ignores the top byte, and the colour fills the low 24 bits: #0000ff gives
    // 0xFF0000FF for every pixel.
    for (size_t i = 0; i < size / 4; ++i) pixels[i] = 0xFF000000u | w.colour;  // XRGB8888
    munmap(pixels, size);
    // The pool and the descriptor can go once the buffer exists, because the buffer keeps its
    // memory.
    wl_shm_pool* pool = wl_shm_create_pool(w.shm, fd, int32_t(size));
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, w.width, w.height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(buffer, &kBufferEvents, nullptr);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(w.surface, buffer, 0, 0);
    wl_surface_damage(w.surface, 0, 0, w.width, w.height);
    // At most one frame callback is pending at a time; while one is outstanding, this paint gets
    // no callback of its own.
    if (!w.shown) {
        w.shown = wl_surface_frame(w.surface);
        wl_callback_add_listener(w.shown, &kShownEvents, &w);
    }
    wl_surface_commit(w.surface);
}

void OnPing(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}

const xdg_wm_base_listener kBaseEvents = {&OnPing};

// The configure has to be acked before the next commit; each configure repaints at the size the
// toplevel configure has just set, and configured lets stdin repaints go ahead from then on.
void OnSurfaceConfigure(void* data, xdg_surface* shell, uint32_t serial) {
    auto* w = static_cast<Window*>(data);
    xdg_surface_ack_configure(shell, serial);
    w->configured = true;
    Paint(*w);
}

const xdg_surface_listener kSurfaceEvents = {&OnSurfaceConfigure};

// A width or height of 0 leaves the choice to the client, so the last size is kept; states is an
// array of uint32_t values.
void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                         wl_array* states) {
    auto* w = static_cast<Window*>(data);
    if (width > 0) w->width = width;
    if (height > 0) w->height = height;
    bool activated = false;
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
        if (static_cast<const uint32_t*>(states->data)[i] == XDG_TOPLEVEL_STATE_ACTIVATED)
            activated = true;
    // Prints only when the window goes from not activated to activated, so a configure that keeps
    // it focused prints nothing.
    if (activated && !w->activated) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("activated %ld.%09ld\n", long(now.tv_sec), long(now.tv_nsec));
        std::fflush(stdout);
    }
    w->activated = activated;
}

void OnToplevelClose(void* data, xdg_toplevel*) {
    static_cast<Window*>(data)->closed = true;
}

void OnBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevelEvents = {&OnToplevelConfigure, &OnToplevelClose, &OnBounds,
                                               &OnCapabilities};

// Only the three globals this program uses are bound, at versions 4, 1 and 1; any other global is
// ignored.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* w = static_cast<Window*>(data);
    if (!std::strcmp(interface, wl_compositor_interface.name))
        w->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (!std::strcmp(interface, wl_shm_interface.name))
        w->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (!std::strcmp(interface, xdg_wm_base_interface.name))
        w->wmBase =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryEvents = {&OnGlobal, &OnGlobalRemove};

// The text must start with '#' and be at least seven characters long; strtoul reads hex digits up
// to the first other character, and the mask keeps 24 bits, so "#1234567" gives 0x234567.
bool ParseColour(const char* text, uint32_t& colour) {
    if (!text || text[0] != '#' || std::strlen(text) < 7) return false;
    colour = uint32_t(std::strtoul(text + 1, nullptr, 16)) & 0xFFFFFF;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Window w;
    if (argc < 3 || !ParseColour(argv[2], w.colour)) {
        std::fprintf(stderr, "usage: %s APP_ID #RRGGBB [--fullscreen]\n", argv[0]);
        return 2;
    }
    const bool fullscreen = argc > 3 && !std::strcmp(argv[3], "--fullscreen");
    w.display = wl_display_connect(nullptr);
    if (!w.display) {
        std::fprintf(stderr, "no Wayland compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(w.display);
    wl_registry_add_listener(registry, &kRegistryEvents, &w);
    // The round trip makes the registry announce its globals before the check below.
    wl_display_roundtrip(w.display);
    if (!w.compositor || !w.shm || !w.wmBase) {
        std::fprintf(stderr, "the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
        return 1;
    }
    xdg_wm_base_add_listener(w.wmBase, &kBaseEvents, &w);
    w.surface = wl_compositor_create_surface(w.compositor);
    w.shell = xdg_wm_base_get_xdg_surface(w.wmBase, w.surface);
    xdg_surface_add_listener(w.shell, &kSurfaceEvents, &w);
    w.toplevel = xdg_surface_get_toplevel(w.shell);
    xdg_toplevel_add_listener(w.toplevel, &kToplevelEvents, &w);
    xdg_toplevel_set_app_id(w.toplevel, argv[1]);
    xdg_toplevel_set_title(w.toplevel, argv[1]);
    if (fullscreen) xdg_toplevel_set_fullscreen(w.toplevel, nullptr);
    // This first commit carries no buffer and asks for the initial configure; the first paint
    // happens in OnSurfaceConfigure.
    wl_surface_commit(w.surface);

    std::string line;
    pollfd fds[2] = {{wl_display_get_fd(w.display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    while (!w.closed) {
        while (wl_display_prepare_read(w.display) != 0) wl_display_dispatch_pending(w.display);
        wl_display_flush(w.display);
        if (poll(fds, 2, -1) < 0) {
            wl_display_cancel_read(w.display);
            break;
        }
        if (fds[0].revents & POLLIN) {
            if (wl_display_read_events(w.display) < 0) break;
        } else {
            wl_display_cancel_read(w.display);
        }
        // A hang-up or error on the display connection ends the loop.
        if (fds[0].revents & (POLLERR | POLLHUP)) break;
        wl_display_dispatch_pending(w.display);
        // Input comes in chunks of up to 64 bytes; complete lines are taken out of line, and a
        // partial line waits there for the rest.
        if (fds[1].revents) {
            char chunk[64];
            const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
            // End of input or a read error closes the window.
            if (got <= 0) break;
            line.append(chunk, size_t(got));
            for (size_t end; (end = line.find('\n')) != std::string::npos; line.erase(0, end + 1)) {
                uint32_t colour = 0;
                // Lines that are not a colour, or that arrive before the first configure, are
                // dropped without a repaint.
                if (ParseColour(line.substr(0, end).c_str(), colour) && w.configured) {
                    w.colour = colour;
                    w.announce = "painted";
                    Paint(w);
                }
            }
        }
    }
    wl_display_disconnect(w.display);
    return 0;
}
