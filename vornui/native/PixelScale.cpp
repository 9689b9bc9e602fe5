// PixelScale.cpp — GDK_SCALE and Xft.dpi.
#include "vornui/native/PixelScale.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace VornUI::native {
namespace {

constexpr int kMaxScale = 4;
std::atomic<int> g_scale{1};

/// Xft.dpi from the resource string the X server holds for the session (0 when unset).
int ReadXftDpi() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    int dpi = 0;
    if (const char* resources = XResourceManagerString(display)) {
        std::string all(resources);
        std::size_t at = all.find("Xft.dpi:");
        if (at != std::string::npos) dpi = std::atoi(all.c_str() + at + std::strlen("Xft.dpi:"));
    }
    XCloseDisplay(display);
    return dpi;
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

void DecidePixelScale(const char* videoDriver) {
    if (!videoDriver || std::strcmp(videoDriver, "x11") != 0) {
        g_scale = 1;
        return;
    }
    const char* gdk = std::getenv("GDK_SCALE");
    g_scale = ChoosePixelScale(gdk, GdkScale(gdk) ? 0 : ReadXftDpi());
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
