// CKeyCapture.h — a box that takes one key from the keyboard: while it has the focus, every key
// pressed goes to its parent as VN_CHECKKEY (wParam the virtual key, lParam the key message's
// lParam with the scan code and the extended bit, so that left and right modifiers and the keypad
// can be told apart) and to no other control; releases are swallowed. The parent names the key
// and sets the title. It tells its parent VN_EDITBEGIN when it gains the focus and VN_EDITEND when
// it loses it. Face like the edit box: a four-state skin (normal, hover, capturing, disabled) with
// the title or a grey placeholder centred on it. Tab still moves the focus on (the window takes it
// before the box), so the box is a tab stop like an edit box. UI thread.
#pragma once

#include "vornui/MControlFont.h"
#include "vornui/access/Accessible.h"

namespace VornUI {

class CKeyCapture : public MControlFont, public access::AccessibleText {
public:
    CKeyCapture(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                int enabled);
    const wchar_t* GetClassNameW() const override { return L"CKeyCapture"; }

    /// Grey text shown while the title is empty.
    void SetTipInfo(const wchar_t* text);
    WideString GetTipInfo() const { return m_tipInfo; }
    /// True while keys pressed go to this box.
    bool IsCapturing() const { return m_focused && m_enabled && m_visible; }

    int GetSliceCount() const override { return 4; }
    int GetCurrentSlice() const override;
    void Render(cairo_t* cr, int slice) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    int SetControlFocus(int focus) override;
    void SetControlEnabled(int enabled) override;
    /// Key messages reach the box here, before the window routes them, while it captures.
    LONG OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    /// A read-only entry named by its placeholder; its text is the key it holds.
    access::Role AccessRole() const override { return access::Role::Entry; }
    access::StateSet AccessStates() const override;
    access::AccessibleText* AccessText() override { return this; }
    WideString AccessTextContent() const override { return m_title; }

protected:
    WideString DefaultAccessName() const override { return m_tipInfo; }

private:
    WideString m_tipInfo;
    int m_hover = 0;
};

}  // namespace VornUI
