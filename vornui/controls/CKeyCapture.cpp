// CKeyCapture.cpp — the one-key capture box.
#include "vornui/controls/CKeyCapture.h"

#include "vornui/ControlFactory.h"
#include "vornui/MRender.h"
#include "vornui/Notifications.h"
#include "vornui/WindowMessages.h"
#include "vornui/access/AccessEvents.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(CKeyCapture, kBothFactories,
                        new CKeyCapture(parent, id, rect, title, visible, enabled))

CKeyCapture::CKeyCapture(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                         int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
    // Uses four skin frames, matching GetSliceCount.
    m_frameCount = 4;
    m_hAlign = 1;
    m_tabStop = 1;
}

// Repaints whether or not the box is visible. The placeholder is also the accessible name, hence
// the name event.
void CKeyCapture::SetTipInfo(const wchar_t* text) {
    m_tipInfo = text ? text : L"";
    UpdateControl(Look::Changed);
    access::NameChanged(*this);
}

access::StateSet CKeyCapture::AccessStates() const {
    return MControlFont::AccessStates() | access::kSingleLine | access::kReadOnly;
}

// Disabled wins over focused, and focused wins over hover.
int CKeyCapture::GetCurrentSlice() const {
    if (!m_enabled) return 3;
    if (m_focused) return 2;
    return m_hover ? 1 : 0;
}

void CKeyCapture::Render(cairo_t* cr, int slice) {
    CRect all(0, 0, m_rect.Width(), m_rect.Height());
    DrawFrameGrid(cr, slice, all, 4);
    // The text is centred in a box inset 6 pixels on each side. The placeholder is always grey,
    // and the title is grey only on the disabled slice.
    CRect box(6, 0, all.right - 6, all.bottom);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    if (m_title.empty())
        MRender::DrawTextW(cr, box, m_tipInfo, 0xFF808080, GetTextStyle(), format);
    else
        MRender::DrawTextW(cr, box, m_title, slice == 3 ? 0xFF808080 : m_textColor, GetTextStyle(),
                           format);
}

// Repaints only when the hover state flips. A disabled box never hovers.
int CKeyCapture::OnControlMouseMove(UINT, CPoint point) {
    const int hover = m_enabled && m_rect.PtInRect(point) ? 1 : 0;
    if (hover != m_hover) {
        m_hover = hover;
        UpdateControl(Look::Same);
    }
    return hover;
}

int CKeyCapture::OnControlLButtonDown(UINT, CPoint point) {
    // The press gave the box the focus already (the window focuses the control it hits).
    return m_enabled && m_rect.PtInRect(point) ? 1 : 0;
}

// Returning 1 while capturing stops the key from reaching any other handler.
int CKeyCapture::OnControlKeyDown(UINT, UINT, UINT) {
    // Taken in OnWindowMessage; nothing else may act on a key meant for the box.
    return IsCapturing() ? 1 : 0;
}

// Compares the focus before and after the base call, so VN_EDITBEGIN or VN_EDITEND is sent only on
// a real change.
int CKeyCapture::SetControlFocus(int focus) {
    const int before = m_focused;
    MControlFont::SetControlFocus(focus);
    if (before == m_focused) return 0;
    UpdateControl(Look::Same);
    SendMessageW(m_focused ? VN_EDITBEGIN : VN_EDITEND, 0, 0);
    return 0;
}

// Clears hover so that a box enabled again does not show a stale hover slice.
void CKeyCapture::SetControlEnabled(int enabled) {
    MControlFont::SetControlEnabled(enabled);
    if (!enabled) m_hover = 0;
}

// Each key-down, including auto-repeats, is forwarded as VN_CHECKKEY with the message's own wParam
// and lParam. Key-ups are consumed, and other messages pass through.
LONG CKeyCapture::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsCapturing()) return 0;
    switch (msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            SendMessageW(VN_CHECKKEY, UINT(wParam), lParam);
            return 1;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            return 1;
        default:
            return 0;
    }
}

}  // namespace VornUI
