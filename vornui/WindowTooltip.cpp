// WindowTooltip.cpp — a window's tooltip: hover delay, popup, owner control.
#include "vornui/WindowTooltip.h"

#include "vornui/MControl.h"
#include "vornui/PaintManager.h"
#include "vornui/TooltipWnd.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"

namespace VornUI {

namespace {
// Milliseconds between hovering and the popup opening; passed to the window's timer.
constexpr int kHoverDelayMs = 400;
}

WindowTooltip::WindowTooltip(PaintManager& window) : m_window(window) {}

WindowTooltip::~WindowTooltip() = default;

// The popup is created on first use. It opens 12 pixels right of and 20 below the mouse in screen
// coordinates: a window at (100,50) with the mouse at (30,40) gives (142,110).
void WindowTooltip::ShowNow() {
    HWND hwnd = m_window.GetPaintWnd();
    if (!m_popup) m_popup = std::make_unique<TooltipWnd>();
    CRect screen = hwnd->ScreenRect();
    m_popup->ShowAt(hwnd, m_text,
                    CPoint(screen.left + m_mouse.x + 12, screen.top + m_mouse.y + 20));
}

// The text is stored before the window check, so Text() holds it even without a window. A popup
// already showing is refreshed at once; otherwise the delay timer starts.
void WindowTooltip::Set(const wchar_t* text) {
    m_text = text ? text : L"";
    HWND hwnd = m_window.GetPaintWnd();
    if (!native::IsWindow(hwnd)) return;
    if (m_text.empty()) {
        hwnd->KillTimer(kTooltipTimer);
        if (m_popup) m_popup->Hide();
        return;
    }
    if (m_popup && m_popup->IsShown())
        ShowNow();
    else
        hwnd->SetTimer(kTooltipTimer, kHoverDelayMs);
}

void WindowTooltip::Clear() {
    if (m_controlId == -1 && m_text.empty()) return;
    m_controlId = -1;
    Set(nullptr);
}

void WindowTooltip::ShowFor(MControl* control) {
    // When the control is the same, nothing happens, so moving within one control does not restart
    // the delay.
    if (!control || int(control->GetControlID()) == m_controlId) return;
    m_controlId = int(control->GetControlID());
    Set(control->GetTooltip().c_str());
}

bool WindowTooltip::IsShown() const {
    return m_popup && m_popup->IsShown();
}

bool WindowTooltip::OnTimer(UINT id) {
    if (id != kTooltipTimer) return false;
    // Killing the timer makes it fire once. The text may have been cleared meanwhile, so it is
    // checked.
    m_window.GetPaintWnd()->KillTimer(kTooltipTimer);
    if (!m_text.empty()) ShowNow();
    return true;
}

void WindowTooltip::Destroy() {
    m_popup.reset();
}

}  // namespace VornUI
