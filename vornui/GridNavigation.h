// GridNavigation.h — where an arrow key leads among rectangles laid out like keys on a keyboard
// (the keyboard view, the key-function table): Left and Right go to the nearest one of the same
// row, Up and Down to the nearest row that way and in it to the one nearest across. Plain
// function; any thread.
#pragma once

#include <vector>

#include "vornui/Types.h"

namespace VornUI {

/// The index among `rects` the arrow `key` (VK_LEFT … VK_DOWN) leads to from `from`; -1 when
/// none lies that way or the key is no arrow. From -1 it leads to the first rectangle.
int NeighbourInGrid(const std::vector<CRect>& rects, int from, UINT key);

}  // namespace VornUI
