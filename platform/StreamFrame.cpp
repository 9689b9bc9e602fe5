// StreamFrame.cpp — checking a stream frame's geometry against its buffer, and where each colour
// lies in a 32-bit pixel read on this machine.
#include "platform/StreamFrame.h"

namespace Tessarin {
namespace {

/// The shift of the byte at `index` (0 = lowest address) of a pixel read as one 32-bit value.
int ShiftOfByte(int index) {
    return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 8 * index : 24 - 8 * index;
}

}  // namespace

bool DescribeFrame(const StreamFrame& frame, ScreenImage& image) {
    if (!frame.data || frame.width <= 0 || frame.height <= 0) return false;
    if (frame.stride <= 0 || frame.stride % 4 != 0 || frame.stride / 4 < frame.width) return false;
    if (reinterpret_cast<uintptr_t>(frame.data) % 4 != 0 || frame.offset % 4 != 0) return false;
    // The last row ends at offset + (height - 1) · stride + width · 4.
    const uint64_t end = uint64_t(frame.offset) +
                         uint64_t(frame.height - 1) * uint64_t(frame.stride) +
                         uint64_t(frame.width) * 4;
    if (end > frame.mappedSize) return false;

    int red = 0, green = 1, blue = 2;  // byte indexes
    switch (frame.order) {
        case PixelOrder::BGRx:
            blue = 0, green = 1, red = 2;
            break;
        case PixelOrder::RGBx:
            red = 0, green = 1, blue = 2;
            break;
        case PixelOrder::xRGB:
            red = 1, green = 2, blue = 3;
            break;
        case PixelOrder::xBGR:
            blue = 1, green = 2, red = 3;
            break;
    }
    image.pixels =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame.data) + frame.offset);
    image.width = frame.width;
    image.height = frame.height;
    image.stride = frame.stride / 4;
    image.redShift = ShiftOfByte(red);
    image.greenShift = ShiftOfByte(green);
    image.blueShift = ShiftOfByte(blue);
    image.transform = frame.transform & 7;
    return true;
}

}  // namespace Tessarin
