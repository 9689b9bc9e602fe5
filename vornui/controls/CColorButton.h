// CColorButton.h — a colour swatch: shows one colour (or a picture) and belongs to a named group
// in which only one swatch is checked. A group is the swatches of that name under one parent
// panel. An enabled swatch is a tab stop. UI thread.
#pragma once

#include "base/WideString.h"
#include "vornui/controls/MPushControl.h"

namespace VornUI {

class CColorButton : public MPushControl {
public:
    CColorButton(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    const wchar_t* GetClassNameW() const override { return L"CColorButton"; }

    /// A Windows colour 0x00BBGGRR; a change repaints a visible swatch.
    void SetColor(DWORD colour);
    DWORD GetColor() const { return m_colour; }
    /// Ignored while disabled (the current check is returned). A change unchecks the rest of the
    /// group and repaints.
    int SetCheck(int check);
    /// Sets the check without touching the group.
    void SetControlCheck(int check);
    int GetCheck() const { return m_check; }
    /// Unchecks every other visible, enabled swatch of the same group under the same parent.
    /// 1, or 0 when the swatch has no parent panel.
    int ResetGroupCheck();
    void SetGroupName(const wchar_t* name) { m_group = name ? name : L""; }
    WideString GetGroupName() const { return m_group; }
    void SetVisibleBorder(bool on) { m_border = on; }

    int GetCurrentSlice() const override { return m_check ? int(Pressed) : m_state; }
    void Render(cairo_t* cr, int slice) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    /// Enter and Space choose the focused swatch as a click does.
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

    access::Role AccessRole() const override { return access::Role::PushButton; }
    /// A swatch of a group can be checked, and says so.
    access::StateSet AccessStates() const override;
    std::vector<access::Action> AccessActions() const override;
    /// Chooses the swatch as a click does.
    bool DoAccessAction(int index) override;

protected:
    /// Its title or tooltip, else its colour in words.
    WideString DefaultAccessName() const override;

private:
    /// Sets the check and the look that goes with it, telling a listener when it changes.
    void MarkChecked(int check);
    /// What a click does without the pointer: checks it in its group, VN_PRESSED, VN_CLICKED.
    void Choose();

    DWORD m_colour = 0xFFFFFF;
    int m_check = 0;
    bool m_border = false;
    WideString m_group;
};

}  // namespace VornUI
