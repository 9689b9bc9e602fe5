// MPicture.cpp — pictures.
#include "vornui/controls/MPicture.h"

#include "vornui/ControlFactory.h"
#include "vornui/PaintManager.h"

namespace VornUI {

// Registers the picture with both factories; it has no title.
VORNUI_REGISTER_CONTROL(MPicture, kBothFactories, new MPicture(parent, id, rect, visible, enabled))

MPicture::MPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
    m_frameCount = 1;
    // A single frame, centred horizontally by default.
    m_hAlign = 1;
}

int MPicture::SetShowMode(int mode, int corner) {
    // Returns 0 when neither the mode nor the corner changes, else 1 after a repaint.
    if (mode == m_mode && corner == m_corner) return 0;
    m_mode = mode;
    m_corner = corner;
    if (m_visible) UpdateControl(Look::Changed);
    return 1;
}

void MPicture::SetShowModeMID(int left, int top, int right, int bottom) {
    m_margins = CRect(left, top, right, bottom);
    // Setting the margins also switches the mode to ShowFrameMID.
    m_mode = ShowFrameMID;
    if (m_visible) UpdateControl(Look::Changed);
}

void MPicture::SetCustomRect(CRect rect) {
    m_custom = rect;
    if (m_visible) UpdateControl(Look::Changed);
}

void MPicture::SetFrame(int frame) {
    if (frame == m_frame) return;
    m_frame = frame;
    if (m_visible) UpdateControl(Look::Changed);
}

void MPicture::Render(cairo_t* cr, int) {
    // Nothing is drawn until an image is assigned.
    if (!m_imageInfo) return;
    CRect r(0, 0, m_rect.Width(), m_rect.Height());
    int fw = m_frameWidth, fh = m_frameHeight;
    // The frame index picks a column of the horizontal strip: frame 2 with width 20 reads x 40 to
    // 60.
    CRect src(m_frame * fw, 0, (m_frame + 1) * fw, fh);
    switch (m_mode) {
        case ShowTile:
            // Tiles start at the top-left and step by the frame size, so the last row and column
            // can reach past the control.
            for (int y = 0; y < r.bottom; y += fh)
                for (int x = 0; x < r.right; x += fw)
                    MRender::DrawImage(cr, m_imageInfo->image, CRect(x, y, x + fw, y + fh), src);
            break;
        case ShowStretch:
            MRender::DrawImage(cr, m_imageInfo->image, r, src);
            break;
        case ShowFrame:
            MRender::DrawImageFrame(cr, m_imageInfo->image, r, src.left, 0, fw, fh, m_corner);
            break;
        case ShowFrameMID:
            MRender::DrawImageFrameMID(cr, m_imageInfo->image, r, src.left, 0, fw, fh,
                                       m_margins.left, m_margins.top, m_margins.right,
                                       m_margins.bottom);
            break;
        case ShowCustom: {
            CRect c = m_custom;
            // The custom rectangle uses the same coordinates as m_rect and is made
            // control-relative here.
            c.OffsetRect(-m_rect.left, -m_rect.top);
            MRender::DrawImage(cr, m_imageInfo->image, c, src);
            break;
        }
        default: {
            // Alignments collapse to 0, 1 or 2 horizontally and 0, 4 or 8 vertically; any other
            // value centres: m_vAlign 3 becomes 4.
            UINT h = m_hAlign == 0 ? 0 : m_hAlign == 2 ? 2 : 1;
            UINT v = m_vAlign == 0 ? 0 : m_vAlign == 8 ? 8 : 4;
            CPoint at = MRender::GetOriginPoint(r, CSize{fw, fh}, h, v);
            MRender::DrawImage(cr, m_imageInfo->image, CRect(at.x, at.y, at.x + fw, at.y + fh),
                               src);
            break;
        }
    }
}

}  // namespace VornUI
