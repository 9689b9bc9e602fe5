// RubberBand.cpp — the keyboard view's selection frame.
#include "widgets/RubberBand.h"

#include <algorithm>
#include <cstdlib>

namespace VornUI {
namespace {
constexpr int kDragStep = 20;
}  // namespace

bool RubberBand::Follow(CPoint point) {
    if (!anchored_) return false;
    // The step is measured on each axis from the last followed point, not from the anchor. From an
    // anchor at (0,0), a pointer at (20,5) is ignored, while (21,5) becomes the end and starts the
    // drag.
    if (std::abs(point.x - end_.x) <= kDragStep && std::abs(point.y - end_.y) <= kDragStep)
        return false;
    end_ = point;
    dragging_ = true;
    return true;
}

void RubberBand::Clear() {
    dragging_ = anchored_ = false;
    start_ = end_ = CPoint();
}

CRect RubberBand::Span() const {
    // Normalises the two corners, whichever way the pointer went: start (50,10) and end (20,40)
    // give the rect (20,10,50,40).
    return CRect(std::min(start_.x, end_.x), std::min(start_.y, end_.y), std::max(start_.x, end_.x),
                 std::max(start_.y, end_.y));
}

CRect RubberBand::Frame() const {
    return dragging_ ? Span() : CRect();
}

}  // namespace VornUI
