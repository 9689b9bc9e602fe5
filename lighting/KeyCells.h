// KeyCells.h — where each key of the layout takes its live colour: its cell of the key matrix
// (row, column) for the screen grid, and the point of the music picture its cell samples.
#pragma once

#include <vector>

#include "app/LayoutInfo.h"

struct KeyCell {
    int key_code = 0;
    int row = 0;
    int column = 0;
    int x = 0;  // the music picture's pixel the cell samples
    int y = 0;
};

/// The music picture's sample point of cell (row, column) in a matrix of `rows` × `columns`:
/// x = column·(255 div columns), y = row·(62 div rows) + 2 + (62 div rows)/2, kept inside the
/// picture. Both counts must be above 0.
void MusicSamplePoint(int row, int column, int rows, int columns, int& x, int& y);

/// Every key of the layout that has a cell in the key matrix, in layout order. Empty when the
/// layout has no rows or no columns.
std::vector<KeyCell> KeyCellsOf(const LayoutInfo& layout);
