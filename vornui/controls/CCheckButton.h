// CCheckButton.h — check boxes and radio buttons: an eight-frame skin (unchecked normal, hover,
// pressed, disabled, then the same checked) at the left and the title beside it. Radio buttons
// uncheck the others of their group (same group name, same parent). UI thread.
#pragma once

#include "vornui/MControlFont.h"

namespace VornUI {

class CCheckButton : public MControlFont {
public:
    CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                 int enabled);
    const wchar_t* GetClassNameW() const override { return L"CCheckButton"; }

    /// Sets the state without notifying the parent; ignored on a disabled button. Returns the
    /// resulting state.
    virtual int SetCheck(int check);
    int GetCheck() const { return m_check; }
    int GetStateIndex() const { return m_stateIndex; }

    int GetSliceCount() const override { return 8; }
    int GetCurrentSlice() const override { return m_stateIndex; }
    void Render(cairo_t* cr, int slice) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

    access::Role AccessRole() const override { return access::Role::CheckBox; }
    /// Checkable, and checked while it is.
    access::StateSet AccessStates() const override;
    std::vector<access::Action> AccessActions() const override;
    /// Toggles as a click does (VN_CLICKED).
    bool DoAccessAction(int index) override;

protected:
    /// The button was clicked or its key pressed: the check box toggles.
    virtual void Activate();
    void ShowState(int base);

    int m_check = 0;
    int m_pressed = 0;
    int m_stateIndex = 0;
};

class CRadioButton : public CCheckButton {
public:
    CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                 int enabled);
    const wchar_t* GetClassNameW() const override { return L"CRadioButton"; }
    access::Role AccessRole() const override { return access::Role::RadioButton; }

    int SetCheck(int check) override;
    /// Sets the state without touching the group.
    void SetControlCheck(int check);
    void SetGroupName(const wchar_t* name) { m_group = name ? name : L""; }
    const WideString& GetGroupName() const { return m_group; }
    /// Unchecks every other button of the group under the same parent; returns how many changed.
    int ResetGroupCheck();

protected:
    void Activate() override;

private:
    WideString m_group;
};

}  // namespace VornUI
