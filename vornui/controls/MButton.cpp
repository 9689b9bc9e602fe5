// MButton.cpp — push buttons.
#include "vornui/controls/MButton.h"

#include "vornui/ControlFactory.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessWords.h"

namespace VornUI {

// Registers MButton and CImageButton with the control factory and implements their drawing and
// input. Render draws the face through the virtual RenderFace, then the icon frame for the current
// slice, then the title, so CImageButton changes only how the frame is drawn. A mouse press,
// focused Enter or Space, and the accessibility action all send VN_PRESSED; the keyboard and
// accessibility paths go through Click, which also sends VN_CLICKED.
VORNUI_REGISTER_CONTROL(MButton, kBothFactories,
                        new MButton(parent, id, rect, title, visible, enabled))
VORNUI_REGISTER_CONTROL(CImageButton, kBothFactories,
                        new CImageButton(parent, id, rect, title, visible, enabled))

MButton::MButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                 int enabled)
    : MPushControl(parent, id, rect, title, visible, enabled) {
    m_hAlign = 1;
}

// Returns 0 without a manager, without a file, or when the image cannot be loaded. The frame count
// kept is the loaded resource's, not the `frames` argument.
int MButton::SetIconImage(const wchar_t* file, int frames) {
    if (!m_manager || !file) return 0;
    ImgResInfo* icon = m_manager->AddImgResInfo(file, frames);
    if (!icon) return 0;
    m_icon = icon;
    m_iconFrames = icon->frames;
    if (m_visible) UpdateControl(Look::Changed);
    return 1;
}

void MButton::SetFrameSize(int corner) {
    m_corner = corner;
    if (m_visible) UpdateControl(Look::Changed);
}

void MButton::SetTextRect(CRect rect) {
    m_textRect = rect;
    if (m_visible) UpdateControl(Look::Changed);
}

void MButton::RenderFace(cairo_t* cr, int slice) {
    DrawFrameGrid(cr, slice, CRect(0, 0, m_rect.Width(), m_rect.Height()), m_corner);
}

void MButton::Render(cairo_t* cr, int slice) {
    CRect face(0, 0, m_rect.Width(), m_rect.Height());
    RenderFace(cr, slice);
    if (m_icon && m_icon->image) {
        // An icon with fewer frames than the button has slices reuses its last frame. For example,
        // a 2-frame icon on the pressed slice 2 draws frame 1.
        int frame = std::min(slice, m_iconFrames - 1);
        int x = (face.Width() - m_icon->frameWidth) / 2 + 2,
            y = (face.Height() - m_icon->height) / 2 - 4;
        MRender::DrawImage(
            cr, m_icon->image, CRect(x, y, x + m_icon->frameWidth, y + m_icon->height),
            CRect(frame * m_icon->frameWidth, 0, (frame + 1) * m_icon->frameWidth, m_icon->height));
    }
    if (m_title.empty()) return;
    // An empty text rectangle means the title is centred on the whole face.
    CRect text = m_textRect.IsRectEmpty() ? face : m_textRect;
    // The pressed slice shifts the title one pixel right and down.
    if (slice == Pressed) text.OffsetRect(1, 1);
    Color colour = slice == Disabled ? 0xFF808080 : m_textColor;
    MRender::DrawTextW(cr, text, m_title, colour, GetTextStyle(),
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Only an enabled button takes a press, and only one inside its rectangle; a press outside returns
// 0 so the event goes on to other controls.
int MButton::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !PtInRect(point)) return 0;
    SetState(Pressed);
    if (HWND hwnd = GetWindow()) hwnd->SetCursor(native::SystemCursor::Hand);
    SendMessageW(VN_PRESSED, 0, 0);
    return 1;
}

int MButton::OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) {
    // The base class gets the key first; only a focused button with unmodified Enter or Space
    // clicks.
    if (MControlFont::OnControlKeyDown(key, repeat, modifiers)) return 1;
    if (!m_focused || modifiers != 0 || (key != VK_RETURN && key != VK_SPACE)) return 0;
    Click();
    return 1;
}

void MButton::Click() {
    // Both notifications go out in order even though no press state was set, so keyboard and
    // accessibility clicks look like a full press and release to the parent.
    if (!m_enabled) return;
    SendMessageW(VN_PRESSED, 0, 0);
    SendMessageW(VN_CLICKED, 0, 0);
}

std::vector<access::Action> MButton::AccessActions() const {
    return {access::MakeAction(access::Verb::Click)};
}

bool MButton::DoAccessAction(int index) {
    // The only action offered is index 0.
    if (index != 0 || !m_enabled) return false;
    Click();
    return true;
}

CImageButton::CImageButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                           int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

void CImageButton::RenderFace(cairo_t* cr, int slice) {
    // The frame is drawn at its own size with no nine-grid stretching; MButton::Render still adds
    // the icon and the title over it.
    DrawFrame(cr, slice, 0, 0);
}

}  // namespace VornUI
