// X11ScreenGrabber.h — copies the X root window into memory shared with the X server (the MIT-SHM
// GetImage request), or through the plain GetImage request where the server cannot share memory.
// Uses a connection of its own through XCB, so that an X error is a value to handle here and
// never reaches the process-wide Xlib error handler, which ends the program. Follows the root's
// size as screens are added, removed or resized.
#pragma once

#include <memory>

#include "platform/ScreenGrabber.h"

namespace Tessarin {

class X11ScreenGrabber final : public ScreenGrabber {
public:
    /// Connects to $DISPLAY; see Connected().
    X11ScreenGrabber();
    ~X11ScreenGrabber() override;
    X11ScreenGrabber(const X11ScreenGrabber&) = delete;
    X11ScreenGrabber& operator=(const X11ScreenGrabber&) = delete;

    /// False when no display could be reached or its pixels are not 32-bit true colour.
    bool Connected() const;
    bool Grab(ScreenImage& image) override;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace Tessarin
