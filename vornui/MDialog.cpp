// MDialog.cpp — dialog keys, closing with a result, the shadow settings.
#include "vornui/MDialog.h"

#include "vornui/MControl.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/VirtualKeys.h"
#include "vornui/WindowAccess.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/access/AccessBridge.h"

namespace VornUI {

MDialog::MDialog() = default;

MDialog::~MDialog() {
    // The window must go while the dialog is still whole: its last messages reach our overrides.
    if (HasWindow()) DestroyWindow();
}

LRESULT MDialog::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN && m_dialogKeys) {
        // The dialog's own keys first, then its controls', then Escape and Enter.
        if (OnKeyDown(UINT(wParam), 1, 0)) return 1;
        m_pm.OnWindowMessage(msg, wParam, lParam);
        if (!m_pm.KeyTaken()) AnswerDialogKey(UINT(wParam));
        return 1;
    }
    return SkinWindow::OnWindowMessage(msg, wParam, lParam);
}

void MDialog::EnableDialogKeys(UINT defaultButton, UINT cancelButton) {
    m_dialogKeys = true;
    m_defaultButton = defaultButton;
    m_cancelButton = cancelButton;
}

bool MDialog::AnswerDialogKey(UINT key) {
    const UINT button = key == VK_ESCAPE ? m_cancelButton : key == VK_RETURN ? m_defaultButton : 0;
    if (key != VK_ESCAPE && key != VK_RETURN) return false;
    if (button == 0) {
        if (key == VK_ESCAPE) DoCancel();
        return true;
    }
    // A hidden or disabled button does nothing, as a click could not reach it.
    MControl* control = GetControl(button);
    if (control && control->IsVisible() && control->IsEnabled())
        OnMessage(button, VN_CLICKED, 0, 0);
    return true;
}

int MDialog::OnInitDialog() {
    // The first window starts the watch for assistive technologies (nothing more until one
    // listens).
    native::access::StartWhenListened(Manager::GetDeviceName());
    return SkinWindow::OnInitDialog();
}

bool MDialog::CreateCentred(HWND owner, const wchar_t* title, CSize size, DWORD exStyle) {
    if (!Create(owner, title, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, exStyle,
                CRect(0, 0, size.cx, size.cy))) {
        return false;
    }
    CenterWindow();
    return true;
}

UINT MDialog::RunCentred(HWND owner, const wchar_t* title, CSize size, DWORD exStyle) {
    if (!CreateCentred(owner, title, size, exStyle)) return UINT(-1);
    return ShowModal(SW_SHOW);
}

CPoint MDialog::GetAirBladderPoint(MControl* control, UINT where) {
    if (!control) return {};
    CRect r = control->GetPaintRect();
    CPoint p(where == 1 ? (r.left + r.right) / 2 : where == 2 ? r.right : r.left, r.bottom);
    ClientToScreen(&p);
    return p;
}

void MDialog::OnMinimize() {
    ShowWindow(SW_MINIMIZE);
}

void MDialog::OnMaximize() {
    ShowWindow(IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
}

access::Role MDialog::AccessRole() const {
    return m_hWnd && m_hWnd->owner() ? access::Role::Dialog : access::Role::Frame;
}

access::StateSet MDialog::AccessStates() const {
    // A dialog that keeps its owner disabled while it shows is modal.
    HWND owner = m_hWnd ? m_hWnd->owner() : nullptr;
    return window_access::States(m_hWnd, owner && native::IsWindow(owner) && !owner->IsEnabled());
}

int MDialog::OnSize(UINT type, int, int) {
    if (type != SIZE_MINIMIZED) SetupBackTranslucent();
    GetClientRect(&m_rcClient);
    if (m_rcClient.Width() > 1 && m_rcClient.Height() > 1) UISize(m_rcClient);
    Invalidate();
    return 0;
}

bool MDialog::SetRoundedCorners(int radius) {
    return HasWindow() && m_hWnd->SetRoundedShape(radius);
}

int MDialog::SetShadowSize(int size) {
    if (size < -35 || size > 35) return 0;
    m_shadowSize = size;
    return 1;
}

int MDialog::SetSharpness(UINT sharpness) {
    if (sharpness > 35) return 0;
    m_shadowSharpness = sharpness;
    return 1;
}

int MDialog::SetDarkness(UINT darkness) {
    if (darkness >= 256) return 0;
    m_shadowDarkness = darkness;
    return 1;
}

int MDialog::SetPosition(int x, int y) {
    if (x < -35 || x > 35 || y < -35 || y > 35) return 0;
    m_shadowOffset = {x, y};
    return 1;
}

}  // namespace VornUI
