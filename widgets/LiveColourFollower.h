// LiveColourFollower.h — the keyboard view's end of a feed of live key colours: the feed it
// follows, the last frame it took, and its request to be woken by the next frame due, so that it
// takes the newest frame at most once per interval however often the producer publishes, and
// the UI thread wakes only for a frame it takes. UI thread, like the view that owns it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "widgets/KeyColourFeed.h"

namespace VornUI {

class LiveColourFollower {
public:
    LiveColourFollower();
    LiveColourFollower(const LiveColourFollower&) = delete;  // its wakes point at it
    LiveColourFollower& operator=(const LiveColourFollower&) = delete;

    /// Follows `feed` (null: none) from its newest frame on; false when it already did. A
    /// request for a wake made of the last feed is forgotten.
    bool Follow(std::shared_ptr<KeyColourFeed> feed);
    bool IsFollowing() const { return feed_ != nullptr; }
    /// The shortest time between two frames taken, by their publishing times (0 takes every new
    /// frame). A request already made is made again for the new interval.
    void SetInterval(int ms);
    /// What runs (on the UI thread, from the message loop) when a frame the owner may take has
    /// come after Arm.
    void SetOnFrameDue(std::function<void()> due) { due_ = std::move(due); }
    /// Asks to be told (once) when a frame may be taken: at once when one already waits, else by
    /// the first frame published after the interval. Nothing when not following or already
    /// asked.
    void Arm();
    /// The feed's newest frame when one came since the last taken and the interval has passed;
    /// null otherwise (and when no feed is followed).
    const std::vector<KeyColour>* Take();

private:
    // What a posted wake finds: the follower while it lives (the view owns it).
    struct Ticket {
        LiveColourFollower* follower;
    };
    std::int64_t DueUs() const;
    void Woken(std::uint64_t request);

    std::shared_ptr<KeyColourFeed> feed_;
    std::shared_ptr<Ticket> ticket_;
    std::function<void()> due_;
    std::uint64_t taken_ = 0;         // number of the last frame taken
    std::int64_t takenStampUs_ = 0;   // when it was published
    std::uint64_t request_ = 0;       // number of the last Arm; a wake of an older one is stale
    bool armed_ = false;
    int intervalMs_ = 30;  // 30 frames a second of a producer's 60
};

}  // namespace VornUI
