// LiveColourFollower.cpp — taking the newest live frame, at most once per interval, woken by it.
#include "widgets/LiveColourFollower.h"

#include "vornui/ThreadCheck.h"
#include "vornui/native/MessageLoop.h"

namespace VornUI {

LiveColourFollower::LiveColourFollower() : ticket_(std::make_shared<Ticket>(Ticket{this})) {}

bool LiveColourFollower::Follow(std::shared_ptr<KeyColourFeed> feed) {
    AssertUiThread();
    if (feed == feed_) return false;
    feed_ = std::move(feed);
    taken_ = 0;
    takenStampUs_ = 0;
    // Wakes still waiting in the last feed find no follower.
    ticket_ = std::make_shared<Ticket>(Ticket{this});
    armed_ = false;
    return true;
}

void LiveColourFollower::SetInterval(int ms) {
    intervalMs_ = ms;
    if (!armed_) return;
    armed_ = false;  // the wake asked for is stale from now on
    Arm();
}

std::int64_t LiveColourFollower::DueUs() const {
    return taken_ == 0 ? 0 : takenStampUs_ + std::int64_t(intervalMs_) * 1000;
}

void LiveColourFollower::Arm() {
    AssertUiThread();
    if (!feed_ || armed_) return;
    armed_ = true;
    const std::uint64_t request = ++request_;
    auto post = [ticket = std::weak_ptr<Ticket>(ticket_), request] {
        native::PostTask([ticket, request] {
            if (auto alive = ticket.lock()) alive->follower->Woken(request);
        });
    };
    feed_->WakeAt(DueUs(), post);
    // A frame that came before the request would wake nobody: the last of a burst stays shown.
    std::uint64_t number = 0;
    std::int64_t stamp = 0;
    feed_->Newest(number, stamp);
    if (number != taken_ && stamp >= DueUs()) post();
}

void LiveColourFollower::Woken(std::uint64_t request) {
    // Both wakes of one request may come (the one posted at once and the feed's): one counts.
    if (!armed_ || request != request_) return;
    armed_ = false;
    if (due_) due_();
}

const std::vector<KeyColour>* LiveColourFollower::Take() {
    if (!feed_) return nullptr;
    std::uint64_t number = 0;
    std::int64_t stamp = 0;
    const std::vector<KeyColour>& frame = feed_->Newest(number, stamp);
    if (number == taken_ || stamp < DueUs()) return nullptr;
    taken_ = number;
    takenStampUs_ = stamp;
    return &frame;
}

}  // namespace VornUI
