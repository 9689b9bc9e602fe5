// FocusOrder.h — the order in which Tab and Shift+Tab move the keyboard focus through a window:
// every control of its tree, depth first in child order (the order the window built them), that
// is a tab stop, enabled, has a place on the window, and shows with every control above it. UI
// thread only.
#pragma once

#include <vector>

namespace VornUI {

class MControl;

/// The controls Tab reaches under `topLevel`, in order.
std::vector<MControl*> TabOrder(const std::vector<MControl*>& topLevel);
/// The control after `from` (forward) or before it, wrapping around; the first (last) one when
/// `from` is not in the order. Null when no control can have the focus.
MControl* NextInTabOrder(const std::vector<MControl*>& topLevel, MControl* from, bool forward);

}  // namespace VornUI
