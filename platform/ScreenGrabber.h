// ScreenGrabber.h — a picture of the whole screen for the screen-coloured lights: the seam between
// the sampler and the display server. The real grabber copies the X root window (X11 and XWayland
// sessions); tests give a painted picture instead.
#pragma once

#include <cstdint>
#include <memory>

namespace Tessarin {

/// A grabbed screen: `height` rows of `stride` 32-bit pixels, of which `width` are the screen.
/// Each pixel holds red, green and blue as 8-bit fields at the given shifts.
struct ScreenImage {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
};

class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    /// Copies the screen as it is now. The image stays valid until the next Grab or until the
    /// grabber is destroyed. False when the screen cannot be read this time. Called only on the
    /// thread that made the grabber.
    virtual bool Grab(ScreenImage& image) = 0;
};

/// The display's grabber, or null when no display can be reached (the reason goes to stderr).
/// The thread that calls this is the one that grabs.
std::unique_ptr<ScreenGrabber> MakeDisplayScreenGrabber();

}  // namespace Tessarin
