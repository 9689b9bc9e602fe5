// FocusRing.cpp — where the focus ring goes and how it is drawn.
#include "vornui/FocusRing.h"

#include "vornui/MControl.h"
#include "vornui/MRender.h"
#include "vornui/Manager.h"
#include "vornui/PaintManager.h"

namespace VornUI {
namespace {
// The ring stands this far outside what it marks, so that it never covers the control's own
// face or text, and is this wide.
constexpr int kGap = 2;
constexpr int kWidth = 2;
}  // namespace

void FocusRing::SetShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    Follow();
}

CRect FocusRing::Current() const {
    MControl* focus = m_window.GetFocusControl();
    if (!m_shown || !focus || !focus->IsShowing()) return {};
    CRect r = focus->FocusRingRect();
    if (r.IsRectEmpty()) return {};
    r.DeflateRect(-(kGap + kWidth), -(kGap + kWidth));
    return r;
}

void FocusRing::Follow() {
    CRect now = Current();
    if (now == m_drawn) return;
    if (!m_drawn.IsRectEmpty()) m_window.InvalidateRect(m_drawn);
    m_drawn = now;
    if (!now.IsRectEmpty()) m_window.InvalidateRect(now);
}

void FocusRing::Draw(cairo_t* cr) const {
    if (!m_drawn.IsRectEmpty())
        MRender::DrawRoundRectangle(cr, m_drawn, 4, Manager::GetFocusColor(), false, kWidth);
}

}  // namespace VornUI
