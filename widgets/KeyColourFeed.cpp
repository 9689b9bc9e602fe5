// KeyColourFeed.cpp — numbering the frames on the way through the triple buffer.
#include "widgets/KeyColourFeed.h"

#include "vornui/ThreadCheck.h"

namespace VornUI {

void KeyColourFeed::Publish() {
    frames_.Back().number = ++published_;
    frames_.Publish();
}

const std::vector<KeyColour>& KeyColourFeed::Newest(std::uint64_t& number) {
    AssertUiThread();
    frames_.Update();
    number = frames_.Front().number;
    return frames_.Front().keys;
}

}  // namespace VornUI
