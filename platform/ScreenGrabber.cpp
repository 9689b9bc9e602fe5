// ScreenGrabber.cpp — the grabber for each way of reading the screen.
#include "platform/ScreenGrabber.h"

#include "platform/PortalScreenGrabber.h"

namespace Tessarin {

std::unique_ptr<ScreenGrabber> MakeScreenGrabber(ScreenSource source, GrabberOptions options) {
    switch (source) {
        case ScreenSource::X11Root:
            return MakeDisplayScreenGrabber();
        case ScreenSource::Portal:
            return std::make_unique<PortalScreenGrabber>(std::move(options));
        case ScreenSource::None:
            break;
    }
    return nullptr;
}

}  // namespace Tessarin
