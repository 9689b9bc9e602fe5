// PaintedCaret.cpp — the blinking caret of the toolkit's editors.
#include "vornui/PaintedCaret.h"

#include "vornui/MRender.h"
#include "vornui/PaintManager.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"

namespace VornUI {

namespace {
constexpr UINT kBlinkMs = 530;
}

void PaintedCaret::Show(int show) {
    // Showing starts in the lit half. Hiding also sets m_on to 0, which keeps Draw silent together
    // with m_shown.
    m_shown = show;
    m_on = show;
    HWND hwnd = m_window.GetPaintWnd();
    if (!native::IsWindow(hwnd)) return;
    // Each show restarts the blink timer, so every kBlinkMs milliseconds the caret toggles between
    // lit and dark.
    if (show)
        hwnd->SetTimer(kCaretTimer, kBlinkMs);
    else
        hwnd->KillTimer(kCaretTimer);
    m_window.InvalidateRect(m_rect);
}

void PaintedCaret::SetRect(CRect rect) {
    m_window.InvalidateRect(m_rect);
    m_rect = rect;
    // Moving relights the caret so it shows at once at its new place; both the old and the new
    // rectangle are repainted.
    m_on = 1;
    m_window.InvalidateRect(rect);
}

bool PaintedCaret::OnTimer(UINT id) {
    if (id != kCaretTimer) return false;
    m_on = !m_on;
    m_window.InvalidateRect(m_rect);
    return true;
}

void PaintedCaret::Draw(cairo_t* cr) const {
    if (m_shown && m_on && !m_rect.IsRectEmpty()) MRender::FillSolidRect(cr, m_rect, 0xFFFFFFFF);
}

}  // namespace VornUI
