// MDialog.h — the top-level skinned window every program window derives from: a SkinWindow
// (controls by class name, their notifications in OnMessage) that closes with a result (DoOK,
// DoCancel …), answers Escape and Enter, and tells assistive technologies when it is modal.
// UI thread only.
#pragma once

#include "vornui/SkinWindow.h"

namespace VornUI {

class MDialog : public SkinWindow {
public:
    MDialog();
    ~MDialog() override;

    const wchar_t* GetClassNameW() const override { return L"MDialog"; }

    // --- accessible side (vornui/WindowAccess.h) ---
    /// A frame, or a dialog when another window owns it.
    access::Role AccessRole() const override;
    /// Modal while it keeps its owner disabled.
    access::StateSet AccessStates() const override;

    /// The window's own key-downs, then the controls', then Escape and Enter of a dialog with
    /// EnableDialogKeys; everything else as SkinWindow dispatches it.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    /// Starts the watch for assistive technologies, then as SkinWindow. Returns 1.
    int OnInitDialog() override;

    virtual CPoint GetAirBladderPoint(MControl* control, UINT where);
    virtual void OnMinimize();
    virtual void OnMaximize();
    /// Keeps the window alpha while not minimised, and re-lays out a window of some size.
    int OnSize(UINT type, int cx, int cy) override;

    /// Makes the dialog a visible popup of `size` owned by `owner` under the window title
    /// `title`, centred over its owner. False when the window cannot be made. UI thread.
    bool CreateCentred(HWND owner, const wchar_t* title, CSize size, DWORD exStyle = 0);
    /// CreateCentred, then the modal loop: ShowModal's result, or UINT(-1) when the window cannot
    /// be made. UI thread.
    UINT RunCentred(HWND owner, const wchar_t* title, CSize size, DWORD exStyle = 0);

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
    /// Window alpha (255 opaque) applied by SetupBackTranslucent.
    void SetWindowAlpha(BYTE alpha) { m_alpha = alpha; }
    /// A colour key alone has no counterpart and is ignored.
    void SetColorKey(DWORD key) { m_colorKey = key; }
    /// Cuts the window to a rounded rectangle (windows created with WS_EX_LAYERED).
    bool SetRoundedCorners(int radius);

    /// Drop-shadow settings. Values out of range give 0 and change nothing.
    int SetShadowSize(int size);
    int SetSharpness(UINT sharpness);
    int SetDarkness(UINT darkness);
    int SetPosition(int x, int y);
    UINT GetDarkness() const { return m_shadowDarkness; }

protected:
    DWORD m_colorKey = 0xFFFFFF;
    int m_msgOffset = 0;
    int m_shadowSize = 0;
    UINT m_shadowSharpness = 5;
    UINT m_shadowDarkness = 150;
    CPoint m_shadowOffset{5, 5};

private:
    /// Escape and Enter of a dialog with EnableDialogKeys; true when the key was one of them.
    bool AnswerDialogKey(UINT key);
    bool m_dialogKeys = false;
    UINT m_defaultButton = 0;
    UINT m_cancelButton = 0;
};

}  // namespace VornUI
