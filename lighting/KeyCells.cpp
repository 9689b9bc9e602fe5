// KeyCells.cpp — the key matrix laid over the music picture.
#include "lighting/KeyCells.h"

#include <algorithm>

#include "lighting/MusicPicture.h"

void MusicSamplePoint(int row, int column, int rows, int columns, int& x, int& y) {
    const int columnStep = 255 / columns;
    const int rowStep = 62 / rows;
    x = std::clamp(column * columnStep, 0, MusicPicture::kWidth - 1);
    y = std::clamp(row * rowStep + 2 + rowStep / 2, 0, MusicPicture::kHeight - 1);
}

std::vector<KeyCell> KeyCellsOf(const LayoutInfo& layout) {
    std::vector<KeyCell> cells;
    if (layout.row_count <= 0 || layout.col_count <= 0) return cells;
    for (const LayoutKey& key : layout.keys) {
        // Keys outside the matrix (row 8 and below, column 32 and right of it) have no cell.
        if (key.row < 0 || key.row >= LayoutInfo::kMatrixRows || key.column < 0 ||
            key.column >= LayoutInfo::kMatrixColumns)
            continue;
        KeyCell cell;
        cell.key_code = key.code;
        cell.row = key.row;
        cell.column = key.column;
        MusicSamplePoint(key.row, key.column, layout.row_count, layout.col_count, cell.x, cell.y);
        cells.push_back(cell);
    }
    return cells;
}
