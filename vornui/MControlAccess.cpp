// MControlAccess.cpp — the accessible side of every control: names from the title or tooltip,
// the states every control has, the children worth presenting, and taking the focus.
#include "vornui/MControl.h"
#include "vornui/PaintManager.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/native/NativeWindow.h"

namespace VornUI {

using access::Role;

// Returns early when the name is unchanged, so assistive technologies get a NameChanged event only
// for a real change.
void MControl::SetAccessName(WideString name) {
    if (name == m_accessName) return;
    m_accessName = std::move(name);
    access::NameChanged(*this);
}

void MControl::SetAccessDescription(WideString text) {
    if (text == m_accessDescription) return;
    m_accessDescription = std::move(text);
    access::DescriptionChanged(*this);
}

Role MControl::AccessRole() const {
    return Role::Panel;
}

WideString MControl::AccessName() const {
    return m_accessName.empty() ? DefaultAccessName() : m_accessName;
}

WideString MControl::AccessDescription() const {
    if (!m_accessDescription.empty()) return m_accessDescription;
    // A tooltip that is not already the name tells more.
    return AccessName() == m_tooltip ? WideString() : m_tooltip;
}

// Showing needs this control and every parent visible and the window itself visible; focused holds
// only while the manager's focus control is this one.
access::StateSet MControl::AccessStates() const {
    access::StateSet states = 0;
    if (m_enabled) states |= access::kEnabled;
    if (m_visible) states |= access::kVisible;
    HWND window = GetWindow();
    if (IsShowing() && window && window->IsVisible()) states |= access::kShowing;
    if (m_tabStop) states |= access::kFocusable;
    if (m_manager && m_manager->GetFocusControl() == this) states |= access::kFocused;
    return states;
}

access::Accessible* MControl::AccessParent() const {
    return m_parent;
}

std::vector<access::Accessible*> MControl::AccessChildren() const {
    return PresentableAmong(m_children);
}

// Hidden controls and controls with an empty rectangle are never presentable; otherwise the role
// decides.
bool MControl::IsAccessPresentable() const {
    if (!m_visible || m_rect.IsRectEmpty()) return false;
    switch (AccessRole()) {
        case Role::Image:
        case Role::Label:
        case Role::Unknown:
            return !AccessName().empty();
        // AccessChildren applies this test to each child, so a panel holding only bare panels is
        // itself left out.
        case Role::Panel:
            // A bare panel is only a frame around what is in it.
            return !AccessName().empty() || !AccessChildren().empty();
        default:
            return true;
    }
}

// Children with ids 1 and 2 are skipped on every panel, because those ids are its scroll bars.
std::vector<access::Accessible*> MControl::PresentableAmong(
    const std::vector<MControl*>& controls) {
    std::vector<access::Accessible*> out;
    for (MControl* c : controls)
        if (!IsScrollBarId(c->GetControlID()) && c->IsAccessPresentable()) out.push_back(c);
    return out;
}

// On any failed condition it returns false and leaves the focus where it was.
bool MControl::AccessFocus() {
    if (!m_manager || !m_tabStop || !m_enabled || !IsShowing()) return false;
    m_manager->SetFocusControl(this);
    return true;
}

CRect MControl::FocusRingRect() const {
    return GetPaintRect();
}

// Does nothing unless this control holds the focus; then the ring moves first and the event names
// AccessFocusTarget, which may be a part rather than the control.
void MControl::FocusPartMoved() {
    if (!m_manager || m_manager->GetFocusControl() != this) return;
    m_manager->FocusRingMoved();
    access::FocusMoved(AccessFocusTarget());
}

}  // namespace VornUI
