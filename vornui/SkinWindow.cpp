// SkinWindow.cpp — what dialogs and pop-ups share: the message dispatch, the control factory
// entry points and the accessible answers.
#include "vornui/SkinWindow.h"

#include "vornui/MControl.h"
#include "vornui/WindowAccess.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/native/MessageLoop.h"

namespace VornUI {

SkinWindow::SkinWindow() = default;

SkinWindow::~SkinWindow() {
    // Derived classes destroy the window in their own destructors, while they are still whole
    // and the window's last messages reach their overrides; this is the last resort.
    if (HasWindow()) DestroyWindow();
    // The painting manager's data goes only after the window is gone.
    m_pm.DestroyData();
}

LONG SkinWindow::OnBaseMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    return OnMessage(id, code, wParam, lParam);
}

LONG SkinWindow::OnControlUpdate(CRect rect, int stale, MControl* control) {
    return m_pm.OnControlUpdate(rect, stale, control);
}

LRESULT SkinWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND:
            // Returns at once: the background counts as erased and neither the manager nor
            // DefWindowProc sees the message.
            return 1;
        case UM_CLOSEWINDOW:
            // Handled here alone; the manager never sees UM_CLOSEWINDOW.
            return OnUserCloseWindow(wParam, lParam);
        case WM_CREATE:
            OnCreate();
            break;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_SIZE:
            // lParam holds the width in its low 16 bits and the height in the next 16: 0x012C0190
            // gives cx 400, cy 300.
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
            // Accessibility hears of activation after the window's own hook, with any nonzero
            // wParam meaning active.
            access::WindowActivated(*this, wParam != 0);
            break;
        case WM_TIMER:
            OnTimer(UINT(wParam));
            break;
        case WM_KEYDOWN:
            // A key the hook takes ends dispatch with 1; otherwise the key goes on to the manager.
            if (OnKeyDown(UINT(wParam), 1, 0)) return 1;
            break;
        default:
            break;
    }
    // Every message not returned above reaches the manager, even after a hook ran; only a zero
    // result falls through to DefWindowProc.
    if (LRESULT handled = m_pm.OnWindowMessage(msg, wParam, lParam)) return handled;
    return DefWindowProc(m_hWnd, msg, wParam, lParam);
}

int SkinWindow::PreTranslateMessage(MSG* msg) {
    return m_pm.PreTranslateMessage(msg);
}

int SkinWindow::OnInitDialog() {
    // The manager is set up before InitUI, whose CreateControl calls go to it.
    m_pm.Init(m_hWnd, this, static_cast<MObject*>(this));
    GetClientRect(&m_rcClient);
    InitUI(m_rcClient);
    return 1;
}

void SkinWindow::OnDestroyMessage(HWND hwnd) {
    m_pm.OnDestroyMessage(hwnd);
    // The manager learns of the destruction before the PostNcDestroy hook runs.
    PostNcDestroy();
}

LONG SkinWindow::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
    // Posting rather than sending lets the close run after the current message returns.
    PostMessageW(WM_CLOSE, wParam, lParam);
    return 1;
}

int SkinWindow::OnCreate() {
    ModifyStyle(WS_CAPTION | WS_THICKFRAME, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | 0x8);
    return 1;
}

int SkinWindow::OnSize(UINT, int, int) {
    GetClientRect(&m_rcClient);
    UISize(m_rcClient);
    Invalidate();
    return 0;
}

MControl* SkinWindow::CreateControl(const wchar_t* className, UINT id, CRect rect,
                                    const wchar_t* title, int visible, int enabled) {
    return m_pm.CreateControl(static_cast<MObject*>(this), className, id, rect, title, visible,
                              enabled);
}

MControl* SkinWindow::CreateArea(const wchar_t* className, UINT id, CRect rect,
                                 const wchar_t* title, int visible, int enabled) {
    return m_pm.CreateArea(static_cast<MObject*>(this), className, id, rect, title, visible,
                           enabled);
}

void SkinWindow::SetupBackTranslucent() {
    // No window, or an opaque alpha of 255, leaves the window as it is.
    if (!HasWindow() || m_alpha == 255) return;
    // The layered extended style is added before the opacity is set.
    ModifyExStyle(0, WS_EX_LAYERED);
    m_hWnd->SetOpacity(m_alpha);
}

WideString SkinWindow::AccessName() const {
    return m_accessName.empty() ? window_access::Title(m_hWnd) : m_accessName;
}

access::StateSet SkinWindow::AccessStates() const {
    return window_access::States(m_hWnd, false);
}

std::vector<access::Accessible*> SkinWindow::AccessChildren() const {
    // Children takes a non-const manager, hence the cast in this const method.
    return window_access::Children(const_cast<PaintManager&>(m_pm));
}

CRect SkinWindow::AccessBounds() const {
    return window_access::Bounds(m_hWnd);
}

}  // namespace VornUI
