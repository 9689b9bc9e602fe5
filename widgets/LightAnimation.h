// LightAnimation.h — the light effect the keyboard view previews in mode 102: frames of one
// alpha byte or one colour per key, stepped on by the view's animation ticks, each frame lasting
// as many ticks as the speed says. UI thread, like the view that owns it.
#pragma once

#include <vector>

#include "vornui/Types.h"

namespace VornUI {

class LightAnimation {
public:
    /// Byte frames for `keys` keys: one alpha byte per key and frame, frame after frame. Replaces
    /// colour frames. Without keys or bytes there are no frames.
    void SetByteFrames(const BYTE* bytes, int length, size_t keys);
    /// Colour frames: one 0x00BBGGRR per key and frame. Replaces byte frames.
    void SetColourFrames(const DWORD* colours, int length, size_t keys);
    void Clear();
    /// Ticks each frame lasts: speed 0 → 5, 1 → 4, 2 → 3, 3 → 2, any other → 1.
    void SetSpeed(int speed);
    int TicksPerFrame() const { return divisor_; }
    int FrameCount() const { return frames_; }
    int CurrentFrame() const { return frame_; }
    /// One tick; true when it moved on to the next frame.
    bool Tick();

    /// The current frame's bytes or colours for a view of `keys` keys; null when there are none
    /// of that kind, or when keys were added after the frames (they would read past them).
    const BYTE* ByteFrame(size_t keys) const;
    const DWORD* ColourFrame(size_t keys) const;

private:
    std::vector<BYTE> bytes_;
    std::vector<DWORD> colours_;  // empty while byte frames (or none) show
    int frames_ = 0;
    int frame_ = 0;
    int tick_ = 0;
    int divisor_ = 0;
};

}  // namespace VornUI
