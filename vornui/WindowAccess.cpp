// WindowAccess.cpp — a window's accessible side, shared by dialogs and pop-ups.
#include "vornui/WindowAccess.h"

#include "vornui/MControl.h"
#include "vornui/PaintManager.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"

namespace VornUI::window_access {

// A null or destroyed handle gives an empty title rather than touching the window.
WideString Title(HWND hwnd) {
    return native::IsWindow(hwnd) ? WideString(hwnd->Title()) : WideString();
}

// A dead window reports no states at all, not even enabled. kShowing comes from the window's own
// visibility alone, and kActive only when it holds the focus.
access::StateSet States(HWND hwnd, bool modal) {
    if (!native::IsWindow(hwnd)) return 0;
    access::StateSet states = 0;
    if (hwnd->IsEnabled()) states |= access::kEnabled;
    if (hwnd->IsVisible()) states |= access::kVisible | access::kShowing;
    if (native::GetFocusWindow() == hwnd) states |= access::kActive;
    if (modal) states |= access::kModal;
    return states;
}

// Which controls count as presentable is decided by MControl::PresentableAmong over the paint
// manager's controls.
std::vector<access::Accessible*> Children(PaintManager& pm) {
    return MControl::PresentableAmong(pm.GetControls());
}

// The origin is always 0,0 and the size is the client size. A dead window gives an empty
// rectangle.
CRect Bounds(HWND hwnd) {
    if (!native::IsWindow(hwnd)) return {};
    const CSize size = hwnd->ClientSize();
    return {0, 0, size.cx, size.cy};
}

}  // namespace VornUI::window_access
