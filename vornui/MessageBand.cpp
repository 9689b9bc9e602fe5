// MessageBand.cpp — the fading message and progress band.
#include "vornui/MessageBand.h"

#include <algorithm>

#include "vornui/MRender.h"
#include "vornui/Manager.h"
#include "vornui/PaintManager.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"

namespace VornUI {

// Drives the band through window timers. ShowMessage places it at full alpha and starts a 3-second
// hold; when that expires a 50 ms fade lowers the alpha by 10 per tick until the band hides.
// ShowProgress instead starts a 30 ms timer that moves the bar 2 points per tick towards the
// target, and reaching 100 starts the same hold. Each change invalidates the band's rect so that
// Draw, which reads the same fields, repaints it.
bool MessageBand::Place(WideString text, CRect rect) {
    HWND hwnd = m_window.GetPaintWnd();
    if (!native::IsWindow(hwnd)) return false;
    CSize size = hwnd->ClientSize();
    if (rect.IsRectEmpty())
        rect = CRect(size.cx / 2 - 100, size.cy - 62, size.cx / 2 + 100, size.cy - 2);
    m_text = std::move(text);
    m_rect = rect;
    m_alpha = 255;
    m_shown = 1;
    // Stops a fade in progress, so a new text comes back at full strength.
    hwnd->KillTimer(kMessageFadeTimer);
    return true;
}

void MessageBand::ShowMessage(WideString text, CRect rect) {
    if (!Place(std::move(text), rect)) return;
    m_progress = 0;
    m_window.GetPaintWnd()->SetTimer(kMessageHoldTimer, 3000);
    m_window.InvalidateRect(m_rect);
}

void MessageBand::ShowProgress(int percent, WideString text, CRect rect) {
    if (!Place(std::move(text), rect)) return;
    // Out-of-range values are clamped: 150 becomes 100 and -5 becomes 0.
    m_target = std::clamp(percent, 0, 100);
    HWND hwnd = m_window.GetPaintWnd();
    // The progress bar suspends the hold countdown until it reaches 100.
    hwnd->KillTimer(kMessageHoldTimer);
    hwnd->SetTimer(kProgressTimer, 30);
    m_window.InvalidateRect(m_rect);
}

bool MessageBand::OnTimer(UINT id) {
    HWND hwnd = m_window.GetPaintWnd();
    switch (id) {
        case kMessageHoldTimer:
            hwnd->KillTimer(kMessageHoldTimer);
            hwnd->SetTimer(kMessageFadeTimer, 50);
            return true;
        case kMessageFadeTimer:
            // From 255 the alpha goes 245, 235 and so on down to 25; the next tick would give 15,
            // below 20, so the band hides after about 24 ticks.
            if (m_alpha - 10 < 20) {
                m_alpha = 0;
                m_shown = 0;
                m_progress = 0;
                hwnd->KillTimer(kMessageFadeTimer);
            } else {
                m_alpha -= 10;
            }
            m_window.InvalidateRect(m_rect);
            return true;
        case kProgressTimer:
            // Moves towards the target but never past it: going from 0 to 50 takes 25 ticks.
            m_progress = std::min(m_target, m_progress + 2);
            if (m_progress >= m_target) hwnd->KillTimer(kProgressTimer);
            // Below 100 the bar stays shown at its target; only a full bar starts the hold and the
            // later fade.
            if (m_progress >= 100) hwnd->SetTimer(kMessageHoldTimer, 3000);
            m_window.InvalidateRect(m_rect);
            return true;
        default:
            return false;
    }
}

void MessageBand::Draw(cairo_t* cr) const {
    // Alpha at 10 or below is not drawn at all.
    if (!m_shown || m_alpha <= 10 || m_text.empty()) return;
    BYTE a = BYTE(m_alpha);
    CRect r = m_rect;
    MRender::FillSolidRect(cr, r, ArgbFromColorRef(0xE6E6E6, a));
    CRect inner = r;
    inner.DeflateRect(1, 1);
    MRender::FillSolidRect(cr, inner, ArgbFromColorRef(0xFEFEFE, a));
    TextStyle style{Manager::GetFontName(), 12, FontStyleRegular};
    // The alpha goes in the top byte, so the text fades with the box.
    Color text = (Color(a) << 24) | 0x050505;
    if (m_target > 0 || m_progress > 0) {
        MRender::DrawTextW(cr, CRect(r.left, r.top, r.right, r.top + 30), m_text, text, style,
                           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        MRender::FillSolidRect(cr, CRect(r.left + 10, r.bottom - 15, r.right - 10, r.bottom - 14),
                               (Color(a) << 24) | 0xC0C0C0);
        // The track is 20 pixels narrower than the band: a 200-pixel band at 50% fills 90 pixels.
        int length = m_progress * (r.Width() - 20) / 100;
        MRender::FillSolidRect(
            cr, CRect(r.left + 10, r.bottom - 16, r.left + 10 + length, r.bottom - 13),
            (Color(a) << 24) | 0xFFE100);
    } else {
        // The text box is 190×50, inset 5 pixels from the band's left and top, which matches the
        // default 200×60 band.
        MRender::DrawTextW(cr, CRect(r.left + 5, r.top + 5, r.left + 195, r.top + 55), m_text, text,
                           style, DT_WORDBREAK);
    }
}

}  // namespace VornUI
