// CCheckButton.cpp — check boxes and radio groups.
#include "vornui/controls/CCheckButton.h"

#include "vornui/ControlFactory.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/access/AccessWords.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(CCheckButton, kBothFactories,
                        new CCheckButton(parent, id, rect, title, visible, enabled))
VORNUI_REGISTER_CONTROL(CRadioButton, kBothFactories,
                        new CRadioButton(parent, id, rect, title, visible, enabled))

CCheckButton::CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                           int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
    // The slices are 0 to 3 (normal, hover, pressed, disabled) for an unchecked box and 4 to 7 for
    // the same states checked. m_stateIndex is therefore 4 when checked plus that base.
    m_frameCount = 8;
    m_vAlign = 4;
    m_tabStop = 1;
    m_stateIndex = enabled ? 0 : 3;
}

// Repaints only when the slice really changes. After toggling m_check, callers set m_stateIndex to
// -1 so that the repaint cannot be skipped.
void CCheckButton::ShowState(int base) {
    int index = (m_check ? 4 : 0) + base;
    if (index == m_stateIndex) return;
    m_stateIndex = index;
    UpdateControl(Look::Same);
}

// Clearing m_pressed stops a release after re-enabling from counting as a click. The slice is
// recomputed with base 3 while disabled.
void CCheckButton::SetControlEnabled(int enabled) {
    MControlFont::SetControlEnabled(enabled);
    m_pressed = 0;
    m_stateIndex = (m_check ? 4 : 0) + (enabled ? 0 : 3);
}

// Drops any hover or pressed look back to the normal slice of the new state. It sends no
// notification.
int CCheckButton::SetCheck(int check) {
    if (!m_enabled) return m_check;
    m_check = check ? 1 : 0;
    m_stateIndex = m_check ? 4 : 0;
    UpdateControl(Look::Same);
    return m_check;
}

// Only toggles and raises the checked-state event. Repainting and telling the parent are left to
// the caller.
void CCheckButton::Activate() {
    m_check = !m_check;
    access::StateChanged(*this, access::kChecked, m_check != 0);
}

access::StateSet CCheckButton::AccessStates() const {
    return MControlFont::AccessStates() | access::kCheckable |
           (m_check ? access::StateSet(access::kChecked) : 0u);
}

std::vector<access::Action> CCheckButton::AccessActions() const {
    return {access::MakeAction(access::Verb::Toggle)};
}

// Accepts only action 0. It follows the same order as a click (activate, force the repaint, notify
// VN_CLICKED) but shows base 0, because no pointer is involved.
bool CCheckButton::DoAccessAction(int index) {
    if (index != 0 || !m_enabled || !IsShowing()) return false;
    Activate();
    m_stateIndex = -1;
    ShowState(0);
    SendMessageW(VN_CLICKED, 0, 0);
    return true;
}

// The frame is centred vertically, and the title starts 8 pixels past it. Slices 3 and 7 are the
// disabled ones, so `slice % 4 == 3` greys the text in both check states.
void CCheckButton::Render(cairo_t* cr, int slice) {
    int h = m_rect.Height();
    int textLeft = 0;
    if (m_imageInfo) {
        DrawFrame(cr, slice, 0, (h - m_frameHeight) / 2);
        textLeft = m_frameWidth + 8;
    }
    if (m_title.empty()) return;
    Color colour = slice % 4 == 3 ? 0xFF808080 : m_textColor;
    MRender::DrawTextW(cr, CRect(textLeft, 0, m_rect.Width(), h), m_title, colour, GetTextStyle(),
                       DT_LEFT | DT_SINGLELINE | m_vAlign);
}

// While the button is pressed, moving the pointer does not change the look. The pressed slice
// stays until the release.
int CCheckButton::OnControlMouseMove(UINT, CPoint point) {
    if (!m_enabled || m_pressed) return 0;
    bool inside = PtInRect(point);
    ShowState(inside ? 1 : 0);
    return inside ? 1 : 0;
}

int CCheckButton::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !PtInRect(point)) return 0;
    m_pressed = 1;
    ShowState(2);
    return 1;
}

// Activates only when the press began on this control and the release is inside it. Base 1 is
// shown because the pointer is still over the button.
int CCheckButton::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    bool wasPressed = m_pressed;
    m_pressed = 0;
    if (wasPressed && PtInRect(point)) {
        Activate();
        m_stateIndex = -1;  // force the repaint of the new state
        ShowState(1);
        SendMessageW(VN_CLICKED, 0, 0);
        return 1;
    }
    ShowState(0);
    return 0;
}

// Fires on an accelerator matched by the base class, or on Space with no modifiers while focused.
// Unlike a click, it sends VN_CHECKKEY with the new check state in lParam.
int CCheckButton::OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) {
    if (!m_enabled || !m_visible) return 0;
    bool accelerator = MControlFont::OnControlKeyDown(key, repeat, modifiers);
    bool space = key == VK_SPACE && modifiers == 0 && m_focused;
    if (!accelerator && !space) return 0;
    Activate();
    m_stateIndex = -1;
    ShowState(0);
    SendMessageW(VN_CHECKKEY, 0, m_check);
    return 1;
}

CRadioButton::CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                           int enabled)
    : CCheckButton(parent, id, rect, title, visible, enabled) {}

// Skips the enabled test that SetCheck has, so ResetGroupCheck can uncheck a disabled button. That
// button keeps its disabled slice.
void CRadioButton::SetControlCheck(int check) {
    m_check = check ? 1 : 0;
    m_stateIndex = (m_check ? 4 : 0) + (m_enabled ? 0 : 3);
    UpdateControl(Look::Same);
}

// The group is cleared only when this button changes to checked. Unchecking leaves the other
// buttons alone.
int CRadioButton::SetCheck(int check) {
    if (!m_enabled) return m_check;
    bool changed = (check ? 1 : 0) != m_check;
    CCheckButton::SetCheck(check);
    if (changed && m_check) ResetGroupCheck();
    return m_check;
}

// A radio button never unchecks itself on a click. Clicking a checked one keeps it checked and
// still clears the rest of its group.
void CRadioButton::Activate() {
    m_check = 1;
    ResetGroupCheck();
}

// Siblings come from the painting manager when the parent is a dialog, and otherwise from the
// parent control. With neither, the list is empty and 0 is returned.
int CRadioButton::ResetGroupCheck() {
    std::vector<MControl*> siblings;
    if (m_parent && m_parent->IsClass(L"MDialog")) {
        if (!m_manager) return 0;
        siblings = m_manager->GetControls();
    } else if (MControl* parent = GetParentControl()) {
        siblings = parent->GetControls();
    }
    int changed = 0;
    for (MControl* c : siblings) {
        // Matches this object's class name, so only radio buttons are considered. The dynamic_cast
        // then guards the access to m_group.
        if (c == this || !c->IsClass(GetClassNameW())) continue;
        auto* radio = dynamic_cast<CRadioButton*>(c);
        if (!radio) continue;
        if (radio->m_group != m_group || !radio->m_check) continue;
        radio->SetControlCheck(0);
        ++changed;
    }
    return changed;
}

}  // namespace VornUI
