// UpgradeButton.cpp — the push button with the new-version badge.
#include "widgets/UpgradeButton.h"

#include "vornui/ControlFactory.h"
#include "vornui/MRender.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(UpgradeButton, kPanelFactory,
                        new UpgradeButton(parent, id, rect, title, visible, enabled))

namespace {
constexpr int kBadge = 16;
constexpr Color kBadgeRed = 0xFFFF0000;
}  // namespace

UpgradeButton::UpgradeButton(MObject* parent, UINT id, CRect rect, const wchar_t* title,
                             int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
    // m_corner is passed to DrawFrameGrid as the corner size when the frame image has to be fitted
    // to a button of another size.
    m_corner = 8;
}

void UpgradeButton::SetUpgradeStatus(int status) {
    // Only a change repaints; a hidden button just keeps the value, which Render reads the next
    // time it paints.
    if (status == m_upgrade) return;
    m_upgrade = status;
    if (m_visible) UpdateControl(Look::Changed);
}

void UpgradeButton::RenderFace(cairo_t* cr, int slice) {
    // A frame image of exactly the button's size is drawn as is at the origin; any other size goes
    // through DrawFrameGrid over the whole button rect.
    if (m_frameWidth == m_rect.Width() && m_frameHeight == m_rect.Height())
        DrawFrame(cr, slice, 0, 0);
    else
        DrawFrameGrid(cr, slice, CRect(0, 0, m_rect.Width(), m_rect.Height()), m_corner);
}

void UpgradeButton::Render(cairo_t* cr, int slice) {
    MButton::Render(cr, slice);
    if (!m_upgrade) return;
    int w = m_rect.Width();
    // The red disc only on the normal look; the digit on every look.
    if (slice == Normal) {
        cairo_save(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        MRender::SetSourceArgb(cr, kBadgeRed);
        // A disc 16 pixels across touches the top and right edges: for a width of 100 its centre
        // is (92,8), radius 8.
        cairo_arc(cr, w - kBadge / 2.0, kBadge / 2.0, kBadge / 2.0, 0, 2 * 3.14159265358979);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    TextStyle style{L"", 8, m_fontStyle};
    // The text box is the disc's square shifted one pixel right and down (for w 100:
    // (85,1,101,17)). It shows "1" for any non-zero status.
    MRender::DrawTextW(cr, CRect(w - 15, 1, w - 15 + kBadge, 1 + kBadge), L"1", m_textColor, style,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace VornUI
