// KeyColourFeed.h — the newest colours of the keys, handed from the one thread that makes them
// (the worker, as it sends live frames to the keyboard) to the keyboard views that show them on
// the UI thread. Neither side waits for the other: a frame published before the last one was
// taken replaces it, and a view takes only the newest.
#pragma once

#include <cstdint>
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
    /// The frame to fill before Publish; it holds an older frame's keys. Producer thread.
    std::vector<KeyColour>& NextFrame() { return frames_.Back().keys; }
    /// Hands the filled frame over as the newest. Producer thread.
    void Publish();

    /// The newest published frame (empty before the first) and its number: 1 for the first,
    /// counting up; 0 before any. A view that drew number n has nothing new while it stays n. UI
    /// thread (every view of the feed reads the same frame).
    const std::vector<KeyColour>& Newest(std::uint64_t& number);

private:
    struct Frame {
        std::uint64_t number = 0;
        std::vector<KeyColour> keys;
    };
    TripleBuffer<Frame> frames_;
    std::uint64_t published_ = 0;  // producer's
};

}  // namespace VornUI
