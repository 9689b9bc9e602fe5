// CColorButton.cpp — colour swatches and their groups.
#include "vornui/controls/CColorButton.h"

#include "vornui/ControlFactory.h"
#include "vornui/MRender.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/access/AccessWords.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(CColorButton, kBothFactories,
                        new CColorButton(parent, id, rect, visible, enabled))

CColorButton::CColorButton(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MPushControl(parent, id, rect, L"", visible, enabled) {}

// Setting the same colour does nothing. Because the accessible name falls back to the colour in
// words, a change also raises a name event.
void CColorButton::SetColor(DWORD colour) {
    if (colour == m_colour) return;
    m_colour = colour;
    if (m_visible) UpdateControl(Look::Changed);
    access::NameChanged(*this);
}

// The raw values are compared, so any difference counts as a change, including unchecking. Each
// change runs ResetGroupCheck before the repaint.
int CColorButton::SetCheck(int check) {
    if (!m_enabled) return m_check;
    int old = m_check;
    MarkChecked(check);
    if (check != old) {
        ResetGroupCheck();
        UpdateControl(Look::Same);
    }
    return m_check;
}

// Has no enabled test and does not touch the group. It always repaints, even when hidden.
void CColorButton::SetControlCheck(int check) {
    MarkChecked(check);
    UpdateControl(Look::Same);
}

// The event fires only when the checked-ness flips and the swatch is in a named group, matching
// AccessStates. A checked swatch takes the Pressed look.
void CColorButton::MarkChecked(int check) {
    if ((check != 0) != (m_check != 0) && !m_group.empty())
        access::StateChanged(*this, access::kChecked, check != 0);
    m_check = check;
    m_state = check ? Pressed : Normal;
}

// Looks only under the parent control, with no dialog case. Hidden or disabled swatches keep their
// check. It returns 1 even when nothing changed.
int CColorButton::ResetGroupCheck() {
    MControl* parent = GetParentControl();
    if (!parent) return 0;
    for (MControl* child : parent->GetControls()) {
        if (child == this || !child->IsClass(L"CColorButton") || !child->IsVisible() ||
            !child->IsEnabled())
            continue;
        // The static_cast relies on the IsClass test just above.
        auto* swatch = static_cast<CColorButton*>(child);
        if (swatch->m_group != m_group) continue;
        swatch->MarkChecked(0);
        if (swatch->IsVisible()) swatch->UpdateControl(Look::Same);
    }
    return 1;
}

// The bordered look draws a light 1-pixel ring, then a dark 2-pixel ring, then the colour inset 3
// pixels. It returns before the state outline, so that look ignores the slice.
void CColorButton::Render(cairo_t* cr, int slice) {
    CRect all(0, 0, m_rect.Width(), m_rect.Height());
    if (m_border) {
        MRender::FillSolidRect(cr, all, ArgbFromColorRef(0xEBEBEB));
        CRect inner = all;
        inner.DeflateRect(1, 1);
        MRender::FillSolidRect(cr, inner, ArgbFromColorRef(0x050505));
        inner.DeflateRect(2, 2);
        MRender::FillSolidRect(cr, inner, ArgbFromColorRef(m_colour));
        return;
    }
    // The whole image is stretched over the control instead of a single frame.
    if (m_imageInfo && m_imageInfo->image) {
        // The whole picture, whatever frame count it was given.
        cairo_surface_t* image = m_imageInfo->image;
        MRender::DrawImage(cr, image, all,
                           CRect(0, 0, cairo_image_surface_get_width(image),
                                 cairo_image_surface_get_height(image)));
    } else {
        // Without a picture, the colour is inset 2 pixels.
        CRect fill = all;
        fill.DeflateRect(2, 2);
        MRender::FillSolidRect(cr, fill, ArgbFromColorRef(m_colour));
    }
    // Hover, pressed and checked swatches (GetCurrentSlice maps checked to Pressed) get a light
    // 2-pixel outline, and disabled swatches a grey one.
    if (slice == Hover || slice == Pressed || slice == Disabled) {
        CRect outline = all;
        outline.DeflateRect(1, 1);
        MRender::DrawRectangle(cr, outline, slice == Disabled ? 0xFF808080 : 0xFFF5F5F5, 2.0);
    }
}

// The check, the group reset and VN_PRESSED happen on the press itself. No VN_CLICKED is sent
// here, unlike Choose.
int CColorButton::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.PtInRect(point)) return 0;
    if (HWND hwnd = GetWindow()) hwnd->SetCursor(native::SystemCursor::Hand);
    MarkChecked(1);
    ResetGroupCheck();
    SendMessageW(VN_PRESSED, 0, 0);
    UpdateControl(Look::Same);
    return 1;
}

// Uses the colour in words only when the base class finds no title or tooltip.
WideString CColorButton::DefaultAccessName() const {
    WideString shown = MControlFont::DefaultAccessName();
    return shown.empty() ? access::ColourName(m_colour) : shown;
}

access::StateSet CColorButton::AccessStates() const {
    access::StateSet states = MControlFont::AccessStates();
    if (!m_group.empty()) states |= access::kCheckable | (m_check ? access::kChecked : 0u);
    return states;
}

std::vector<access::Action> CColorButton::AccessActions() const {
    return {access::MakeAction(access::Verb::Click)};
}

bool CColorButton::DoAccessAction(int index) {
    if (index != 0 || !m_enabled || !IsShowing()) return false;
    Choose();
    return true;
}

// Only the focused, enabled swatch reacts, and only to Enter or Space pressed with no modifiers.
int CColorButton::OnControlKeyDown(UINT key, UINT, UINT modifiers) {
    if (!m_focused || !m_enabled || modifiers != 0 || (key != VK_RETURN && key != VK_SPACE))
        return 0;
    Choose();
    return 1;
}

// The group is settled and repainted before the parent hears VN_PRESSED and then VN_CLICKED.
void CColorButton::Choose() {
    MarkChecked(1);
    ResetGroupCheck();
    UpdateControl(Look::Same);
    SendMessageW(VN_PRESSED, 0, 0);
    SendMessageW(VN_CLICKED, 0, 0);
}

}  // namespace VornUI
