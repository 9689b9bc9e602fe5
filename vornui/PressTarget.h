// PressTarget.h — who takes a mouse press, decided by one rule: the window's input routing picks
// the top-level control with it, every control picks among its children with it, and the
// window-manager hit test (WM_NCHITTEST) asks it whether a press would move the window, so the
// three always agree. UI thread only.
#pragma once

#include <vector>

#include "vornui/Types.h"

namespace VornUI {

class MControl;

namespace press {

/// `control` listens to the mouse: it exists, is visible and its mouse response is on. Moves,
/// releases and the wheel go to a hover control that listens.
bool Listens(MControl* control);

/// `control` listens and its own PtInRect takes `point` (in its parent's coordinates): the
/// window's hover control is the last top-level control that hears the mouse.
bool Hears(MControl* control, CPoint point);

/// The rule: `control` takes a press at `point` (its parent's coordinates) when it hears the
/// mouse there, is enabled and accepts the point (OnCheckMouseResponse: a tab strip lets presses
/// in the gaps between its tabs fall through). Among siblings the last one that takes it wins:
/// later ones lie on top.
bool Takes(MControl* control, CPoint point);

/// The child of `parent` a press at `point` (the parent's own parent's coordinates, as the parent
/// receives it) goes to, by the rule; null when none takes it. `childPoint` receives the point
/// as that child sees it (after the parent's scrolling).
MControl* ChildTaking(MControl& parent, CPoint point, CPoint* childPoint = nullptr);

/// The controls a press at `point` (window coordinates) goes through, by the rule: the top-level
/// control that takes it, then the child of it that takes it, and so on down; empty when no
/// control takes it.
std::vector<MControl*> Path(const std::vector<MControl*>& controls, CPoint point);

/// Pictures, labels, fills and bare panels and pages act on no press of their own.
bool IsDecoration(MControl* control);

/// Whether a press that goes along `path` is left to move the window: no control takes it, or
/// (for a window that drags over decorations) only decorations do.
bool LeftToWindow(const std::vector<MControl*>& path, bool dragOverDecorations);

}  // namespace press
}  // namespace VornUI
