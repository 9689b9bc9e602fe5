// MPopupWnd.cpp — transient popup windows.
#include "vornui/MPopupWnd.h"

#include "vornui/MControl.h"
#include "vornui/WindowAccess.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/native/MessageLoop.h"

namespace VornUI {

MPopupWnd::MPopupWnd() = default;

MPopupWnd::~MPopupWnd() {
    if (HasWindow()) DestroyWindow();
    m_pm.DestroyData();
}

LONG MPopupWnd::OnBaseMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    return OnMessage(id, code, wParam, lParam);
}

LONG MPopupWnd::OnControlUpdate(CRect rect, int stale, MControl* control) {
    return m_pm.OnControlUpdate(rect, stale, control);
}

LRESULT MPopupWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == UM_CLOSEWINDOW) return OnUserCloseWindow(wParam, lParam);
    switch (msg) {
        case WM_CREATE:
            OnCreate();
            break;
        case WM_SIZE:
            OnSize(UINT(wParam), int(lParam & 0xFFFF), int((lParam >> 16) & 0xFFFF));
            break;
        case WM_NCACTIVATE:
            OnNcActivate(int(wParam));
            access::WindowActivated(*this, wParam != 0);
            break;
        default:
            break;
    }
    if (LRESULT handled = m_pm.OnWindowMessage(msg, wParam, lParam)) return handled;
    return DefWindowProc(m_hWnd, msg, wParam, lParam);
}

int MPopupWnd::PreTranslateMessage(MSG* msg) {
    return m_pm.PreTranslateMessage(msg);
}

int MPopupWnd::OnInitDialog() {
    m_pm.Init(m_hWnd, this, static_cast<MObject*>(this));
    m_pm.EnableWndDrag(0);
    GetClientRect(&m_rcClient);
    InitUI(m_rcClient);
    return 1;
}

void MPopupWnd::OnDestroyMessage(HWND hwnd) {
    m_pm.OnDestroyMessage(hwnd);
    PostNcDestroy();
}

LONG MPopupWnd::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
    PostMessageW(WM_CLOSE, wParam, lParam);
    return 1;
}

void MPopupWnd::CloseWindow() {
    PostMessageW(WM_CLOSE, 0, 0);
}

int MPopupWnd::OnCreate() {
    ModifyStyle(WS_CAPTION | WS_THICKFRAME, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | 0x8);
    return 1;
}

int MPopupWnd::OnSize(UINT, int, int) {
    GetClientRect(&m_rcClient);
    UISize(m_rcClient);
    Invalidate();
    return 0;
}

int MPopupWnd::OnNcActivate(int active) {
    if (!active) PostMessageW(WM_CLOSE, 0, 0);
    return 0;
}

void MPopupWnd::SetupBackTranslucent() {
    if (!HasWindow() || m_alpha == 255) return;
    ModifyExStyle(0, WS_EX_LAYERED);
    m_hWnd->SetOpacity(m_alpha);
}

void MPopupWnd::SetupRegion(int corner) {
    if (HasWindow()) m_hWnd->SetRoundedShape(corner / 2);
}

MControl* MPopupWnd::CreateControl(const wchar_t* className, UINT id, CRect rect,
                                   const wchar_t* title, int visible, int enabled) {
    return m_pm.CreateControl(static_cast<MObject*>(this), className, id, rect, title, visible,
                              enabled);
}

MControl* MPopupWnd::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title,
                                int visible, int enabled) {
    return m_pm.CreateArea(static_cast<MObject*>(this), className, id, rect, title, visible,
                           enabled);
}

int MPopupWnd::SendMessageToParent(UINT code, UINT wParam, LONG lParam) {
    if (!m_parentObject) return 0;
    if (auto* control = dynamic_cast<MControl*>(m_parentObject))
        return int(control->OnMessage(0, code, wParam, lParam));
    return int(m_parentObject->OnBaseMessage(0, code, wParam, lParam));
}

}  // namespace VornUI

namespace VornUI {

WideString MPopupWnd::AccessName() const {
    return window_access::Title(m_hWnd);
}

access::StateSet MPopupWnd::AccessStates() const {
    return window_access::States(m_hWnd, false);
}

std::vector<access::Accessible*> MPopupWnd::AccessChildren() const {
    return window_access::Children(const_cast<PaintManager&>(m_pm));
}

CRect MPopupWnd::AccessBounds() const {
    return window_access::Bounds(m_hWnd);
}

}  // namespace VornUI
