// StreamFrame.h — one picture of a screen-cast video stream as the stream hands it over (a
// mapped buffer, the format agreed on, the chunk's offset and stride), checked and described as
// a ScreenImage for the same grid reduction the X root grab feeds. Pure; no PipeWire headers, so
// tests build frames by hand.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ScreenGrabber.h"

namespace Tessarin {

/// The 32-bit pixel layouts a screen cast may agree on, named by their bytes in memory
/// (BGRx: blue first). The x byte is padding or alpha; either way it is not read.
enum class PixelOrder { BGRx, RGBx, xRGB, xBGR };

/// A frame as the stream describes it.
struct StreamFrame {
    const void* data = nullptr;  // the mapped buffer
    size_t mappedSize = 0;       // bytes mapped at `data`
    uint32_t offset = 0;         // where the picture begins in the buffer (the chunk's offset)
    int32_t stride = 0;          // bytes from one row to the next
    int width = 0;
    int height = 0;
    PixelOrder order = PixelOrder::BGRx;
    int transform = 0;  // ScreenImage::transform
};

/// Describes `frame` as `image` (pointing into the frame's memory). False when the frame does
/// not hold a whole picture: no data, a stride that is negative, not whole pixels or shorter than
/// a row, or rows that reach past the mapped bytes. A producer's slip is a skipped frame, never
/// a read outside the buffer.
bool DescribeFrame(const StreamFrame& frame, ScreenImage& image);

}  // namespace Tessarin
