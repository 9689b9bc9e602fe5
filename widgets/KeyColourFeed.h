// KeyColourFeed.h — the newest colours of the keys, handed from the one thread that makes them
// (the worker, as it sends live frames to the keyboard) to the keyboard views that show them on
// the UI thread. Neither side waits for the other: a frame published before the last one was
// taken replaces it, and a view takes only the newest. A view that wants the next frame asks to
// be woken by it, so the UI thread wakes once per frame it shows and never to look for one.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "base/TripleBuffer.h"
#include "vornui/Types.h"

namespace VornUI {

/// One key's colour in a frame.
struct KeyColour {
    DWORD code = 0;    // the key's code in the view
    DWORD colour = 0;  // 0x00BBGGRR
};

class KeyColourFeed {
public:
    /// Run on the producer's thread by the frame that is due; it hands the news to the UI
    /// thread (posts a task) and must not block.
    using Wake = std::function<void()>;

    /// The frame to fill before Publish; it holds an older frame's keys. Producer thread.
    std::vector<KeyColour>& NextFrame() { return frames_.Back().keys; }
    /// Hands the filled frame over as the newest, stamped with the time, and runs the wakes it
    /// is due for. Producer thread.
    void Publish();

    /// The newest published frame (empty before the first), its number (1 for the first,
    /// counting up; 0 before any) and when it was published (steady microseconds). A view that
    /// drew number n has nothing new while it stays n. UI thread (every view of the feed reads
    /// the same frame).
    const std::vector<KeyColour>& Newest(std::uint64_t& number, std::int64_t& publishedUs);

    /// Runs `wake` once, from the first Publish at or after `dueUs` (steady microseconds). UI
    /// thread.
    void WakeAt(std::int64_t dueUs, Wake wake);

    /// Steady microseconds, the clock of the stamps and of WakeAt. Any thread.
    static std::int64_t NowUs();

private:
    struct Frame {
        std::uint64_t number = 0;
        std::int64_t publishedUs = 0;
        std::vector<KeyColour> keys;
    };
    struct Waiting {
        std::int64_t dueUs;
        Wake wake;
    };
    TripleBuffer<Frame> frames_;
    std::uint64_t published_ = 0;  // producer's
    std::mutex wakesLock_;         // guards wakes_
    std::vector<Waiting> wakes_;
    // The earliest due time in wakes_, read by Publish without the lock: most frames wake no one.
    std::atomic<std::int64_t> earliestWakeUs_{INT64_MAX};
};

}  // namespace VornUI
