// KeyColourFeed.cpp — numbering and stamping the frames on the way through the triple buffer, and
// waking the views that wait for one.
#include "widgets/KeyColourFeed.h"

#include <algorithm>
#include <chrono>

#include "vornui/ThreadCheck.h"

namespace VornUI {

std::int64_t KeyColourFeed::NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void KeyColourFeed::Publish() {
    const std::int64_t now = NowUs();
    // The number and time are stamped into the back frame before Publish, so a reader gets them
    // together with the keys they belong to.
    frames_.Back().number = ++published_;
    frames_.Back().publishedUs = now;
    frames_.Publish();
    if (now < earliestWakeUs_.load()) return;
    std::vector<Wake> due;
    {
        std::lock_guard guard(wakesLock_);
        std::int64_t earliest = INT64_MAX;
        // Example: with wakes due at 1000 and 3000, a Publish at 2000 runs the first, keeps the
        // second and sets the earliest to 3000.
        std::erase_if(wakes_, [&](Waiting& waiting) {
            if (waiting.dueUs > now) {
                earliest = std::min(earliest, waiting.dueUs);
                return false;
            }
            due.push_back(std::move(waiting.wake));
            return true;
        });
        earliestWakeUs_ = earliest;
    }
    // The wakes run after the lock is released, so a wake that calls WakeAt does not try to take
    // the held non-recursive mutex.
    for (const Wake& wake : due) wake();
}

const std::vector<KeyColour>& KeyColourFeed::Newest(std::uint64_t& number,
                                                    std::int64_t& publishedUs) {
    AssertUiThread();
    // Update takes the newest published frame, if there is one; with none, the front frame stays
    // as it was.
    frames_.Update();
    number = frames_.Front().number;
    publishedUs = frames_.Front().publishedUs;
    return frames_.Front().keys;
}

void KeyColourFeed::WakeAt(std::int64_t dueUs, Wake wake) {
    std::lock_guard guard(wakesLock_);
    wakes_.push_back({dueUs, std::move(wake)});
    if (dueUs < earliestWakeUs_) earliestWakeUs_ = dueUs;
}

}  // namespace VornUI
