// ScreenGrabber.h — a picture of the whole screen for the screen-coloured lights: the seam between
// the sampler and the display server. On X11 the grabber copies the root window; in a Wayland
// session it reads the stream the desktop portal hands over (the user agrees once); tests give a
// painted picture instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/DesktopSession.h"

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
    /// How the buffer must be turned to show the screen upright, as Wayland and PipeWire number
    /// it: 0 none, 1 to 3 rotated by 90°, 180°, 270° counter-clockwise, 4 mirrored left to right,
    /// 5 to 7 mirrored, then rotated.
    int transform = 0;
};

/// Where a grabber stands; the sampler decides from it whether to wait, retry or give up.
enum class GrabberState {
    Ready,     // grabs (a failed grab is a hiccup of the display)
    Starting,  // waiting for the desktop: the user's answer, the stream's first picture
    Refused,   // the user declined to share the screen: nothing is asked again unasked
    Lost,      // the source ended (stream closed, screen locked, portal gone): start anew later
};

class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    /// Copies the screen as it is now. The image stays valid until the next Grab or until the
    /// grabber is destroyed. False when the screen cannot be read this time. Called only on the
    /// thread that made the grabber.
    virtual bool Grab(ScreenImage& image) = 0;
    /// Takes in what the desktop sent meanwhile without grabbing (a grabber that talks to the
    /// desktop must keep listening while no picture is wanted). The grabbing thread.
    virtual void KeepUp() {}
    /// Where the grabber stands now. The grabbing thread.
    virtual GrabberState State() const { return GrabberState::Ready; }
    /// Why it is not Ready, in a few English words for stderr and the status line ("" when
    /// there is nothing to say). The grabbing thread.
    virtual std::string Reason() const { return {}; }
};

/// What a grabber that asks the desktop needs of the program: the permission kept from the last
/// time (the portal's restore token) and where to keep the next one.
struct GrabberOptions {
    std::string restoreToken;
    /// The portal handed out a new token (each one is good for one start). Called on the
    /// grabbing thread.
    std::function<void(const std::string&)> tokenChanged;
};

/// The grabber `source` stands for (ChooseScreenSource), or null when that source cannot be
/// reached now (the reason goes to stderr). The thread that calls this is the one that grabs.
std::unique_ptr<ScreenGrabber> MakeScreenGrabber(ScreenSource source, GrabberOptions options);

/// The X display's root window grabber (MakeScreenGrabber for ScreenSource::X11Root), or null
/// when no X display can be reached.
std::unique_ptr<ScreenGrabber> MakeDisplayScreenGrabber();

}  // namespace Tessarin
