// SkinWindow.h — the base of every toolkit window that draws skinned controls (dialogs and
// pop-ups): it owns the window's PaintManager, creates controls by class name, hands their
// notifications to OnMessage, dispatches the window's messages to its hooks and then to the
// painting manager, and answers the accessible questions every such window shares. UI thread only.
#pragma once

#include "vornui/MObject.h"
#include "vornui/MWindow.h"
#include "vornui/PaintManager.h"

namespace VornUI {

class SkinWindow : public MWindow, public MObject {
public:
    SkinWindow();
    ~SkinWindow() override;

    // --- MObject part ---
    /// A control's notification: forwarded to OnMessage.
    LONG OnBaseMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override;
    LONG OnControlUpdate(CRect rect, int stale, MControl* control) override;

    // --- accessible side (vornui/WindowAccess.h) ---
    /// A plain window; dialogs and menus say what they are.
    access::Role AccessRole() const override { return access::Role::Window; }
    /// The window title (SetAccessName overrides it).
    WideString AccessName() const override;
    /// Enabled, visible, showing, active; never modal (a dialog tells).
    access::StateSet AccessStates() const override;
    std::vector<access::Accessible*> AccessChildren() const override;
    CRect AccessBounds() const override;
    HWND AccessWindow() const override { return m_hWnd; }
    void SetAccessName(WideString name) { m_accessName = std::move(name); }

    // --- MWindow part ---
    /// Dispatch: UM_CLOSEWINDOW, the window's own hooks (creation, size, paint, close,
    /// activation, timers, key-downs), then the painting manager, then DefWindowProc. Mouse
    /// messages have one dispatcher, the painting manager's input routing (vornui/InputRouter.h):
    /// the window has no mouse hooks of its own.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    /// Tab focus cycling of the painting manager.
    int PreTranslateMessage(MSG* msg) override;
    /// Initialises the painting manager, measures the client area, calls InitUI. Returns 1.
    int OnInitDialog() override;
    void OnDestroyMessage(HWND hwnd) override;

    /// Derived windows create their controls here.
    virtual void InitUI(CRect) {}
    /// Derived windows re-lay out their controls here.
    virtual void UISize(CRect) {}
    /// Control notifications (VN_* codes).
    virtual LONG OnMessage(UINT, UINT, UINT, LPARAM) { return 0; }
    /// Posts WM_CLOSE with the same wParam and lParam; returns 1.
    virtual LONG OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    virtual int OnCreate();
    /// Measures the client area again and calls UISize.
    virtual int OnSize(UINT type, int cx, int cy);
    virtual int OnKeyDown(UINT, UINT, UINT) { return 0; }
    virtual int OnNcActivate(int) { return 0; }
    virtual int OnPaint() { return 0; }
    virtual void OnTimer(UINT) {}
    virtual int OnClose() { return 1; }
    virtual int OnDestroy() { return 0; }
    virtual int PostNcDestroy() { return 0; }

    MControl* CreateControl(const wchar_t* className, UINT id, CRect rect,
                            const wchar_t* title = L"", int visible = 1, int enabled = 1);
    MControl* CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title = L"",
                         int visible = 1, int enabled = 1);
    MControl* GetControl(UINT id) { return m_pm.GetControl(id); }

    int LoadBKImage(WideString file) { return m_pm.LoadBKImage(std::move(file)); }
    void SetBackMode(int mode, int corner) { m_pm.SetBackMode(mode, corner); }
    void SetLayeredWindow(int on) { m_pm.SetLayeredWindow(on); }
    void SetScrollResID(UINT vertical, UINT horizontal) {
        m_pm.SetScrollResID(vertical, horizontal);
    }
    /// Applies the window alpha (m_alpha, 255 opaque).
    void SetupBackTranslucent();

    PaintManager m_pm;

protected:
    CRect m_rcClient;
    BYTE m_alpha = 255;
    WideString m_accessName;
};

}  // namespace VornUI
