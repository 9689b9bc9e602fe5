// PressTarget.h — who takes a mouse press: the tests that the window's input routing, a control
// choosing among its children, and window dragging share, so that they always agree. UI thread
// only.
#pragma once

#include <vector>

#include "vornui/Types.h"

namespace VornUI {

class MControl;

namespace press {

/// `control` listens to the mouse: it exists, is visible and its mouse response is on. Releases,
/// double clicks and the wheel go to a hover control that listens.
bool Listens(MControl* control);

/// `control` listens and its own PtInRect takes `point` (in its parent's coordinates). The
/// window's hover control is the last top-level control that hears the mouse.
bool Hears(MControl* control, CPoint point);

/// The child of `parent` a press at `outer` (parent coordinates; `inner` the same point after
/// the parent's scrolling) goes to: children later in the list lie on top, so the last one that
/// hears it and is enabled; null when none does.
MControl* ChildTaking(const MControl& parent, const std::vector<MControl*>& children, CPoint outer,
                      CPoint inner);

/// Pictures, labels, fills and bare panels and pages act on no press of their own.
bool IsDecoration(MControl* control);

/// The deepest visible control under `windowPoint` that is not a decoration, searched from the
/// top of `controls` down through their children; null when only decorations lie there (then
/// a window that drags over decorations starts a move).
MControl* DeepestTaker(const std::vector<MControl*>& controls, CPoint windowPoint);

}  // namespace press
}  // namespace VornUI
