// RubberBand.h — the frame a held button drags over the keyboard view to select keys: anchored
// where the button went down, following the pointer in steps of more than 20 pixels, and a
// frame only once it has moved that far. Points are in the view's parent coordinates. UI
// thread, like the view that owns it.
#pragma once

#include "vornui/Types.h"

namespace VornUI {

class RubberBand {
public:
    /// The button went down at `point`: a frame dragged before is gone.
    void Anchor(CPoint point) {
        start_ = end_ = point;
        anchored_ = true;
        dragging_ = false;
    }
    /// The pointer moved to `point` with the button held; true when the frame follows it (it was
    /// anchored and the pointer moved more than a step since).
    bool Follow(CPoint point);
    /// The button went up: no anchor any more; the frame stays until Clear.
    void Release() { anchored_ = false; }
    void Clear();
    bool IsDragging() const { return dragging_; }
    /// The dragged frame; empty while none is dragged.
    CRect Frame() const;
    /// The frame spanned by the anchor and the pointer, dragged or not.
    CRect Span() const;

private:
    CPoint start_;
    CPoint end_;
    bool anchored_ = false;
    bool dragging_ = false;
};

}  // namespace VornUI
