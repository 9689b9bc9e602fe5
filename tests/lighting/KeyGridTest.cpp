// The key grid: the music picture's sample point of each key cell, and the screen averaged into
// the layout's own grid.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "LiveFakes.h"
#include "lighting/KeyCells.h"
#include "lighting/ScreenGrid.h"
#include "platform/StreamFrame.h"

namespace {

// Codes above one byte: the key list's codes are used whole.
constexpr int kFirstCode = 0x100;

TEST(KeyCells, SixRowsOfTwentyOneColumnsSampleTheSpacedPoints) {
    const auto cells = KeyCellsOf(LiveFakes::GridLayout(6, 21, kFirstCode));
    ASSERT_EQ(cells.size(), 6u * 21u);
    std::set<int> xs, ys;
    for (const KeyCell& cell : cells) {
        xs.insert(cell.x);
        ys.insert(cell.y);
        EXPECT_EQ(cell.x, cell.column * 12);
        EXPECT_EQ(cell.y, 7 + cell.row * 10);
        EXPECT_EQ(cell.key_code, 0x100 + cell.row * 32 + cell.column);
    }
    EXPECT_EQ(ys, (std::set<int>{7, 17, 27, 37, 47, 57}));
    EXPECT_EQ(*xs.begin(), 0);
    EXPECT_EQ(*xs.rbegin(), 240);
    EXPECT_EQ(xs.size(), 21u);
}

TEST(KeyCells, OtherGridsAndKeysOutsideTheMatrix) {
    // rows, columns, row, column, expected x, y
    const std::tuple<int, int, int, int, int, int> kPoints[] = {
        {5, 15, 0, 0, 0, 8},     {5, 15, 4, 14, 238, 56}, {1, 1, 0, 0, 0, 33},
        {8, 32, 7, 31, 217, 54}, {6, 21, 7, 25, 255, 63},  // beyond the declared grid: kept inside
    };
    for (const auto& [rows, columns, row, column, x, y] : kPoints) {
        int px = -1, py = -1;
        MusicSamplePoint(row, column, rows, columns, px, py);
        EXPECT_EQ(px, x) << rows << "x" << columns << " cell " << row << "," << column;
        EXPECT_EQ(py, y) << rows << "x" << columns << " cell " << row << "," << column;
    }

    LayoutInfo layout = LiveFakes::GridLayout(2, 2, kFirstCode);
    LayoutKey outside;
    outside.code = 0x77;
    outside.row = 8;  // the matrix holds rows 0 to 7 only
    layout.keys.push_back(outside);
    EXPECT_EQ(KeyCellsOf(layout).size(), 4u);
    layout.row_count = 0;
    EXPECT_TRUE(KeyCellsOf(layout).empty()) << "a layout without a grid has no cells";
}

uint8_t Red(uint32_t colour) {
    return colour & 0xFF;
}
uint8_t Green(uint32_t colour) {
    return (colour >> 8) & 0xFF;
}
uint8_t Blue(uint32_t colour) {
    return (colour >> 16) & 0xFF;
}

Tessarin::ScreenImage ImageOf(const LiveFakes::PaintedScreen& screen) {
    Tessarin::ScreenImage image;
    image.pixels = screen.pixels.data();
    image.width = screen.width;
    image.height = screen.height;
    image.stride = screen.width;
    return image;
}

TEST(ScreenGrid, ARedScreenGivesEveryCellRed) {
    LiveFakes::PaintedScreen screen(1920, 1080);
    screen.Paint(0, 1920, 255, 0, 0);
    ScreenGrid grid;
    AverageGrid(ImageOf(screen), 6, 21, GridSampleStep(1920, 1080), grid);
    EXPECT_EQ(grid.rows, 6);
    EXPECT_EQ(grid.columns, 21);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 21; ++c) ASSERT_EQ(grid.At(r, c), 0x0000FFu) << r << "," << c;
}

TEST(ScreenGrid, TwentyOneColumnsFollowTheScreenToTheRightEdge) {
    // Left half blue, right half green: every column of the layout's 21 has its own area, so the
    // right-hand keys are green (not a repeat of the 18th column), and the column across the
    // middle mixes both.
    LiveFakes::PaintedScreen screen(1920, 1080);
    screen.Paint(0, 960, 0, 0, 255);
    screen.Paint(960, 1920, 0, 255, 0);
    for (int step : {1, GridSampleStep(1920, 1080)}) {
        ScreenGrid grid;
        AverageGrid(ImageOf(screen), 6, 21, step, grid);
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 10; ++c) ASSERT_EQ(grid.At(r, c), 0xFF0000u) << "step " << step;
            for (int c = 11; c < 21; ++c) ASSERT_EQ(grid.At(r, c), 0x00FF00u) << "step " << step;
            // Column 10 covers x 914 … 1004: 46 blue, 45 green. The coarse lattice reads one
            // pixel in `step`, so it may be off by about step/91 of the range.
            const int tolerance = 1 + 255 * step / 91;
            EXPECT_NEAR(Blue(grid.At(r, 10)), 255 * 46 / 91, tolerance) << "step " << step;
            EXPECT_NEAR(Green(grid.At(r, 10)), 255 * 45 / 91, tolerance) << "step " << step;
        }
    }
}

