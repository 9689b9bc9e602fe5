// LightAnimation.cpp — stepping the keyboard view's light frames.
#include "widgets/LightAnimation.h"

namespace VornUI {

void LightAnimation::SetByteFrames(const BYTE* bytes, int length, size_t keys) {
    colours_.clear();
    // Without keys there is nothing a frame could light (and nothing to divide by).
    if (!bytes || length <= 0 || keys == 0) {
        bytes_.clear();
        frames_ = 0;
    } else {
        bytes_.assign(bytes, bytes + length);
        frames_ = int(size_t(length) / keys);
    }
    frame_ = tick_ = 0;
}

void LightAnimation::SetColourFrames(const DWORD* colours, int length, size_t keys) {
    bytes_.clear();
    if (!colours || length <= 0 || keys == 0) {
        colours_.clear();
        frames_ = 0;
    } else {
        colours_.assign(colours, colours + length);
        frames_ = int(size_t(length) / keys);
    }
    frame_ = tick_ = 0;
}

void LightAnimation::Clear() {
    bytes_.clear();
    colours_.clear();
    frames_ = frame_ = tick_ = 0;
}

void LightAnimation::SetSpeed(int speed) {
    static constexpr int kDivisors[] = {5, 4, 3, 2};
    divisor_ = speed >= 0 && speed < 4 ? kDivisors[speed] : 1;
}

bool LightAnimation::Tick() {
    if (frames_ <= 1 || ++tick_ < divisor_) return false;
    frame_ = (frame_ + 1) % frames_;
    tick_ = 0;
    return true;
}

const BYTE* LightAnimation::ByteFrame(size_t keys) const {
    if (frames_ <= 0 || size_t(frame_ + 1) * keys > bytes_.size()) return nullptr;
    return bytes_.data() + size_t(frame_) * keys;
}

const DWORD* LightAnimation::ColourFrame(size_t keys) const {
    if (frames_ <= 0 || size_t(frame_ + 1) * keys > colours_.size()) return nullptr;
    return colours_.data() + size_t(frame_) * keys;
}

}  // namespace VornUI
