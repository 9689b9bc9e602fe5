// CKeyboardTips.cpp — the key tip balloon.
#include "widgets/CKeyboardTips.h"

#include "vornui/MRender.h"
#include "vornui/Manager.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"

namespace VornUI {

CKeyboardTips::~CKeyboardTips() {
    DestroyWindow();
    if (m_background) cairo_surface_destroy(m_background);
    if (m_canvas) cairo_surface_destroy(m_canvas);
}

bool CKeyboardTips::LoadBKImage(const WideString& path) {
    cairo_surface_t* image = MRender::LoadImageFromFile(Manager::SkinPath(path));
    if (!image) return false;
    if (m_background) cairo_surface_destroy(m_background);
    m_background = image;
    return true;
}

int CKeyboardTips::SetAirBladderMsg(const WideString& title, const WideString& first,
                                    const WideString& second, CPoint point) {
    if (title == m_title && first == m_first && second == m_second && point == m_point) return 1;
    m_title = title;
    m_first = first;
    m_second = second;
    m_point = point;
    if (m_title.empty()) return 1;
    PlaceAtAnchor();
    Paint();
    return 1;
}

void CKeyboardTips::PlaceAtAnchor() {
    MoveWindow(m_point.x - kWidth / 2, m_point.y - kHeight, kWidth, kHeight);
}

LRESULT CKeyboardTips::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_NCACTIVATE:
            // The balloon never keeps the focus: where X handed it over on showing, it goes back.
            if (wParam && native::IsWindow(GetParentHwnd())) GetParentHwnd()->Focus();
            return 0;
        case WM_TIMER:
            // Timer 10 hides the balloon once (an owner may start it for a tip that fades).
            if (wParam == kHideTimer) {
                KillTimer(kHideTimer);
                if (IsShown()) ShowWindow(SW_HIDE);
                return 0;
            }
            break;
        // The balloon never takes the mouse, the focus or a close request of its own.
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_NCLBUTTONDOWN:
        case UM_CLOSEWINDOW:
            return 0;
        default:
            break;
    }
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

void CKeyboardTips::Paint() {
    HWND hwnd = GetSafeHwnd();
    if (!hwnd || hwnd->IsMinimized()) return;
    hwnd->TakeDirty();
    CSize size = hwnd->ClientSize();
    if (size.cx <= 0 || size.cy <= 0) return;
    MRender::FitScaledImage(m_canvas, size.cx, size.cy);
    cairo_t* cr = cairo_create(m_canvas);
    CRect all(0, 0, size.cx, size.cy);
    // Without per-pixel alpha on every desktop the translucent skin is laid over a dark face.
    MRender::FillSolidRect(cr, all, 0xFF202020);
    if (m_background) {
        int w = cairo_image_surface_get_width(m_background),
            h = cairo_image_surface_get_height(m_background);
        MRender::DrawImageFrame(cr, m_background, CRect(0, 0, size.cx - 1, size.cy - 1), 0, 0, w, h,
                                6);
    }
    if (!m_title.empty()) {
        int width = size.cx - 20;
        // A line longer than the balloon ("Maximize window (Alt+Space, X)") gets a smaller face
        // until it fits, and an ellipsis beyond the smallest, instead of losing both its ends.
        auto line = [&](int top, const WideString& text, int sizePx, Color colour) {
            TextStyle style{Manager::GetFontName(), sizePx, FontStyleRegular};
            while (style.sizePx > 11 && MRender::GetTextBounds(text, style).cx > width)
                --style.sizePx;
            MRender::DrawTextW(cr, CRect(10, top, 10 + width, top + 20), text, colour, style,
                               DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        };
        line(8, m_title, 14, 0xFFC8C8C8);
        line(35, m_first, 14, 0xFFFFFFFF);
        line(63, m_second, 18, 0xFFFFFFFF);
    }
    cairo_destroy(cr);
    cairo_surface_flush(m_canvas);
    hwnd->Present(cairo_image_surface_get_data(m_canvas), cairo_image_surface_get_stride(m_canvas),
                  all);
    ++m_paintCount;
}

}  // namespace VornUI