TEST(ScreenGrid, EachCellIsTheAverageOfItsOwnArea) {
    // A 60 × 40 screen on 3 × 4 cells of 15 × 13/14 pixels: a stripe of one white column in a
    // black cell is 1/15 white; the padding beyond the width of a row (stride) is never read.
    const int width = 60, height = 40, stride = 64;
    std::vector<uint32_t> pixels(size_t(stride * height), 0);
    for (int y = 0; y < height; ++y) {
        pixels[size_t(y * stride + 3)] = 0xFFFFFF;                                // cell column 0
        for (int x = 45; x < 60; ++x) pixels[size_t(y * stride + x)] = 0x804020;  // column 3
        for (int x = 60; x < stride; ++x) pixels[size_t(y * stride + x)] = 0xFF0000;
    }
    for (int x = 15; x < 30; ++x) pixels[size_t(0 * stride + x)] = 0x00FF00;  // row 0 only
    Tessarin::ScreenImage image{pixels.data(), width, height, stride};
    ScreenGrid grid;
    AverageGrid(image, 3, 4, 1, grid);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(grid.At(r, 0), 0x111111u) << "row " << r;  // 255 / 15 = 17
        EXPECT_EQ(grid.At(r, 2), 0u);
        EXPECT_EQ(grid.At(r, 3), 0x204080u) << "red 0x80, green 0x40, blue 0x20";
    }
    EXPECT_EQ(Green(grid.At(0, 1)), 20) << "one row of 13 is green: 255 · 15 / 195, rounded";
    EXPECT_EQ(grid.At(1, 1), 0u);
}

TEST(ScreenGrid, ChannelShiftsAndCellsNarrowerThanTheStep) {
    // A display whose pixels hold blue high and red low.
    LiveFakes::PaintedScreen screen(64, 8);
    screen.Paint(0, 64, 0x10, 0x20, 0x30);  // stored as 0x102030
    Tessarin::ScreenImage image = ImageOf(screen);
    image.redShift = 0;
    image.blueShift = 16;
    ScreenGrid grid;
    AverageGrid(image, 2, 32, 4, grid);  // cells 2 pixels wide, lattice every 4
    for (int c = 0; c < 32; ++c) {
        ASSERT_EQ(Red(grid.At(1, c)), 0x30);
        ASSERT_EQ(Green(grid.At(1, c)), 0x20);
        ASSERT_EQ(Blue(grid.At(1, c)), 0x10);
    }
}

// --- a screen cast's frames (the portal's PipeWire stream) on the same grid -------------------

/// A frame buffer as a screen cast hands it over: `offset` bytes of something else first, then
/// rows of `stride` bytes whose first `width` pixels are the picture, in byte order `order`.
struct CastBuffer {
    int width, height, stride, offset;
    Tessarin::PixelOrder order;
    std::vector<uint32_t> words;  // 32-bit words keep the buffer aligned as a mapped one is

    CastBuffer(int width, int height, int stride, int offset, Tessarin::PixelOrder order)
        : width(width),
          height(height),
          stride(stride),
          offset(offset),
          order(order),
          words(size_t(offset + stride * height) / 4, 0xA5A5A5A5u) {}

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(words.data()); }

    /// Paints columns [left, right) of every row.
    void Paint(int left, int right, uint8_t red, uint8_t green, uint8_t blue) {
        using Tessarin::PixelOrder;
        uint8_t pixel[4] = {};
        switch (order) {
            case PixelOrder::BGRx:
                pixel[0] = blue, pixel[1] = green, pixel[2] = red;
                break;
            case PixelOrder::RGBx:
                pixel[0] = red, pixel[1] = green, pixel[2] = blue;
                break;
            case PixelOrder::xRGB:
                pixel[1] = red, pixel[2] = green, pixel[3] = blue;
                break;
            case PixelOrder::xBGR:
                pixel[1] = blue, pixel[2] = green, pixel[3] = red;
                break;
        }
        pixel[order == PixelOrder::xRGB || order == PixelOrder::xBGR ? 0 : 3] = 0x77;  // x
        for (int y = 0; y < height; ++y)
            for (int x = left; x < right; ++x)
                std::memcpy(Bytes() + offset + y * stride + x * 4, pixel, 4);
    }

    Tessarin::StreamFrame Frame() {
        Tessarin::StreamFrame frame;
        frame.data = Bytes();
        frame.mappedSize = words.size() * 4;
        frame.offset = uint32_t(offset);
        frame.stride = stride;
        frame.width = width;
        frame.height = height;
        frame.order = order;
        return frame;
    }
};

