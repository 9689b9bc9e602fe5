// The key grid: the music picture's sample point of each key cell, and the screen averaged into
// the layout's own grid.
#include <gtest/gtest.h>

#include <set>

#include "LiveFakes.h"
#include "lighting/KeyCells.h"
#include "lighting/ScreenGrid.h"

namespace {

LayoutInfo Grid(int rows, int columns) {
    LayoutInfo layout;
    layout.row_count = rows;
    layout.col_count = columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            LayoutKey key;
            key.code = 0x100 + r * 32 + c;  // above one byte: the key list's codes are used whole
            key.row = r;
            key.column = c;
            layout.keys.push_back(key);
        }
    return layout;
}

TEST(KeyCells, SixRowsOfTwentyOneColumnsSampleTheSpacedPoints) {
    const auto cells = KeyCellsOf(Grid(6, 21));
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

    LayoutInfo layout = Grid(2, 2);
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

}  // namespace
