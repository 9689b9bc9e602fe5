// MPopupWnd.h — the base of the toolkit's transient popup windows (the combo box drop-down, the
// context menu): a skinned window (vornui/SkinWindow.h) with a parent object that opened it,
// that closes when it loses activation and cannot be dragged. The popup object belongs to
// whoever created it; closing destroys only the window. UI thread only.
#pragma once

#include "vornui/SkinWindow.h"

namespace VornUI {

class MPopupWnd : public SkinWindow {
public:
    MPopupWnd();
    ~MPopupWnd() override;

    const wchar_t* GetClassNameW() const override { return L"MPopupWnd"; }

    /// Initialises the painting manager (no window dragging) and calls InitUI. Returns 1.
    int OnInitDialog() override;

    virtual MObject* GetParent() const { return m_parentObject; }
    void SetParent(MObject* parent) { m_parentObject = parent; }
    /// Posts WM_CLOSE to itself.
    virtual void CloseWindow();
    /// Losing activation closes the popup.
    int OnNcActivate(int active) override;

    using SkinWindow::LoadBKImage;
    int LoadBKImage(UINT, WideString) { return 0; }
    void SetupRegion(int corner);
    /// OnMessage(0, code, wParam, lParam) of the parent control; 0 without a parent.
    int SendMessageToParent(UINT code, UINT wParam, LONG lParam);

protected:
    MObject* m_parentObject = nullptr;
};

}  // namespace VornUI
