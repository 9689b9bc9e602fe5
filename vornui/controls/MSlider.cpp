// MSlider.cpp — slider arithmetic, input and drawing.
#include "vornui/controls/MSlider.h"

#include <algorithm>

#include "vornui/ControlFactory.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessEvents.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(MSlider, kBothFactories,
                        new MSlider(parent, id, rect, title, visible, enabled))

MSlider::MSlider(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                 int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled) {
    m_textColor = 0xFF050505;
    m_hAlign = 1;
    m_tabStop = 1;
    // The thumb is laid out with the default 36×36 size before any image is set, so m_thumb is
    // valid from the start.
    LayoutThumb();
}

int MSlider::SetImage(const wchar_t* file, int frames) {
    if (!m_manager || !file) return 0;
    ImgResInfo* info = m_manager->AddImgResInfo(file, 1);
    if (!info) return 0;
    m_imageInfo = info;
    m_imagePath = file;
    // The track takes the width of one frame and the full image height; Render splits that height
    // into the filled and the empty halves.
    m_frameWidth = info->frameWidth;
    m_frameHeight = info->height;
    // `frames` is stored as passed; nothing here turns 0 into 1.
    m_frameCount = frames;
    if (m_visible) UpdateControl(Look::Changed);
    return 1;
}

int MSlider::SetThumbImage(const wchar_t* file) {
    if (!m_manager || !file) return 0;
    ImgResInfo* info = m_manager->AddImgResInfo(file, 4);
    if (!info) return 0;
    m_thumbImage = info;
    // The thumb takes one frame's width and the full image height, and LayoutThumb has to run
    // again because the free room along the track depends on that width.
    m_thumbSize = {info->frameWidth, info->height};
    LayoutThumb();
    if (m_visible) UpdateControl(Look::Changed);
    return 1;
}

int MSlider::ThumbOffset() const {
    // The room the thumb can travel: the control width minus one thumb.
    int free = m_rect.Width() - m_thumbSize.cx;
    int span = m_max - m_min;
    // No room, or a range that is empty or reversed, puts the thumb at the left end.
    if (free <= 0 || span <= 0) return 0;
    // Example: width 236 and thumb 36 give free = 200; with range 0…10 and position 5 the thumb
    // starts at 200 * 5 / 10 = 100.
    int d = free * (m_progress - m_min) / span;
    // A position outside m_min…m_max still keeps the thumb inside the control.
    return std::clamp(d, 0, free);
}

void MSlider::LayoutThumb() {
    int d = ThumbOffset();
    // The thumb is placed at the top of the control and is as tall as its image.
    m_thumb = CRect(d, 0, d + m_thumbSize.cx, m_thumbSize.cy);
}

void MSlider::SetControlRect(CRect rect) {
    MControlFont::SetControlRect(rect);
    LayoutThumb();
}

int MSlider::SetProgress(int value) {
    if (value > m_max) value = m_max;
    // Only values below 0 are refused, not values below m_min, so a program can set a position
    // under the minimum. A position set here sends no VN_THUMBMOVE; only the accessible value
    // change is reported.
    if (value < 0 || value == m_progress) return m_progress;
    ShowPosition(value);
    access::ValueChanged(*this);
    return m_progress;
}

void MSlider::ShowPosition(int position) {
    m_progress = position;
    LayoutThumb();
    SetUpdate(0);
    if (m_visible) UpdateControl(Look::Changed);
}

void MSlider::MoveTo(int position) {
    ShowPosition(position);
    // The new position travels as wParam.
    SendMessageW(VN_THUMBMOVE, UINT(position), 0);
    access::ValueChanged(*this);
}

int MSlider::MoveThumbPos(CPoint point) {
    int x = point.x - m_rect.left;
    int free = m_rect.Width() - m_thumbSize.cx;
    // A slider no wider than its thumb has no room to drag: the position stays.
    if (free <= 0) return m_progress;
    // The range is stretched by one so the last value is reached before the far end. Example: free
    // 200, range 0…10: x = 100 gives 100 * 11 / 200 = 5, and x = 200 gives 11, which the clamp
    // turns into 10. A point left of the control gives a negative value and becomes m_min.
    int position = m_min + x * (m_max - m_min + 1) / free;
    // std::max keeps the clamp bounds in order even when m_max is below m_min.
    position = std::clamp(position, m_min, std::max(m_min, m_max));
    if (position != m_progress) MoveTo(position);
    return m_progress;
}

void MSlider::SetState(int state) {
    if (state == m_state) return;
    m_state = state;
    if (m_visible) UpdateControl(Look::Changed);
}

int MSlider::OnControlMouseMove(UINT, CPoint point) {
    if (!m_enabled) return 0;
    // State 2 is pressed: every move drags the thumb, wherever the pointer is.
    if (m_state == 2) {
        MoveThumbPos(point);
        return 1;
    }
    CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    // Hover (state 1) is shown only over the thumb itself, not over the rest of the track.
    SetState(m_thumb.PtInRect(local) ? 1 : 0);
    return m_rect.PtInRect(point);
}

