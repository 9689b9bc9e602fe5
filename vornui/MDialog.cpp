// MDialog.cpp — dialog dispatch, control factory entry points, closing with a result.
#include "vornui/MDialog.h"

#include "vornui/MControl.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/VirtualKeys.h"
#include "vornui/WindowAccess.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/access/AccessBridge.h"

namespace VornUI {

MDialog::MDialog() = default;

MDialog::~MDialog() {
    // The window must go while the dialog is still whole: its last messages reach our overrides.
    if (HasWindow()) DestroyWindow();
    m_pm.DestroyData();
}

LONG MDialog::OnBaseMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    return OnMessage(id, code, wParam, lParam);
}

LONG MDialog::OnControlUpdate(CRect rect, int stale, MControl* control) {
    return m_pm.OnControlUpdate(rect, stale, control);
}

LONG MDialog::OnMessage(UINT, UINT, UINT, LPARAM) {
    return 0;
}

LRESULT MDialog::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == UM_CLOSEWINDOW) return OnUserCloseWindow(wParam, lParam);
    switch (msg) {
        case WM_CREATE:
            OnCreate();
            break;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_SIZE:
            OnSize(UINT(wParam), int(lParam & 0xFFFF), int((lParam >> 16) & 0xFFFF));
            break;
        case WM_PAINT:
            OnPaint();
            break;
        case WM_CLOSE:
            OnClose();
            break;
        case WM_NCACTIVATE:
            OnNcActivate(int(wParam));
            access::WindowActivated(*this, wParam != 0);
            break;
        case WM_TIMER:
            OnTimer(UINT(wParam));
            break;
        case WM_KEYDOWN:
            // The dialog's own keys first, then its controls', then Escape and Enter.
            if (OnKeyDown(UINT(wParam), 1, 0)) return 1;
            if (m_dialogKeys) {
                m_pm.OnWindowMessage(msg, wParam, lParam);
                if (!m_pm.KeyTaken()) AnswerDialogKey(UINT(wParam));
                return 1;
            }
            break;
        default:
            break;
    }
    if (LRESULT handled = m_pm.OnWindowMessage(msg, wParam, lParam)) return handled;
    return DefWindowProc(m_hWnd, msg, wParam, lParam);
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

int MDialog::PreTranslateMessage(MSG* msg) {
    return m_pm.PreTranslateMessage(msg);
}

int MDialog::OnInitDialog() {
    // The first window starts the watch for assistive technologies (nothing more until one
    // listens).
    native::access::StartWhenListened(Manager::GetDeviceName());
    m_pm.Init(m_hWnd, this, static_cast<MObject*>(this));
    GetClientRect(&m_rcClient);
    InitUI(m_rcClient);
    return 1;
}

void MDialog::OnDestroyMessage(HWND hwnd) {
    m_pm.OnDestroyMessage(hwnd);
    PostNcDestroy();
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

void MDialog::InitUI(CRect) {}

access::Role MDialog::AccessRole() const {
    return m_hWnd && m_hWnd->owner() ? access::Role::Dialog : access::Role::Frame;
}

WideString MDialog::AccessName() const {
    return m_accessName.empty() ? window_access::Title(m_hWnd) : m_accessName;
}

access::StateSet MDialog::AccessStates() const {
    // A dialog that keeps its owner disabled while it shows is modal.
    HWND owner = m_hWnd ? m_hWnd->owner() : nullptr;
    return window_access::States(m_hWnd, owner && native::IsWindow(owner) && !owner->IsEnabled());
}

std::vector<access::Accessible*> MDialog::AccessChildren() const {
    return window_access::Children(const_cast<PaintManager&>(m_pm));
}

CRect MDialog::AccessBounds() const {
    return window_access::Bounds(m_hWnd);
}

void MDialog::UISize(CRect) {}

LONG MDialog::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
    PostMessageW(WM_CLOSE, wParam, lParam);
    return 1;
}

int MDialog::OnCreate() {
    ModifyStyle(WS_CAPTION | WS_THICKFRAME, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | 0x8);
    return 1;
}

int MDialog::OnSize(UINT type, int, int) {
    if (type != SIZE_MINIMIZED) SetupBackTranslucent();
    GetClientRect(&m_rcClient);
    if (m_rcClient.Width() > 1 && m_rcClient.Height() > 1) UISize(m_rcClient);
    Invalidate();
    return 0;
}

MControl* MDialog::CreateControl(const wchar_t* className, UINT id, CRect rect,
                                 const wchar_t* title, int visible, int enabled) {
    return m_pm.CreateControl(static_cast<MObject*>(this), className, id, rect, title, visible,
                              enabled);
}

MControl* MDialog::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title,
                              int visible, int enabled) {
    return m_pm.CreateArea(static_cast<MObject*>(this), className, id, rect, title, visible,
                           enabled);
}

void MDialog::SetupBackTranslucent() {
    if (!HasWindow()) return;
    if (m_alpha != 255) {
        ModifyExStyle(0, WS_EX_LAYERED);
        m_hWnd->SetOpacity(m_alpha);
    }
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
