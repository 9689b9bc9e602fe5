// MDialog.h — the top-level skinned window every program window derives from: it holds the
// window's PaintManager, creates controls by class name, hears their notifications in
// OnMessage, and closes with a result (DoOK, DoCancel …). UI thread only.
#pragma once

#include "vornui/MObject.h"
#include "vornui/MWindow.h"
#include "vornui/PaintManager.h"

namespace VornUI {

class MDialog : public MWindow, public MObject {
public:
    MDialog();
    ~MDialog() override;

    // --- MObject part ---
    const wchar_t* GetClassNameW() const override { return L"MDialog"; }
    /// A control's notification: forwarded to OnMessage.
    LONG OnBaseMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override;
    LONG OnControlUpdate(CRect rect, int stale, MControl* control) override;

    // --- accessible side (vornui/WindowAccess.h) ---
    /// A frame, or a dialog when another window owns it.
    access::Role AccessRole() const override;
    /// The window title (SetAccessName overrides it).
    WideString AccessName() const override;
    access::StateSet AccessStates() const override;
    std::vector<access::Accessible*> AccessChildren() const override;
    CRect AccessBounds() const override;
    HWND AccessWindow() const override { return m_hWnd; }
    void SetAccessName(WideString name) { m_accessName = std::move(name); }

    // --- MWindow part ---
    /// Dispatch: UM_CLOSEWINDOW, the window's own hooks (creation, size, paint, close, activation,
    /// timers, key-downs), then the painting manager, then DefWindowProc. Mouse messages have one
    /// dispatcher, the painting manager's input routing (vornui/InputRouter.h): the dialog has no
    /// mouse hooks of its own.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    /// Tab focus cycling of the painting manager.
    int PreTranslateMessage(MSG* msg) override;
    /// Initialises the painting manager, measures the client area, calls InitUI. Returns 1.
    int OnInitDialog() override;
    void OnDestroyMessage(HWND hwnd) override;

    virtual CPoint GetAirBladderPoint(MControl* control, UINT where);
    virtual void OnMinimize();
    virtual void OnMaximize();
    /// Derived dialogs create their controls here.
    virtual void InitUI(CRect client);
    /// Derived dialogs re-lay out their controls here.
    virtual void UISize(CRect client);
    /// Control notifications (VN_* codes).
    virtual LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam);
    /// Posts WM_CLOSE with the same wParam and lParam; returns 1.
    virtual LONG OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    virtual int OnCreate();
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
    std::vector<MControl*>* GetControls() { return &m_pm.GetControls(); }
    void SetFocusControl(MControl* control) { m_pm.SetFocusControl(control); }

    /// Makes Escape and Enter work as in any dialog when no control takes them: Escape clicks
    /// `cancelButton` (or ends the dialog with DoCancel for 0), Enter clicks `defaultButton`
    /// (nothing for 0). A click is the button's VN_CLICKED, as the mouse would send it. Off until
    /// called; windows that are no dialogs (the main window) never call it. UI thread.
    void EnableDialogKeys(UINT defaultButton, UINT cancelButton);

    void DoOK() { PostMessageW(UM_CLOSEWINDOW, IDOK, 0); }
    void DoCancel() { PostMessageW(UM_CLOSEWINDOW, IDCANCEL, 0); }
    void DoClose() { PostMessageW(UM_CLOSEWINDOW, IDCANCEL, 0); }
    void DoYes() { PostMessageW(UM_CLOSEWINDOW, IDYES, 0); }
    void DoNo() { PostMessageW(UM_CLOSEWINDOW, IDNO, 0); }

    UINT SetMTimer(UINT periodMs) { return m_pm.SetMTimer(periodMs); }
    void KillMTimer(UINT id) { m_pm.KillMTimer(id); }
    int LoadBKImage(WideString file) { return m_pm.LoadBKImage(std::move(file)); }
    void SetBackMode(int mode, int corner) { m_pm.SetBackMode(mode, corner); }
    void SetLayeredWindow(int on) { m_pm.SetLayeredWindow(on); }
    void EnableWndDrag(int on) { m_pm.EnableWndDrag(on); }
    void SetTooltip(WideString text, CRect rect) { m_pm.SetTooltip(text.c_str(), rect); }
    void ClearTooltip() { m_pm.ClearTooltip(); }
    void SetTooltipCtrlID(int id) { m_pm.SetTooltipCtrlID(id); }
    int GetTooltipCtrlID() const { return m_pm.GetTooltipCtrlID(); }
    void SetMessage(WideString text, CRect rect, int level) {
        m_pm.SetMessage(std::move(text), rect, level);
    }
    void SetProgress(int percent, WideString text, CRect rect) {
        m_pm.SetProgress(percent, std::move(text), rect);
    }
    void SetScrollResID(UINT vertical, UINT horizontal) {
        m_pm.SetScrollResID(vertical, horizontal);
    }
    /// Window alpha (255 opaque) applied by SetupBackTranslucent.
    void SetWindowAlpha(BYTE alpha) { m_alpha = alpha; }
    void SetColorKey(DWORD key) { m_colorKey = key; }
    /// Applies the window alpha; a colour key alone has no counterpart and is ignored.
    void SetupBackTranslucent();
    /// Cuts the window to a rounded rectangle (windows created with WS_EX_LAYERED).
    bool SetRoundedCorners(int radius);

    /// Drop-shadow settings. Values out of range give 0 and change nothing.
    int SetShadowSize(int size);
    int SetSharpness(UINT sharpness);
    int SetDarkness(UINT darkness);
    int SetPosition(int x, int y);
    UINT GetDarkness() const { return m_shadowDarkness; }

    PaintManager m_pm;

protected:
    CRect m_rcClient;
    DWORD m_colorKey = 0xFFFFFF;
    BYTE m_alpha = 255;
    int m_msgOffset = 0;
    int m_shadowSize = 0;
    UINT m_shadowSharpness = 5;
    UINT m_shadowDarkness = 150;
    CPoint m_shadowOffset{5, 5};
    WideString m_accessName;

private:
    /// Escape and Enter of a dialog with EnableDialogKeys; true when the key was one of them.
    bool AnswerDialogKey(UINT key);
    bool m_dialogKeys = false;
    UINT m_defaultButton = 0;
    UINT m_cancelButton = 0;
};

}  // namespace VornUI