int MSlider::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.PtInRect(point)) return 0;
    CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    // A press on the thumb starts a drag right away.
    if (m_thumb.PtInRect(local)) {
        SetState(2);
        MoveThumbPos(point);
    } else {
        // A press on the track first moves the thumb there. MoveThumbPos updates m_thumb through
        // LayoutThumb, so the drag starts only if the moved thumb now lies under the pointer;
        // otherwise the state stays as it was.
        MoveThumbPos(point);
        if (m_thumb.PtInRect(local)) SetState(2);
    }
    return 1;
}

int MSlider::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    // A release anywhere, even outside the control, ends a drag and sends VN_CLICKED.
    SetState(m_thumb.PtInRect(local) ? 1 : 0);
    SendMessageW(VN_CLICKED, 0, 0);
    return 1;
}

int MSlider::OnControlKeyDown(UINT key, UINT, UINT modifiers) {
    // Keys act only while the slider has focus and is enabled, and only with no modifier held.
    if (!m_focused || !m_enabled || modifiers != 0) return 0;
    // A page step is a tenth of the range, never less than 1: range 0…100 gives 10, and range 0…5
    // gives 1.
    const int tenth = std::max(1, (m_max - m_min) / 10);
    int to = m_progress;
    switch (key) {
        case VK_LEFT:
        case VK_DOWN:
            to -= 1;
            break;
        case VK_RIGHT:
        case VK_UP:
            to += 1;
            break;
        case VK_PRIOR:
            to += tenth;
            break;
        case VK_NEXT:
            to -= tenth;
            break;
        case VK_HOME:
            to = m_min;
            break;
        case VK_END:
            to = m_max;
            break;
        default:
            return 0;
    }
    // Keys go through the same path as assistive technologies, so the target is clamped there.
    // VN_CLICKED follows even when nothing moved, as with Home pressed at the minimum.
    SetAccessValue(to);
    return 1;
}

bool MSlider::AccessValue(access::ValueRange& range) const {
    // Reported with a step of 1.0, the same single step the arrow keys take.
    range = {double(m_progress), double(m_min), double(m_max), 1.0};
    return true;
}

bool MSlider::SetAccessValue(double value) {
    if (!m_enabled) return false;
    // Adding 0.5 before truncation rounds non-negative values to the nearest whole number (4.5
    // gives 5, 4.4 gives 4); the result is then kept within the range.
    const int to = std::clamp(int(value + 0.5), m_min, std::max(m_min, m_max));
    if (to != m_progress) MoveTo(to);
    // Sent whether or not the position changed.
    SendMessageW(VN_CLICKED, 0, 0);
    return true;
}

void MSlider::SetControlEnabled(int enabled) {
    MControlFont::SetControlEnabled(enabled);
    // Any hover or press is dropped, so FollowsPointerWhileHeld stops reporting a drag after
    // enabling or disabling.
    m_state = 0;
    UpdateControl(Look::Changed);
}

void MSlider::Render(cairo_t* cr, int) {
    int w = m_rect.Width();
    if (m_imageInfo && m_imageInfo->image) {
        // The track runs through the thumb's middle from its first to its last place, and the
        // filled part ends under the thumb's centre: it never shows beyond the thumb.
        int iw = m_imageInfo->frameWidth, half = m_imageInfo->height / 2;
        cairo_surface_t* track = m_imageInfo->image;
        // With thumb 36 in a 236 px control the track runs from 18 to 218; std::max keeps the
        // rectangle empty rather than reversed when the control is narrower than the thumb.
        const int start = m_thumbSize.cx / 2, end = std::max(start, w - m_thumbSize.cx / 2);
        // The band, half the image height tall, is centred on the thumb's height.
        const int top = m_thumb.top + (m_thumb.Height() - half) / 2;
        MRender::DrawImage(cr, track, CRect(start, top, end, top + half),
                           CRect(0, half, iw, 2 * half));
        // The filled part is also limited by the image width iw, since the source rectangle cannot
        // reach past the image. Example: thumb at 100…136 has its centre at 118, so 118 - 18 = 100
        // px are filled.
        const int filled = std::min({m_thumb.CenterPoint().x - start, iw, end - start});
        if (filled > 0)
            MRender::DrawImage(cr, track, CRect(start, top, start + filled, top + half),
                               CRect(0, 0, filled, half));
    }
    if (m_thumbImage && m_thumbImage->image) {
        // A disabled slider always shows frame 3; otherwise its state (0, 1 or 2) picks the frame.
        int frame = m_enabled ? m_state : 3;
        int fw = m_thumbImage->frameWidth;
        MRender::DrawImage(cr, m_thumbImage->image, m_thumb,
                           CRect(frame * fw, 0, (frame + 1) * fw, m_thumbImage->height));
    }
    if (m_showText) {
        // The title is followed directly by the position, with no separator added.
        WideString text = m_title + std::to_wstring(m_progress);
        MRender::DrawTextW(cr, CRect(0, 0, w, m_rect.Height()), text, m_textColor, GetTextStyle(),
                           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

}  // namespace VornUI
