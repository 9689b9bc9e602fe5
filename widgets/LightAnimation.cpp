// LightAnimation.cpp — stepping the keyboard view's light frames.
#include "widgets/LightAnimation.h"

namespace VornUI {

namespace {

// Keeps `length` values of `values` in `into` and returns how many frames of `keys` values they
// make. Without keys there is nothing a frame could light (and nothing to divide by).
template <class Value>
int KeepFrames(std::vector<Value>& into, const Value* values, int length, size_t keys) {
    if (!values || length <= 0 || keys == 0) {
        into.clear();
        return 0;
    }
    into.assign(values, values + length);
    return int(size_t(length) / keys);
}

}  // namespace

void LightAnimation::SetByteFrames(const BYTE* bytes, int length, size_t keys) {
    colours_.clear();
    frames_ = KeepFrames(bytes_, bytes, length, keys);
    frame_ = tick_ = 0;
}

void LightAnimation::SetColourFrames(const DWORD* colours, int length, size_t keys) {
    bytes_.clear();
    frames_ = KeepFrames(colours_, colours, length, keys);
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
