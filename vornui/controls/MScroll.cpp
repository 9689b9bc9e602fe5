// MScroll.cpp — panel scroll bars.
#include "vornui/controls/MScroll.h"

#include <algorithm>

#include "vornui/MRender.h"

namespace VornUI {

MScroll::MScroll(MObject* parent, UINT id, CRect rect, int visible, bool vertical)
    : MControlFont(parent, id, rect, L"", visible, 1, 1), m_vertical(vertical) {
    m_frameCount = 1;
}

void MScroll::SetScrollRange(int maximum) {
    // A maximum of 0 or less becomes 1, so the divisions by m_max in ThumbRect and PositionAt
    // never divide by zero, and the position is pulled back into 0…m_max.
    m_max = std::max(1, maximum);
    m_pos = std::min(m_pos, m_max);
    if (m_visible) UpdateControl(Look::Changed);
}

int MScroll::SetScrollPos(int pos) {
    pos = std::clamp(pos, 0, m_max);
    if (pos == m_pos) return 0;
    m_pos = pos;
    if (m_visible) UpdateControl(Look::Changed);
    return 1;
}

void MScroll::SetThumbPercent(int percent) {
    // Below 5 percent the thumb would almost vanish, so the share is kept within 5…100.
    m_thumbPercent = std::clamp(percent, 5, 100);
    if (m_visible) UpdateControl(Look::Changed);
}

CRect MScroll::ThumbRect() const {
    int length = m_vertical ? m_rect.Height() : m_rect.Width();
    // The thumb is never shorter than 16 px. Example: a track of 200 px at 30 percent gives a 60
    // px thumb, and at position 50 of 100 the thumb starts at (200 - 60) * 50 / 100 = 70.
    int thumb = std::max(16, length * m_thumbPercent / 100);
    int at = (length - thumb) * m_pos / m_max;
    return m_vertical ? CRect(0, at, m_rect.Width(), at + thumb)
                      : CRect(at, 0, at + thumb, m_rect.Height());
}

int MScroll::PositionAt(CPoint point) const {
    int length = m_vertical ? m_rect.Height() : m_rect.Width();
    int thumb = std::max(16, length * m_thumbPercent / 100);
    int offset = m_vertical ? point.y - m_rect.top : point.x - m_rect.left;
    // When the thumb fills the whole track there is no travel left, and this also keeps the
    // division below away from zero.
    if (length <= thumb) return 0;
    // Half the thumb is subtracted so the thumb centres on the pointer. Example: track 200, thumb
    // 60, pointer 100 px in, maximum 100: (100 - 30) * 100 / 140 = 50.
    return std::clamp((offset - thumb / 2) * m_max / (length - thumb), 0, m_max);
}

void MScroll::Render(cairo_t* cr, int) {
    CRect r(0, 0, m_rect.Width(), m_rect.Height());
    int radius = (m_vertical ? r.Width() : r.Height()) / 2;
    MRender::DrawRoundRectangle(cr, r, radius, 0x40FFFFFF, true);
    MRender::DrawRoundRectangle(cr, ThumbRect(), radius,
                               m_hot || m_dragging ? 0xFFFDA810 : 0xC0508AB0, true);
}

int MScroll::OnControlLButtonDown(UINT, CPoint point) {
    if (!PtInRect(point)) return 0;
    m_dragging = true;
    // A press anywhere on the track jumps there; the message goes out only when the position
    // really changed.
    if (SetScrollPos(PositionAt(point))) SendMessageW(0, 0, 0);
    return 1;
}

int MScroll::OnControlLButtonUp(UINT, CPoint) {
    m_dragging = false;
    UpdateControl(Look::Changed);
    return 1;
}

int MScroll::OnControlMouseMove(UINT, CPoint point) {
    bool hot = PtInRect(point);
    if (hot != m_hot) {
        m_hot = hot;
        UpdateControl(Look::Changed);
    }
    // While the button is held the position keeps following the pointer, even after it has left
    // the bar.
    if (m_dragging && SetScrollPos(PositionAt(point))) SendMessageW(0, 0, 0);
    return hot ? 1 : 0;
}

}  // namespace VornUI
