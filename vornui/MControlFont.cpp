// MControlFont.cpp — title, font and skin image of a control.
#include "vornui/MControlFont.h"

#include "vornui/Manager.h"
#include "vornui/PaintManager.h"
#include "vornui/access/AccessEvents.h"

namespace VornUI {

// A null title is stored as an empty string. The face and the size start from the Manager's
// defaults, so a control with no SetFont call uses the program-wide font.
MControlFont::MControlFont(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                           int enabled, int response)
    : MControl(parent, id, rect, visible, enabled, response),
      m_title(title ? title : L""),
      m_face(Manager::GetFontName()),
      m_fontSize(Manager::GetFontWidth()) {}

// This only stores the face and asks for no repaint. GetTextStyle builds its style from
// Manager::GetFontName, so the stored face is returned by GetTextFont but not drawn with.
void MControlFont::SetTextFont(WideString face) {
    m_face = std::move(face);
}

void MControlFont::SetTextColor(Color argb) {
    m_textColor = argb;
}

bool MControlFont::LoadFrames(const wchar_t* file, int frames) {
    if (!m_manager || !file) return false;
    // This needs the painting manager that m_manager points to. Without one, or with a null file,
    // nothing changes and the previous image stays.
    ImgResInfo* info = m_manager->AddImgResInfo(file, frames);
    if (!info) return false;
    m_imageInfo = info;
    m_imagePath = file;
    // The frames sit side by side in one strip, so each frame is as tall as the whole image.
    m_frameWidth = info->frameWidth;
    m_frameHeight = info->height;
    // The count comes from the resource record, not from the `frames` argument.
    m_frameCount = info->frames;
    return true;
}

int MControlFont::SetImage(const wchar_t* file, int frames) {
    if (!LoadFrames(file, frames)) return 0;
    // Only a visible control asks for a repaint here.
    if (m_visible) UpdateControl(Look::Changed);
    return 1;
}

void MControlFont::SetControlTitle(const wchar_t* title) {
    WideString now = title ? title : L"";
    // A null title equals an empty one. An unchanged title returns early, so no name-change event
    // goes to assistive technologies.
    if (now == m_title) return;
    m_title = std::move(now);
    access::NameChanged(*this);
}

void MControlFont::SetTitle(const wchar_t* title) {
    // This repaints a visible control even when SetControlTitle found the title unchanged.
    SetControlTitle(title);
    if (m_visible) UpdateControl(Look::Changed);
}

void MControlFont::SetAlignment(UINT h) {
    if (h == m_hAlign) return;
    m_hAlign = h;
    if (m_visible) UpdateControl(Look::Changed);
}

void MControlFont::SetVAlignment(UINT v) {
    if (v == m_vAlign) return;
    m_vAlign = v;
    if (m_visible) UpdateControl(Look::Changed);
}

void MControlFont::SetAlignment(UINT h, UINT v) {
    if (h == m_hAlign && v == m_vAlign) return;
    m_hAlign = h;
    m_vAlign = v;
    if (m_visible) UpdateControl(Look::Changed);
}

// A null face keeps the current face. Size and style are always replaced, and no repaint follows.
void MControlFont::SetFont(const wchar_t* face, int size, int style) {
    if (face) m_face = face;
    m_fontSize = size;
    m_fontStyle = style;
}

TextStyle MControlFont::GetTextStyle() const {
    return TextStyle{Manager::GetFontName(), m_fontSize, m_fontStyle};
}

void MControlFont::DrawFrame(cairo_t* cr, int frame, int x, int y) const {
    if (!m_imageInfo || !m_imageInfo->image) return;
    // The lower bound stays 0 even when the count is 0, so std::clamp always gets lo <= hi.
    // Example: with 4 frames, frame 7 becomes 3 and frame -1 becomes 0.
    frame = std::clamp(frame, 0, std::max(0, m_frameCount - 1));
    // Frame 3 of 20-pixel frames reads source columns 60 to 80.
    MRender::DrawImage(cr, m_imageInfo->image, CRect(x, y, x + m_frameWidth, y + m_frameHeight),
                       CRect(frame * m_frameWidth, 0, (frame + 1) * m_frameWidth, m_frameHeight));
}

void MControlFont::DrawFrameGrid(cairo_t* cr, int frame, const CRect& dst, int corner) const {
    if (!m_imageInfo || !m_imageInfo->image) return;
    frame = std::clamp(frame, 0, std::max(0, m_frameCount - 1));
    // The corner goes to DrawImageFrameMID, which limits it to half of the frame and of `dst`.
    MRender::DrawImageFrame(cr, m_imageInfo->image, dst, frame * m_frameWidth, 0, m_frameWidth,
                            m_frameHeight, corner);
}

}  // namespace VornUI
