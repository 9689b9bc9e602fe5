// InputRouter.cpp — hover, held buttons, capture, focus and key delivery of one window.
#include "vornui/InputRouter.h"

#include <algorithm>
#include <cstdlib>

#include "vornui/ControlTree.h"
#include "vornui/FocusOrder.h"
#include "vornui/MControl.h"
#include "vornui/PaintManager.h"
#include "vornui/PressTarget.h"
#include "vornui/VirtualKeys.h"
#include "vornui/WindowTooltip.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"

namespace VornUI {
namespace {

// True also when `maybeChild` is `ancestor` itself; a null `maybeChild` gives false.
bool IsDescendant(MControl* maybeChild, MControl* ancestor) {
    for (MControl* p = maybeChild; p; p = p->GetParentControl())
        if (p == ancestor) return true;
    return false;
}

}  // namespace

UINT InputRouter::ModifierMask() {
    // Read from the current key state when asked, not from the message being handled.
    UINT mask = 0;
    if (native::IsKeyDown(VK_MENU)) mask |= MOD_MASK_ALT;
    if (native::IsKeyDown(VK_CONTROL)) mask |= MOD_MASK_CTRL;
    if (native::IsKeyDown(VK_SHIFT)) mask |= MOD_MASK_SHIFT;
    return mask;
}

// --- focus and capture -------------------------------------------------------------------------

void InputRouter::SetFocusControl(MControl* control) {
    // The old control loses focus before the new one gains it, and SetControlFocus(0) also clears
    // its focused descendants; then the ring follows and accessibility hears of the new target, or
    // of none.
    if (control == m_focus) return;
    MControl* old = m_focus;
    m_focus = control;
    if (old) old->SetControlFocus(0);
    if (control) control->SetControlFocus(1);
    m_window.FocusRingMoved();
    access::FocusMoved(control ? control->AccessFocusTarget() : nullptr);
}

MControl* InputRouter::NextFocusable() {
    // From no focus, or from a control no longer in the order, this gives the first stop.
    return NextInTabOrder(m_tree.ControlList(), m_focus, true);
}

MControl* InputRouter::PrevFocusable() {
    return NextInTabOrder(m_tree.ControlList(), m_focus, false);
}

bool InputRouter::PreTranslateKey(const MSG& msg) {
    // Only a Tab key-down without modifiers or with Shift alone moves the focus; Ctrl+Tab and the
    // like, or a window with no tab stop, return false so the key goes on to the controls.
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
    UINT mask = ModifierMask();
    MControl* next = mask == 0                ? NextFocusable()
                     : mask == MOD_MASK_SHIFT ? PrevFocusable()
                                              : nullptr;
    if (!next) return false;
    m_window.ShowFocusRing(true);
    if (next == m_focus) return true;  // the only stop: Tab stays on it
    SetFocusControl(next);
    return true;
}

void InputRouter::SetCapture() {
    HWND hwnd = m_window.GetPaintWnd();
    // Capture is taken only while the paint window exists; m_captured records it for
    // ReleaseCapture.
    if (!native::IsWindow(hwnd)) return;
    native::SetCapture(hwnd);
    m_captured = 1;
}

void InputRouter::ReleaseCapture() {
    // Capture is given back only when this window holds it, but the flag is cleared either way.
    if (m_captured && native::GetCapture() == m_window.GetPaintWnd()) native::ReleaseCapture();
    m_captured = 0;
}

// --- mouse -------------------------------------------------------------------------------------

bool InputRouter::IsMouseMessage(UINT msg) {
    switch (msg) {
        case WM_MOUSEMOVE:
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
            return true;
        default:
            return false;
    }
}

void InputRouter::OnMouseMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The low word holds the button and modifier flags; for the wheel the point is taken as a
    // screen point.
    UINT flags = UINT(wParam & 0xFFFF);
    CPoint pt = PointFromLParam(lParam);
    switch (msg) {
        case WM_MOUSEMOVE:
            MoveTo(flags, pt);
            return;
        case WM_MOUSELEAVE:
            Leave(flags);
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            ButtonDown(msg == WM_LBUTTONDOWN, flags, pt, lParam);
            return;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            ButtonUp(msg == WM_LBUTTONUP, flags, pt);
            return;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            DoubleClick(msg == WM_LBUTTONDBLCLK, flags, pt);
            return;
        case WM_MOUSEWHEEL:
            Wheel(wParam, pt);
            return;
        default:
            return;
    }
}

