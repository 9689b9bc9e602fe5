// InputRouter.h — how one window's mouse and keyboard input reaches its controls: the hover
// control, the buttons held on it, mouse capture, the focus control and Tab cycling, key and
// character delivery, losing activation, and when a left press moves the window instead. UI
// thread.
#pragma once

#include <vector>

#include "vornui/Types.h"
#include "vornui/WindowMessages.h"

namespace VornUI {

class ControlTree;
class MControl;
class PaintManager;
class WindowTooltip;

class InputRouter {
public:
    InputRouter(PaintManager& window, ControlTree& tree, WindowTooltip& tooltip)
        : m_window(window), m_tree(tree), m_tooltip(tooltip) {}

    /// Mouse messages (moves, leave, left and right buttons, double clicks, wheel).
    void OnMouseMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    /// Key-down and key-up messages: the focus control first, then the hover control, then
    /// every top-level control. True when one took it.
    bool OnKeyMessage(UINT msg, WPARAM wParam);
    /// A typed character goes to the focus control.
    void OnChar(UINT unit);
    /// The window gained or lost activation; losing it lets go of the mouse.
    void OnActivate(bool active);
    /// Tab and Shift+Tab move the focus through the window's tab order (vornui/FocusOrder.h);
    /// true when the message was consumed.
    bool PreTranslateKey(const MSG& msg);

    void SetFocusControl(MControl* control);
    MControl* GetFocusControl() const { return m_focus; }
    MControl* GetHoverControl() const { return m_hover; }
    MControl* NextFocusable();
    MControl* PrevFocusable();
    void SetCapture();
    void ReleaseCapture();
    int IsCaptured() const { return m_captured; }

    void EnableDrag(int on) { m_drag = on; }
    void EnableDragOverDecorations(int on) { m_dragOverDecorations = on; }
    /// Whether a left press at `point` would move the window, decided by the same rule a press
    /// is routed by (vornui/PressTarget.h) but without changing anything: the window manager's
    /// hit test asks it before the press is delivered.
    bool PressMovesWindow(CPoint point);

    /// `control` and its descendants are being deleted: no pointer to them stays.
    void Forget(MControl* control);
    /// `control` was hidden: it stops being the hover control.
    void OnHidden(MControl* control);
    /// Forgets every control (the window's data is destroyed).
    void Reset();

    /// The modifier mask of key-downs: 0x12 Alt, 0x11 Ctrl, 0x10 Shift, or-ed.
    static UINT ModifierMask();
    /// Moves, leaving, the left and right buttons, double clicks and the wheel: what
    /// OnMouseMessage takes.
    static bool IsMouseMessage(UINT msg);

private:
    void MoveTo(UINT flags, CPoint at);
    void Leave(UINT flags);
    void ButtonDown(bool left, UINT flags, CPoint at, LPARAM lParam);
    void ButtonUp(bool left, UINT flags, CPoint at);
    void DoubleClick(bool left, UINT flags, CPoint at);
    void Wheel(WPARAM wParam, CPoint screenPoint);
    /// Whether a left press going along `path` moves the window instead.
    bool DragsWindow(const std::vector<MControl*>& path) const;
    /// The hover control lets go: it hears a release when the left button was held on it,
    /// otherwise a move to (-1, -1).
    void DropHover(UINT flags, bool released);

    PaintManager& m_window;
    ControlTree& m_tree;
    WindowTooltip& m_tooltip;
    int m_drag = 1;
    int m_dragOverDecorations = 0;
    bool m_active = false;
    bool m_tracking = false;
    bool m_leftHeld = false;
    bool m_rightHeld = false;
    int m_captured = 0;
    MControl* m_hover = nullptr;
    MControl* m_focus = nullptr;
};

}  // namespace VornUI