TEST(ScreenGrid, ACastFrameIsReadInEachByteOrderWithItsStrideAndOffset) {
    // 1920 × 1080 like a monitor, rows padded to 7808 bytes (the padding is a loud colour that
    // must never be read), the picture 64 bytes into the buffer; left half blue, right half red.
    using Tessarin::PixelOrder;
    for (PixelOrder order :
         {PixelOrder::BGRx, PixelOrder::RGBx, PixelOrder::xRGB, PixelOrder::xBGR}) {
        CastBuffer buffer(1920, 1080, 7808, 64, order);
        buffer.Paint(0, 960, 0, 0, 255);
        buffer.Paint(960, 1920, 255, 0, 0);
        Tessarin::ScreenImage image;
        ASSERT_TRUE(Tessarin::DescribeFrame(buffer.Frame(), image)) << int(order);
        EXPECT_EQ(image.stride, 1952);
        for (int step : {1, GridSampleStep(1920, 1080)}) {
            ScreenGrid grid;
            AverageGrid(image, 6, 21, step, grid);
            for (int r = 0; r < 6; ++r) {
                ASSERT_EQ(grid.At(r, 0), 0xFF0000u) << "order " << int(order) << ": blue";
                ASSERT_EQ(grid.At(r, 9), 0xFF0000u) << "order " << int(order);
                ASSERT_EQ(grid.At(r, 11), 0x0000FFu) << "order " << int(order) << ": red";
                ASSERT_EQ(grid.At(r, 20), 0x0000FFu) << "order " << int(order);
            }
        }
    }
}

TEST(ScreenGrid, ACastFrameThatDoesNotHoldItsPictureIsSkipped) {
    // A 64 × 32 picture (256 bytes a row). Each row: what the producer claims, how many bytes are
    // mapped, and whether it may be read.
    struct Case {
        const char* what;
        int stride, offset;
        size_t mapped;
        bool readable;
    };
    const Case kCases[] = {
        {"a whole frame", 256, 0, 8192, true},
        {"rows longer than the picture", 320, 16, 16 + 320 * 31 + 256, true},
        {"the last row ends exactly at the mapped end", 256, 64, 64 + 8192, true},
        {"the last row runs past the mapped bytes", 256, 64, 64 + 8191, false},
        {"the picture starts too far in", 256, 4096, 8192, false},
        {"rows shorter than the picture", 252, 0, 8192, false},
        {"a stride of no whole pixels", 258, 0, 9000, false},
        {"a negative stride", -256, 0, 8192, false},
        {"no stride", 0, 0, 8192, false},
        {"an offset between pixels", 256, 2, 8194, false},
    };
    std::vector<uint32_t> words(12000 / 4, 0);
    for (const Case& c : kCases) {
        Tessarin::StreamFrame frame;
        frame.data = words.data();
        frame.mappedSize = c.mapped;
        frame.stride = c.stride;
        frame.offset = uint32_t(c.offset);
        frame.width = 64;
        frame.height = 32;
        Tessarin::ScreenImage image;
        EXPECT_EQ(Tessarin::DescribeFrame(frame, image), c.readable) << c.what;
    }
    Tessarin::StreamFrame empty;
    Tessarin::ScreenImage image;
    EXPECT_FALSE(Tessarin::DescribeFrame(empty, image)) << "no buffer";
}

TEST(ScreenGrid, ATurnedCastFrameIsPutUprightCellByCell) {
    // The upright screen is a 2 × 3 grid of distinct colours; for each transform the buffer
    // holds that screen turned the way the transform undoes, and the grid must come out upright.
    // Buffer pixel (x, y) of a W × H buffer shows upright pixel (ux, uy) as follows.
    const int cell = 8, rows = 2, columns = 3;
    const int uw = columns * cell, uh = rows * cell;  // the upright screen
    auto colourAt = [&](int ux, int uy) {
        return uint32_t(0x101010 * (1 + (uy / cell) * columns + ux / cell));
    };
    for (int transform = 0; transform < 8; ++transform) {
        const bool turned = transform & 1;
        const int w = turned ? uh : uw, h = turned ? uw : uh;
        std::vector<uint32_t> pixels(size_t(w * h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Where buffer pixel (x, y) ends up once `transform` is applied to the buffer.
                int ux = x, uy = y;
                switch (transform) {
                    case 1:
                        ux = y, uy = w - 1 - x;
                        break;  // 90° counter-clockwise
                    case 2:
                        ux = w - 1 - x, uy = h - 1 - y;
                        break;  // 180°
                    case 3:
                        ux = h - 1 - y, uy = x;
                        break;  // 270°
                    case 4:
                        ux = w - 1 - x;
                        break;  // mirrored
                    case 5:
                        ux = y, uy = x;
                        break;  // mirrored, then 90°
                    case 6:
                        uy = h - 1 - y;
                        break;  // mirrored, then 180°
                    case 7:
                        ux = h - 1 - y, uy = w - 1 - x;
                        break;  // mirrored, then 270°
                    default:
                        break;
                }
                pixels[size_t(y * w + x)] = colourAt(ux, uy);
            }
        }
        Tessarin::ScreenImage image{pixels.data(), w, h, w};
        image.transform = transform;
        ScreenGrid grid;
        AverageGrid(image, rows, columns, 1, grid);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                EXPECT_EQ(grid.At(r, c), colourAt(c * cell, r * cell))
                    << "transform " << transform << " cell " << r << "," << c;
    }
}

}  // namespace