void InputRouter::MoveTo(UINT flags, CPoint at) {
    m_tracking = true;
    m_tooltip.SetMousePoint(at);
    // While the left button is held on a control that follows the pointer, or while the current
    // hover control hears the point, moves go to it alone.
    const bool follows =
        m_leftHeld && press::Listens(m_hover) && m_hover->HeldPressFollowsPointer();
    if (follows || press::Hears(m_hover, at)) {
        m_hover->OnMouseMove(flags, at);
        return;
    }
    m_tooltip.Clear();
    // A held left button keeps its control as hover even outside it, so the release reaches it.
    if (m_leftHeld) return;
    MControl* hover = nullptr;
    // Every top-level control hears the move, so each can drop hover state of its own; the last
    // one that hears the point becomes the hover control.
    for (MControl* c : m_tree.Controls()) {
        c->OnMouseMove(flags, at);
        if (press::Hears(c, at)) hover = c;
    }
    m_hover = hover;
}

void InputRouter::DropHover(UINT flags, bool released) {
    MControl* hover = m_hover;
    // The field is cleared before the call, so the handler finds no hover control; (-1, -1) lies
    // outside every control.
    m_hover = nullptr;
    if (!hover) return;
    if (released)
        hover->OnLButtonUp(flags, CPoint(-1, -1));
    else
        hover->OnMouseMove(flags, CPoint(-1, -1));
}

void InputRouter::Leave(UINT flags) {
    m_tooltip.Clear();
    m_tracking = false;
    // Leaving with the left button held keeps the hover control, which still gets the release.
    if (!m_leftHeld) DropHover(flags, false);
}

