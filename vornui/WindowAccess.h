// WindowAccess.h — what a toolkit window (a dialog, a menu, a drop-down) tells assistive
// technologies about itself: its title, its states, the controls worth presenting in it, and
// where it is. SkinWindow (dialogs and pop-ups) answers its accessible questions through it. UI
// thread only.
#pragma once

#include <vector>

#include "vornui/access/Accessible.h"

namespace VornUI {

class PaintManager;

namespace window_access {

/// The window's title ("" without a window).
WideString Title(HWND hwnd);
/// Enabled, visible, showing, active (it has the keyboard), modal (`modal`).
access::StateSet States(HWND hwnd, bool modal);
/// The presentable controls at the top of the window's tree.
std::vector<access::Accessible*> Children(PaintManager& pm);
/// The client area in its own coordinates.
CRect Bounds(HWND hwnd);

}  // namespace window_access
}  // namespace VornUI
