// LiveColourFollower.h — the keyboard view's end of a feed of live key colours: the feed it
// follows and the last frame it took, so that it takes the newest frame at most once per
// interval however often the producer publishes. UI thread, like the view that owns it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "widgets/KeyColourFeed.h"

namespace VornUI {

class LiveColourFollower {
public:
    /// Follows `feed` (null: none) from its newest frame on; false when it already did.
    bool Follow(std::shared_ptr<KeyColourFeed> feed);
    bool IsFollowing() const { return feed_ != nullptr; }
    /// The shortest time between two frames taken (0 takes every new frame).
    void SetInterval(int ms) { intervalMs_ = ms; }
    /// The feed's newest frame when one came since the last taken and the interval has passed;
    /// null otherwise (and when no feed is followed).
    const std::vector<KeyColour>* Take();

private:
    std::shared_ptr<KeyColourFeed> feed_;
    std::uint64_t taken_ = 0;  // number of the last frame taken
    int64_t takenAtMs_ = 0;    // when it was taken (steady milliseconds)
    int intervalMs_ = 33;      // about 30 a second
};

}  // namespace VornUI