void InputRouter::ButtonDown(bool left, UINT flags, CPoint at, LPARAM lParam) {
    // A press without a move before it (a synthetic click) still finds its control.
    if (!press::Hears(m_hover, at)) MoveTo(flags, at);
    m_window.ShowFocusRing(false);
    // A press answers the tip's question; what it opens or changes is not to lie under it.
    m_tooltip.Clear();
    const std::vector<MControl*> path = press::Path(m_tree.Controls(), at);
    MControl* target = path.empty() ? nullptr : path.front();
    // A left press on neither the focused control nor one of its ancestors drops the focus; this
    // matters for presses on nothing or on window-moving area, since a target gets the focus
    // below.
    if (left && m_focus && m_focus != target && !IsDescendant(m_focus, target))
        SetFocusControl(nullptr);
    // A window-moving press goes to the window manager as a title-bar press, with capture released
    // first; no control hears it.
    if (left && DragsWindow(path)) {
        ReleaseCapture();
        native::SendMessage(m_window.GetPaintWnd(), WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        return;
    }
    if (!target) return;
    m_hover = target;
    if (left) {
        SetFocusControl(target);
        m_leftHeld = true;
        target->OnLButtonDown(flags, at);
    } else {
        m_rightHeld = true;
        target->OnRButtonDown(flags, at);
    }
    // Capture is taken only when the target is still the hover control after its handler and the
    // press lies in its rectangle.
    if (!m_captured && m_hover == target && target->PtInRect(at)) SetCapture();
}

bool InputRouter::DragsWindow(const std::vector<MControl*>& path) const {
    return m_drag && press::LeftToWindow(path, m_dragOverDecorations != 0);
}

bool InputRouter::PressMovesWindow(CPoint point) {
    return DragsWindow(press::Path(m_tree.Controls(), point));
}

void InputRouter::ButtonUp(bool left, UINT flags, CPoint at) {
    // Either button's release ends capture; the release goes to the hover control even when it
    // lands outside it.
    ReleaseCapture();
    (left ? m_leftHeld : m_rightHeld) = false;
    MControl* target = m_hover;
    if (!press::Listens(target)) return;
    if (left)
        target->OnLButtonUp(flags, at);
    else
        target->OnRButtonUp(flags, at);
    // Released outside the hover control: hover is recomputed from the point as for a move.
    if (m_hover == target && !target->PtInRect(at)) {
        m_hover = nullptr;
        MoveTo(flags, at);
    }
}

void InputRouter::DoubleClick(bool left, UINT flags, CPoint at) {
    // A right double click goes only to the hover control; a left one is routed like a press but
    // changes no focus and hides no ring.
    if (!left) {
        if (press::Listens(m_hover)) m_hover->OnRButtonDblClk(flags, at);
        return;
    }
    if (!press::Hears(m_hover, at)) MoveTo(flags, at);
    const std::vector<MControl*> path = press::Path(m_tree.Controls(), at);
    if (path.empty()) return;
    m_hover = path.front();
    m_leftHeld = true;
    m_hover->OnLButtonDblClk(flags, at);
    if (!m_captured) SetCapture();
}

void InputRouter::Wheel(WPARAM wParam, CPoint screenPoint) {
    // The high word is a signed delta of 120 per notch, and less than one notch does nothing; e.g.
    // -240 gives two steps with direction 1.
    int delta = static_cast<short>((wParam >> 16) & 0xFFFF);
    int notches = delta / 120;
    CRect screen = m_window.GetPaintWnd()->ScreenRect();
    // Window coordinates: the screen point less the window's screen origin.
    CPoint at(screenPoint.x - screen.left, screenPoint.y - screen.top);
    UINT direction = delta < 0 ? 1 : 0;
    for (int i = 0; i < std::abs(notches); ++i) {
        // Each notch goes to the hover control first, else to the first top-level control that
        // takes it.
        if (press::Listens(m_hover) && m_hover->OnScroll(1, direction, at)) continue;
        for (MControl* c : m_tree.Controls())
            if (c->OnScroll(1, direction, at)) break;
    }
}

// --- keys and activation -----------------------------------------------------------------------

bool InputRouter::OnKeyMessage(UINT msg, WPARAM wParam) {
    UINT key = UINT(wParam);
    UINT mask = ModifierMask();
    bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    // Any key-down shows the focus ring, even when no control takes the key.
    if (down) m_window.ShowFocusRing(true);
    // The focused control hears its keys first (inside it, its focused part).
    if (m_focus && m_focus->IsShowing() &&
        (down ? m_focus->OnKeyDown(key, 1, mask) : m_focus->OnKeyUp(key, 1, mask)))
        return true;
    if (down && m_hover && m_hover->OnKeyDown(key, 1, mask)) return true;
    if (!down && m_hover && m_hover->OnKeyUp(key, 1, mask)) return true;
    for (MControl* c : m_tree.Controls()) {
        if (c == m_hover) continue;
        if (down ? c->OnKeyDown(key, 1, mask) : c->OnKeyUp(key, 1, mask)) return true;
    }
    return false;
}

void InputRouter::OnChar(UINT unit) {
    // With no focus control, typed characters go nowhere.
    if (m_focus) m_focus->OnChar(unit);
}

void InputRouter::OnActivate(bool active) {
    m_active = active;
    // Losing activation ends capture and any held press; a hover control with the left button held
    // hears a release at (-1, -1), so drags end.
    if (!active) {
        m_tracking = false;
        ReleaseCapture();
        bool wasHeld = m_leftHeld;
        m_leftHeld = m_rightHeld = false;
        DropHover(0, wasHeld);
        m_tooltip.Clear();
    }
    m_window.Invalidate();
}

// --- controls going away -----------------------------------------------------------------------

void InputRouter::Forget(MControl* control) {
    // Pointers are only cleared here, with no calls into the controls being deleted; a held hover
    // also drops the held-button flags.
    auto gone = [control](MControl* c) { return c && IsDescendant(c, control); };
    if (gone(m_hover)) {
        m_hover = nullptr;
        m_leftHeld = m_rightHeld = false;
    }
    if (gone(m_focus)) m_focus = nullptr;
}

void InputRouter::OnHidden(MControl* control) {
    // Hover is dropped silently with the held-button flags; the focus, unlike in Forget, goes
    // through SetFocusControl so the control hears the loss and the ring moves.
    if (m_hover && IsDescendant(m_hover, control)) {
        m_hover = nullptr;
        m_leftHeld = m_rightHeld = false;
    }
    // A hidden control cannot keep the keyboard: the next Tab starts from the top again.
    if (m_focus && IsDescendant(m_focus, control)) SetFocusControl(nullptr);
}

void InputRouter::Reset() {
    // Held-button flags and capture are left as they are.
    m_hover = m_focus = nullptr;
}

}  // namespace VornUI
