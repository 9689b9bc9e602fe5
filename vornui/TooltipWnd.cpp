// TooltipWnd.cpp — drawing of the tooltip popup.
#include "vornui/TooltipWnd.h"

#include <algorithm>

#include "vornui/MRender.h"
#include "vornui/Manager.h"

namespace VornUI {
namespace {
constexpr int kMaxWidth = 256;
constexpr int kPadX = 8;
constexpr int kPadY = 5;
}  // namespace

TooltipWnd::~TooltipWnd() {
    // The window goes before the canvas it draws from.
    DestroyWindow();
    if (m_canvas) cairo_surface_destroy(m_canvas);
}

void TooltipWnd::ShowAt(HWND owner, const WideString& text, CPoint at) {
    m_text = text;
    TextStyle style{Manager::GetFontName(), 12, FontStyleRegular};
    // The text is measured against the width left inside the padding, 256 - 2*8 = 240 pixels, so
    // it wraps there.
    CSize size = MRender::GetTextBounds(text, style, DT_WORDBREAK, kMaxWidth - 2 * kPadX);
    // Padding is added back: text measuring 100 by 15 gives a 116 by 25 window; the width never
    // exceeds 256.
    int w = std::min(kMaxWidth, size.cx + 2 * kPadX), h = size.cy + 2 * kPadY;
    if (!GetSafeHwnd()) {
        Create(owner, L"", WS_POPUP,
               WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_VORN_TOOLTIP | WS_EX_NOACTIVATE,
               CRect(at.x, at.y, at.x + w, at.y + h));
    } else {
        MoveWindow(at.x, at.y, w, h);
    }
    // Creation can fail; then nothing is shown or drawn.
    if (!GetSafeHwnd()) return;
    ShowWindow(SW_SHOWNOACTIVATE);
    // Drawn at once rather than waiting for a paint message.
    Paint();
}

void TooltipWnd::Hide() {
    if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}

LRESULT TooltipWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Paint messages are answered by redrawing the whole canvas, not passed to MWindow.
    if (msg == WM_PAINT) {
        Paint();
        return 0;
    }
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

void TooltipWnd::Paint() {
    HWND hwnd = GetSafeHwnd();
    if (!hwnd) return;
    // The whole client area is redrawn, so the pending dirty areas are taken and not used.
    hwnd->TakeDirty();
    CSize size = hwnd->ClientSize();
    MRender::FitScaledImage(m_canvas, size.cx, size.cy);
    cairo_t* cr = cairo_create(m_canvas);
    CRect all(0, 0, size.cx, size.cy);
    MRender::FillSolidRect(cr, all, 0xFF2A2420);
    MRender::DrawRectangle(cr, all, 0xFFFDA810);
    TextStyle style{Manager::GetFontName(), 12, FontStyleRegular};
    CRect text = all;
    text.DeflateRect(kPadX, kPadY);
    MRender::DrawTextW(cr, text, m_text, 0xFFF0F0F0, style, DT_WORDBREAK);
    cairo_destroy(cr);
    // Pending cairo drawing is flushed before its pixel data is read for Present.
    cairo_surface_flush(m_canvas);
    hwnd->Present(cairo_image_surface_get_data(m_canvas), cairo_image_surface_get_stride(m_canvas),
                  all);
}

}  // namespace VornUI
