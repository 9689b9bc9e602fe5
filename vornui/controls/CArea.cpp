// CArea.cpp — filled and translucent rectangles.
#include "vornui/controls/CArea.h"

#include <algorithm>

#include "vornui/ControlFactory.h"
#include "vornui/MRender.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(CArea, kBothFactories, new CArea(parent, id, rect, visible, enabled))

CArea::CArea(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControl(parent, id, rect, visible, enabled, 1) {}

// Only stores the values. A start and end of 0 and 0 is the case that Render draws as an opaque
// fill. Any other pair selects the per-line alpha ramp.
void CArea::SetTransparent(int startPercent, int endPercent, DWORD colour) {
    m_start = startPercent;
    m_end = endPercent;
    m_colour = colour;
    if (m_visible) UpdateControl(Look::Changed);
}

void CArea::SetFrame(int on, Color frame, int) {
    m_frame = on;
    m_frameColour = frame;
    if (m_visible) UpdateControl(Look::Changed);
}

void CArea::SetDirection(int vertical) {
    m_direction = vertical ? 1 : 0;
    if (m_visible) UpdateControl(Look::Changed);
}

int CArea::LineAlpha(int a, int b, int i, int lines) {
    int hi = 255 - std::min(a, b) * 255 / 100;
    int lo = (100 - std::max(a, b)) * 255 / 100;
    int step = lines > 0 ? (hi - lo) / lines : 0;
    int alpha = a < b ? hi - i * step : lo + i * step;
    return std::clamp(alpha, 0, 255);
}

void CArea::Render(cairo_t* cr, int) {
    CRect r(0, 0, m_rect.Width(), m_rect.Height());
    // For the opaque path, the frame is the whole rectangle in the frame colour. The fill then
    // covers all of it except a 1-pixel border.
    if (m_start == 0 && m_end == 0) {
        if (m_frame) {
            MRender::FillSolidRect(cr, r, m_frameColour);
            r.DeflateRect(1, 1);
        }
        MRender::FillSolidRect(cr, r, ArgbFromColorRef(m_colour));
        return;
    }
    // Draws one 1-pixel row or column per line, each with its own alpha from LineAlpha. The frame
    // is not drawn on this path.
    int lines = m_direction ? r.Height() : r.Width();
    for (int i = 0; i < lines; ++i) {
        CRect line = m_direction ? CRect(0, i, r.right, i + 1) : CRect(i, 0, i + 1, r.bottom);
        MRender::FillSolidRect(
            cr, line, ArgbFromColorRef(m_colour, BYTE(LineAlpha(m_start, m_end, i, lines))));
    }
}

}  // namespace VornUI
