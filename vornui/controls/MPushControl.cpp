// MPushControl.cpp — the push-button states and pointer handling MButton and CColorButton share.
#include "vornui/controls/MPushControl.h"

#include "vornui/Notifications.h"

namespace VornUI {

MPushControl::MPushControl(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                           int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
    // A control created disabled starts in the Disabled state, so the fourth slice shows until
    // SetControlEnabled turns it back to Normal.
    m_state = enabled ? Normal : Disabled;
    m_tabStop = 1;
}

void MPushControl::SetState(int state) {
    // Pointer moves inside the control keep asking for the same state, and this return spares a
    // redraw for each of them.
    if (state == m_state) return;
    m_state = state;
    UpdateControl(Look::Same);
}

void MPushControl::SetControlEnabled(int enabled) {
    MControlFont::SetControlEnabled(enabled);
    m_state = enabled ? Normal : Disabled;
}

int MPushControl::OnControlMouseMove(UINT, CPoint point) {
    if (!m_enabled || m_state == Pressed) return 0;
    bool inside = PtInRect(point);
    if (HWND hwnd = GetWindow())
        hwnd->SetCursor(inside ? native::SystemCursor::Hand : native::SystemCursor::Arrow);
    SetState(inside ? Hover : Normal);
    return inside ? 1 : 0;
}

int MPushControl::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    // Read before SetState(Hover) overwrites it: only a release that ends a press sends
    // VN_CLICKED, and a release without a press only shows hover.
    bool wasPressed = m_state == Pressed;
    if (PtInRect(point)) {
        SetState(Hover);
        if (wasPressed) SendMessageW(VN_CLICKED, 0, 0);
        return 1;
    }
    // A release outside shows the plain state and sends no click, even after a press.
    SetState(Normal);
    return 0;
}

}  // namespace VornUI
