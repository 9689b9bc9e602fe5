// MText.cpp — labels.
#include "vornui/controls/MText.h"

#include "vornui/ControlFactory.h"
#include "vornui/PaintManager.h"

namespace VornUI {

// The factory builds the label from the parent, identifier, rectangle, title and visibility it is
// given.
VORNUI_REGISTER_CONTROL(MText, kBothFactories, new MText(parent, id, rect, title, visible))

MText::MText(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible)
    : MControlFont(parent, id, rect, title, visible, 0, 1) {
    // A single frame means the whole image is one picture; the SetImage override likewise turns a
    // frame count of 0 into 1.
    m_frameCount = 1;
}

// Each setter stores its value and repaints only while the label is visible.
void MText::EnableMultiLine(int on) {
    m_multiLine = on;
    if (m_visible) UpdateControl(Look::Changed);
}
void MText::EnableShadow(int on) {
    m_shadow = on;
    if (m_visible) UpdateControl(Look::Changed);
}
void MText::EnableVCenter(int on) {
    m_vCenter = on;
    if (m_visible) UpdateControl(Look::Changed);
}
void MText::SetShadowColor(Color colour) {
    m_shadowColour = colour;
    if (m_visible) UpdateControl(Look::Changed);
}

void MText::EnableTextBack(int on, Color colour) {
    m_back = on;
    m_backColour = colour;
    if (m_visible) UpdateControl(Look::Changed);
}

// Keeps the current mark colour and restarts the search at the beginning of the title.
void MText::SetMarkText(const wchar_t* pattern) {
    SetMarkText(pattern, m_markColour, 0);
}

void MText::SetMarkText(const wchar_t* pattern, Color colour, int start) {
    // A null pattern empties the mark, so Render falls back to drawing the plain title.
    m_mark = pattern ? pattern : L"";
    m_markColour = colour;
    m_markStart = start;
    if (m_visible) UpdateControl(Look::Changed);
}

void MText::SetMarkText(const wchar_t* title, const wchar_t* pattern, Color colour, int start) {
    SetControlTitle(title);
    SetMarkText(pattern, colour, start);
}

void MText::SetTitleMarkText(const wchar_t* title, const wchar_t* pattern, int start) {
    SetControlTitle(title);
    SetMarkText(pattern, m_markColour, start);
}

// Multi-line text wraps at word breaks and ignores m_vAlign, centring vertically only when
// m_vCenter is set; single-line text takes m_vAlign.
UINT MText::Format() const {
    UINT format = m_hAlign;
    if (m_multiLine) {
        format |= DT_WORDBREAK;
        if (m_vCenter) format |= DT_VCENTER;
    } else {
        format |= DT_SINGLELINE | m_vAlign;
    }
    return format;
}

// Measured with the same format Render uses, so the height matches what is drawn at this width.
int MText::GetVirtualHeight() {
    return MRender::GetTextBounds(m_title, GetTextStyle(), Format(), m_rect.Width()).cy;
}

void MText::Render(cairo_t* cr, int) {
    CRect r(0, 0, m_rect.Width(), m_rect.Height());
    if (m_back) MRender::FillSolidRect(cr, r, m_backColour);
    if (m_imageInfo) {
        // The image sits at the left, centred vertically: with a height of 30 and a frame 16 high
        // it is drawn at y 7, and the text starts 5 pixels past its right edge.
        DrawFrame(cr, 0, 0, (r.Height() - m_frameHeight) / 2);
        r.left += m_frameWidth + 5;
    }
    TextStyle style = GetTextStyle();
    UINT format = Format();
    // An empty mark or a negative start skips the search, so the title draws in one colour.
    size_t at = m_mark.empty() || m_markStart < 0 ? WideString::npos
                                                  : m_title.find(m_mark, size_t(m_markStart));
    if (at == WideString::npos) {
        if (m_shadow) {
            CRect s = r;
            s.OffsetRect(1, 1);
            MRender::DrawTextW(cr, s, m_title, m_shadowColour, style, format);
        }
        MRender::DrawTextW(cr, r, m_title, m_textColor, style, format);
        return;
    }
    // Three pieces side by side: before, the mark, after.
    const WideString pieces[3] = {m_title.substr(0, at), m_mark,
                                  m_title.substr(at + m_mark.size())};
    const Color colours[3] = {m_textColor, m_markColour, m_textColor};
    int x = r.left;
    for (int i = 0; i < 3; ++i) {
        // Empty pieces are skipped, so a mark at the very start of the title has no gap before it.
        if (pieces[i].empty()) continue;
        CSize size = MRender::GetTextBounds(pieces[i], style, DT_SINGLELINE);
        CRect piece(x, r.top, r.right, r.bottom);
        if (m_shadow) {
            CRect s = piece;
            s.OffsetRect(1, 1);
            MRender::DrawTextW(cr, s, pieces[i], m_shadowColour, style, DT_SINGLELINE | m_vAlign);
        }
        MRender::DrawTextW(cr, piece, pieces[i], colours[i], style, DT_SINGLELINE | m_vAlign);
        // The next piece starts 2 pixels past this one's measured width; each piece's box runs to
        // the right edge, which clips any overflow.
        x += size.cx + 2;
    }
}

}  // namespace VornUI
