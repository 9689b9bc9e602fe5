// MPopupWnd.cpp — transient popup windows.
#include "vornui/MPopupWnd.h"

#include "vornui/MControl.h"

namespace VornUI {

MPopupWnd::MPopupWnd() = default;

MPopupWnd::~MPopupWnd() {
    if (HasWindow()) DestroyWindow();
}

int MPopupWnd::OnInitDialog() {
    // Dragging is switched off before the base initialisation runs.
    m_pm.EnableWndDrag(0);
    return SkinWindow::OnInitDialog();
}

void MPopupWnd::CloseWindow() {
    // The close is posted rather than done at once, so a popup can close itself from inside its
    // own handlers.
    PostMessageW(WM_CLOSE, 0, 0);
}

int MPopupWnd::OnNcActivate(int active) {
    // Losing activation posts the close, and gaining it does nothing.
    if (!active) PostMessageW(WM_CLOSE, 0, 0);
    return 0;
}

void MPopupWnd::SetupRegion(int corner) {
    // The rounded shape uses half of `corner` as its radius.
    if (HasWindow()) m_hWnd->SetRoundedShape(corner / 2);
}

int MPopupWnd::SendMessageToParent(UINT code, UINT wParam, LONG lParam) {
    if (!m_parentObject) return 0;
    // A parent control receives the code through OnMessage. Any other parent object receives it
    // through OnBaseMessage. Either way the id is 0.
    if (auto* control = dynamic_cast<MControl*>(m_parentObject))
        return int(control->OnMessage(0, code, wParam, lParam));
    return int(m_parentObject->OnBaseMessage(0, code, wParam, lParam));
}

}  // namespace VornUI
