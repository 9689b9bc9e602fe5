// PortalScreenGrabber.cpp — from the portal's answer to the stream's pictures.
#include "platform/PortalScreenGrabber.h"

namespace Tessarin {

PortalScreenGrabber::PortalScreenGrabber(GrabberOptions options)
    : options_(std::move(options)), cast_(options_.restoreToken) {}

PortalScreenGrabber::~PortalScreenGrabber() {
    // The stream goes before the session that feeds it.
    stream_.reset();
}

void PortalScreenGrabber::Advance() {
    cast_.Poll();
    if (stream_ || !streamError_.empty()) return;
    if (cast_.CurrentPhase() != PortalScreenCast::Phase::Started) return;
    // A token is good for one start: keep the new one (or forget the used one).
    if (options_.tokenChanged) options_.tokenChanged(cast_.RestoreToken());
    stream_ = std::make_unique<PipeWireScreenStream>();
    if (!stream_->Open(cast_.TakeRemote(), cast_.Node())) {
        streamError_ = stream_->Reason();
        stream_.reset();
    }
}

bool PortalScreenGrabber::Grab(ScreenImage& image) {
    Advance();
    return stream_ && stream_->Newest(image);
}

void PortalScreenGrabber::KeepUp() {
    Advance();
    ScreenImage ignored;
    if (stream_) stream_->Newest(ignored);
}

GrabberState PortalScreenGrabber::State() const {
    switch (cast_.CurrentPhase()) {
        case PortalScreenCast::Phase::Asking:
            return GrabberState::Starting;
        case PortalScreenCast::Phase::Refused:
            return GrabberState::Refused;
        case PortalScreenCast::Phase::Failed:
            return GrabberState::Lost;
        case PortalScreenCast::Phase::Started:
            break;
    }
    if (!streamError_.empty()) return GrabberState::Lost;
    if (!stream_) return GrabberState::Starting;
    switch (stream_->CurrentState()) {
        case PipeWireScreenStream::State::Ended:
            return GrabberState::Lost;
        case PipeWireScreenStream::State::Connecting:
            return GrabberState::Starting;
        case PipeWireScreenStream::State::Streaming:
            break;
    }
    // Streaming, but no picture yet: the desktop sends one when something on screen changes.
    return stream_->Pictures() > 0 ? GrabberState::Ready : GrabberState::Starting;
}

std::string PortalScreenGrabber::Reason() const {
    if (!cast_.Reason().empty()) return cast_.Reason();
    if (!streamError_.empty()) return streamError_;
    if (stream_) return stream_->Reason();
    return {};
}

}  // namespace Tessarin
