// GridNavigation.cpp — the nearest rectangle an arrow points at.
#include "vornui/GridNavigation.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "vornui/VirtualKeys.h"

namespace VornUI {
namespace {
// Neighbouring rows may overlap by this much and still count as one below the other.
constexpr int kOverlap = 4;
}  // namespace

int NeighbourInGrid(const std::vector<CRect>& rects, int from, UINT key) {
    if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN) return -1;
    if (from < 0 || from >= int(rects.size())) return rects.empty() ? -1 : 0;
    const CRect& here = rects[size_t(from)];
    const bool across = key == VK_LEFT || key == VK_RIGHT;
    const int sign = key == VK_RIGHT || key == VK_DOWN ? 1 : -1;
    const CPoint c((here.left + here.right) / 2, (here.top + here.bottom) / 2);
    const int halfRow = std::max(1, here.Height() / 2);
    int best = -1;
    long bestScore = std::numeric_limits<long>::max();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (int(i) == from) continue;
        const CRect& r = rects[i];
        const CPoint k((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        long score = 0;
        if (across) {
            // The same row: its band holds the middle of where the arrow starts.
            const int ahead = (k.x - c.x) * sign;
            if (ahead <= 0 || c.y < r.top || c.y >= r.bottom) continue;
            score = ahead;
        } else {
            // Wholly beyond the key that way (a tall key beside it, as the keypad's +, is not),
            // and a row nearer that way beats any distance across.
            const int gap = sign > 0 ? r.top - here.bottom : here.top - r.bottom;
            if (gap < -kOverlap) continue;
            score = long(std::max(0, gap) / halfRow) * 100000 + std::abs(k.x - c.x);
        }
        if (score < bestScore) {
            bestScore = score;
            best = int(i);
        }
    }
    return best;
}

}  // namespace VornUI
