// PortalScreenGrabber.h — the screen of a Wayland session, read through the desktop portal: the
// portal conversation (PortalScreenCast.h) and then the PipeWire stream it opens
// (PipeWireScreenStream.h). While the user is asked or the first picture is on its way the
// grabber is Starting; a cancelled question leaves it Refused; an ended stream leaves it Lost, and
// the sampler starts a new one later (with the restore token the portal gave, so without a
// question).
#pragma once

#include <memory>

#include "platform/PipeWireScreenStream.h"
#include "platform/PortalScreenCast.h"
#include "platform/ScreenGrabber.h"

namespace Tessarin {

class PortalScreenGrabber final : public ScreenGrabber {
public:
    /// Starts asking the portal at once. The thread that makes it is the one that grabs.
    explicit PortalScreenGrabber(GrabberOptions options);
    ~PortalScreenGrabber() override;

    bool Grab(ScreenImage& image) override;
    void KeepUp() override;
    GrabberState State() const override;
    std::string Reason() const override;

private:
    /// Moves the conversation on and opens the stream once the portal handed it over.
    void Advance();

    GrabberOptions options_;
    PortalScreenCast cast_;
    std::unique_ptr<PipeWireScreenStream> stream_;
    std::string streamError_;
};

}  // namespace Tessarin
