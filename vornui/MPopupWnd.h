// MPopupWnd.h — the base of the toolkit's transient popup windows (the combo box drop-down, the
// context menu): its own painting manager and controls, a parent object that opened it, and
// closing when it loses activation. The popup object belongs to whoever created it; closing
// destroys only the window. UI thread only.
#pragma once

#include "vornui/MObject.h"
#include "vornui/MWindow.h"
#include "vornui/PaintManager.h"

namespace VornUI {

class MPopupWnd : public MWindow, public MObject {
public:
    MPopupWnd();
    ~MPopupWnd() override;

    // --- MObject part ---
    const wchar_t* GetClassNameW() const override { return L"MPopupWnd"; }
    LONG OnBaseMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override;
    LONG OnControlUpdate(CRect rect, int stale, MControl* control) override;

    // --- accessible side (vornui/WindowAccess.h) ---
    /// A window (MenuWnd: a menu).
    access::Role AccessRole() const override { return access::Role::Window; }
    WideString AccessName() const override;
    access::StateSet AccessStates() const override;
    std::vector<access::Accessible*> AccessChildren() const override;
    CRect AccessBounds() const override;
    HWND AccessWindow() const override { return m_hWnd; }

    // --- MWindow part ---
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int PreTranslateMessage(MSG* msg) override;
    /// Initialises the painting manager (no window dragging) and calls InitUI. Returns 1.
    int OnInitDialog() override;
    void OnDestroyMessage(HWND hwnd) override;

    virtual MObject* GetParent() const { return m_parentObject; }
    void SetParent(MObject* parent) { m_parentObject = parent; }
    virtual void InitUI(CRect) {}
    virtual void UISize(CRect) {}
    virtual LONG OnMessage(UINT, UINT, UINT, LPARAM) { return 0; }
    /// Posts WM_CLOSE with the same wParam and lParam; returns 1.
    virtual LONG OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    /// Posts WM_CLOSE to itself.
    virtual void CloseWindow();
    virtual int OnCreate();
    virtual int OnSize(UINT type, int cx, int cy);
    /// Losing activation closes the popup.
    virtual int OnNcActivate(int active);
    virtual int PostNcDestroy() { return 0; }

    int LoadBKImage(WideString file) { return m_pm.LoadBKImage(std::move(file)); }
    int LoadBKImage(UINT, WideString) { return 0; }
    void SetBackMode(int mode, int corner) { m_pm.SetBackMode(mode, corner); }
    void SetScrollResID(UINT vertical, UINT horizontal) {
        m_pm.SetScrollResID(vertical, horizontal);
    }
    void SetLayeredWindow(int on) { m_pm.SetLayeredWindow(on); }
    void SetupBackTranslucent();
    void SetupRegion(int corner);
    MControl* CreateControl(const wchar_t* className, UINT id, CRect rect,
                            const wchar_t* title = L"", int visible = 1, int enabled = 1);
    MControl* CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title = L"",
                         int visible = 1, int enabled = 1);
    MControl* GetControl(UINT id) { return m_pm.GetControl(id); }
    /// OnMessage(0, code, wParam, lParam) of the parent control; 0 without a parent.
    int SendMessageToParent(UINT code, UINT wParam, LONG lParam);

    PaintManager m_pm;

protected:
    MObject* m_parentObject = nullptr;
    DWORD m_colorKey = 0xF1F1F1;
    BYTE m_alpha = 255;
    CRect m_rcClient;
};

}  // namespace VornUI
