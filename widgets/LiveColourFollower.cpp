// LiveColourFollower.cpp — taking the newest live frame, at most once per interval.
#include "widgets/LiveColourFollower.h"

#include <chrono>

#include "vornui/ThreadCheck.h"

namespace VornUI {

namespace {
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

bool LiveColourFollower::Follow(std::shared_ptr<KeyColourFeed> feed) {
    AssertUiThread();
    if (feed == feed_) return false;
    feed_ = std::move(feed);
    taken_ = 0;
    takenAtMs_ = 0;
    return true;
}

const std::vector<KeyColour>* LiveColourFollower::Take() {
    if (!feed_) return nullptr;
    const int64_t now = NowMs();
    if (takenAtMs_ != 0 && now - takenAtMs_ < intervalMs_) return nullptr;
    std::uint64_t number = 0;
    const std::vector<KeyColour>& frame = feed_->Newest(number);
    if (number == taken_) return nullptr;
    taken_ = number;
    takenAtMs_ = now;
    return &frame;
}

}  // namespace VornUI
