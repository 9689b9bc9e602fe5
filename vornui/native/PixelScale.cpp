// PixelScale.cpp — GDK_SCALE and Xft.dpi.
#include "vornui/native/PixelScale.h"

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>

namespace VornUI::native {
namespace {

constexpr int kMaxScale = 4;
std::atomic<int> g_scale{1};

/// Xft.dpi from the resource string the X server holds for the session (the first screen's
/// RESOURCE_MANAGER, as Xlib reads it), 0 when unset. XCB keeps nothing shared between
/// connections, so this runs on a thread of its own while SDL opens the display.
int ReadXftDpi() {
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x(xcb_connect(nullptr, nullptr),
                                                                     &xcb_disconnect);
    if (!x || xcb_connection_has_error(x.get())) return 0;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x.get()));
    if (!screens.rem) return 0;
    constexpr uint32_t kMaxWords = 1 << 18;  // a megabyte of resources
    std::unique_ptr<xcb_get_property_reply_t, void (*)(void*)> reply(
        xcb_get_property_reply(
            x.get(),
            xcb_get_property(x.get(), 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER,
                             XCB_ATOM_STRING, 0, kMaxWords),
            nullptr),
        &std::free);
    if (!reply) return 0;
    const std::string all(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          std::size_t(xcb_get_property_value_length(reply.get())));
    const std::size_t at = all.find("Xft.dpi:");
    return at == std::string::npos ? 0 : std::atoi(all.c_str() + at + std::strlen("Xft.dpi:"));
}

/// The read begun by BeginPixelScaleQuery (UI thread).
std::future<int>& PendingXftDpi() {
    static std::future<int> pending;
    return pending;
}

/// GDK_SCALE as a whole scale from 1 to kMaxScale; 0 when unset or anything else.
int GdkScale(const char* gdkScale) {
    if (!gdkScale || !*gdkScale) return 0;
    char* end = nullptr;
    long scale = std::strtol(gdkScale, &end, 10);
    return *end == '\0' && scale >= 1 && scale <= kMaxScale ? int(scale) : 0;
}

}  // namespace

int ChoosePixelScale(const char* gdkScale, int xftDpi) {
    if (int scale = GdkScale(gdkScale)) return scale;
    if (xftDpi <= 0) return 1;
    int scale = (xftDpi + 24) / 96;  // 1.75 × 96 = 168 dpi and up round to 2
    return scale < 1 ? 1 : (scale > kMaxScale ? kMaxScale : scale);
}

void BeginPixelScaleQuery() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || GdkScale(std::getenv("GDK_SCALE"))) return;
    PendingXftDpi() = std::async(std::launch::async, &ReadXftDpi);
}

void DecidePixelScale(const char* videoDriver) {
    std::future<int> pending = std::move(PendingXftDpi());
    if (!videoDriver || std::strcmp(videoDriver, "x11") != 0) {
        g_scale = 1;
        return;  // (a read still running is waited for as `pending` goes)
    }
    const char* gdk = std::getenv("GDK_SCALE");
    int xftDpi = 0;
    if (!GdkScale(gdk)) xftDpi = pending.valid() ? pending.get() : ReadXftDpi();
    g_scale = ChoosePixelScale(gdk, xftDpi);
}

int PixelScale() {
    return g_scale.load();
}

int ToDevice(int v) {
    return v * PixelScale();
}

int FromDevice(int v) {
    int s = PixelScale();
    return v >= 0 ? v / s : -((-v + s - 1) / s);
}

}  // namespace VornUI::native
