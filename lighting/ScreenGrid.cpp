// ScreenGrid.cpp — one pass over the lattice rows; each lattice row adds its pixels to the sums
// of the areas it crosses. The usual pixel layout has a loop of its own with constant shifts. A
// buffer that lies turned (a Wayland output's transform) is averaged as it lies, on the grid
// turned the same way, and the cells are then put upright.
#include "lighting/ScreenGrid.h"

#include <algorithm>

namespace {

struct Sum {
    uint64_t red = 0, green = 0, blue = 0, count = 0;
};

// A turned buffer's grid has the rows and columns swapped: room for either way round.
constexpr int kSide = std::max(ScreenGrid::kMaxRows, ScreenGrid::kMaxColumns);
using Sums = std::array<Sum, kSide * kSide>;
using RawColours = std::array<uint32_t, kSide * kSide>;

/// Adds every lattice point to the sum of its area. The shifts are constants for the usual pixel
/// layout (the compiler then folds them); -1 reads them from the image.
template <int kRed, int kGreen, int kBlue>
void AddLattice(const Tessarin::ScreenImage& image, int rows, int columns, int step, Sums& sums) {
    const int rs = kRed >= 0 ? kRed : image.redShift;
    const int gs = kGreen >= 0 ? kGreen : image.greenShift;
    const int bs = kBlue >= 0 ? kBlue : image.blueShift;
    for (int row = 0; row < rows; ++row) {
        const int top = row * image.height / rows;
        const int bottom = (row + 1) * image.height / rows;
        // The first lattice row at or below `top`: lattice points are multiples of the step.
        for (int y = (top + step - 1) / step * step; y < bottom; y += step) {
            const uint32_t* line = image.pixels + size_t(y) * size_t(image.stride);
            for (int column = 0; column < columns; ++column) {
                const int left = column * image.width / columns;
                const int right = (column + 1) * image.width / columns;
                uint32_t red = 0, green = 0, blue = 0, count = 0;
                for (int x = (left + step - 1) / step * step; x < right; x += step) {
                    const uint32_t pixel = line[x];
                    red += (pixel >> rs) & 0xFF;
                    green += (pixel >> gs) & 0xFF;
                    blue += (pixel >> bs) & 0xFF;
                    ++count;
                }
                Sum& sum = sums[size_t(row * kSide + column)];
                sum.red += red;
                sum.green += green;
                sum.blue += blue;
                sum.count += count;
            }
        }
    }
}

/// Averages the buffer as it lies into `rows` × `columns` cells, row × kSide + column.
void AverageBuffer(const Tessarin::ScreenImage& image, int rows, int columns, int step,
                   RawColours& colours) {
    Sums sums{};
    const bool usual = image.redShift == 16 && image.greenShift == 8 && image.blueShift == 0;
    if (usual)
        AddLattice<16, 8, 0>(image, rows, columns, step, sums);
    else
        AddLattice<-1, -1, -1>(image, rows, columns, step, sums);
    const int rs = image.redShift, gs = image.greenShift, bs = image.blueShift;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            Sum sum = sums[size_t(row * kSide + column)];
            if (sum.count == 0) {
                // An area narrower than the step: its nearest pixel stands for it.
                const int x =
                    std::min(image.width - 1, (2 * column + 1) * image.width / columns / 2);
                const int y = std::min(image.height - 1, (2 * row + 1) * image.height / rows / 2);
                const uint32_t pixel = image.pixels[size_t(y) * size_t(image.stride) + size_t(x)];
                sum = {(pixel >> rs) & 0xFF, (pixel >> gs) & 0xFF, (pixel >> bs) & 0xFF, 1};
            }
            const uint64_t half = sum.count / 2;
            const uint32_t red = uint32_t((sum.red + half) / sum.count);
            const uint32_t green = uint32_t((sum.green + half) / sum.count);
            const uint32_t blue = uint32_t((sum.blue + half) / sum.count);
            colours[size_t(row * kSide + column)] = red | green << 8 | blue << 16;
        }
    }
}

/// The cell of the buffer as it lies that shows upright cell (row, column) of a `rows` ×
/// `columns` grid, for each transform (see ScreenImage::transform). Returns row × kSide + column.
size_t LyingCell(int transform, int row, int column, int rows, int columns) {
    // Rows and columns counted from the far side, and swapped where the buffer lies turned.
    const int flippedRow = rows - 1 - row, flippedColumn = columns - 1 - column;
    struct Cell {
        int r, c;
    };
    const Cell cells[8] = {
        {row, column},                // upright already
        {column, flippedRow},         // 90°
        {flippedRow, flippedColumn},  // 180°
        {flippedColumn, row},         // 270°
        {row, flippedColumn},         // mirrored
        {column, row},                // mirrored, then 90°
        {flippedRow, column},         // mirrored, then 180°
        {flippedColumn, flippedRow},  // mirrored, then 270°
    };
    const Cell cell = cells[transform & 7];
    return size_t(cell.r * kSide + cell.c);
}

}  // namespace

int GridSampleStep(int width, int height) {
    return std::max(1, std::min(width / 120, height / 68));
}

void AverageGrid(const Tessarin::ScreenImage& image, int rows, int columns, int step,
                 ScreenGrid& grid) {
    rows = std::clamp(rows, 1, ScreenGrid::kMaxRows);
    columns = std::clamp(columns, 1, ScreenGrid::kMaxColumns);
    step = std::max(1, step);
    grid.rows = rows;
    grid.columns = columns;
    grid.colours.fill(0);
    if (!image.pixels || image.width <= 0 || image.height <= 0) return;

    // A buffer turned by 90° or 270° holds the screen's rows as its columns.
    const bool turned = image.transform & 1;
    RawColours lying;
    AverageBuffer(image, turned ? columns : rows, turned ? rows : columns, step, lying);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            grid.colours[size_t(row * ScreenGrid::kMaxColumns + column)] =
                lying[LyingCell(image.transform, row, column, rows, columns)];
}
