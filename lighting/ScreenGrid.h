// ScreenGrid.h — a grabbed screen reduced to the key grid: the screen cut into rows × columns
// equal areas, each area's colour the average of its pixels. Pure; allocates nothing.
#pragma once

#include <array>
#include <cstdint>

#include "app/LayoutInfo.h"
#include "platform/ScreenGrabber.h"

struct ScreenGrid {
    static constexpr int kMaxRows = LayoutInfo::kMatrixRows;
    static constexpr int kMaxColumns = LayoutInfo::kMatrixColumns;

    int rows = 0;
    int columns = 0;
    std::array<uint32_t, kMaxRows * kMaxColumns> colours{};  // 0x00BBGGRR, row × 32 + column

    uint32_t At(int row, int column) const { return colours[size_t(row * kMaxColumns + column)]; }
};

/// The step between the pixels an average reads in each direction: 1 reads every pixel; larger
/// screens are read on a coarser lattice (about 120 × 68 points, several dozen in each key's
/// area) that keeps each area's average while costing a small fraction of the time: each point
/// is a cache miss in a picture the display server has just written.
int GridSampleStep(int width, int height);

/// Averages `image` into `grid` at `rows` × `columns` (each from 1 to the maximum), reading every
/// `step`-th pixel of every `step`-th row. Areas too small to hold a lattice point read their
/// nearest pixel.
void AverageGrid(const Tessarin::ScreenImage& image, int rows, int columns, int step,
                 ScreenGrid& grid);
