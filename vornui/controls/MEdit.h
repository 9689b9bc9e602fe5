// MEdit.h — the skinned text box: a four-state face, the text or a placeholder, an optional inner
// button, and self-drawn editing (TextEditor) while it is being edited. It tells its parent
// VN_EDITBEGIN, VN_EDITCHANGE on every change and VN_EDITEND on Enter or when the focus leaves.
// UI thread only.
#pragma once

#include "vornui/MControlFont.h"
#include "vornui/controls/TextEditor.h"

namespace VornUI {

class MEdit : public MControlFont, public access::AccessibleText {
public:
    MEdit(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
    ~MEdit() override;
    const wchar_t* GetClassNameW() const override { return L"MEdit"; }

    /// The text being edited while editing, else the stored text.
    WideString GetEditText() const;
    /// Stores the text when it differs (no repaint, no notification).
    void SetEditText(const wchar_t* text);
    void SetTipInfo(const wchar_t* text);
    WideString GetTipInfo() const { return m_tipInfo; }
    void EnablePassWord(int on) { m_password = on; }
    int IsPassWord() const { return m_password; }
    void SetPassWordChar(wchar_t ch) { m_passwordChar = ch; }
    wchar_t GetPassWordChar() const { return m_passwordChar; }
    /// A multi-line box wraps its text when shown; it is edited as one line (Enter ends editing).
    void EnableMultLine(int on) { m_multiLine = on; }
    int IsMultLine() const { return m_multiLine; }
    void SetReadOnly(int on) { m_readOnly = on; }
    int IsReadOnly() const { return m_readOnly; }
    void SetNumberOnly(int on) { m_numberOnly = on; }
    int IsNumberOnly() const { return m_numberOnly; }
    void EnableCharMessage(int on) { m_charMessage = on; }
    int IsCharMessage() const { return m_charMessage; }
    void SetLimitText(int chars) { m_limitText = chars; }
    int GetLimitText() const { return m_limitText; }
    /// Windows colour 0x00BBGGRR behind the text while editing; -1 (0xFFFFFFFF) for the default.
    void SetEditBKColor(DWORD colour) { m_editBkColor = colour; }
    DWORD GetEditBKColor() const { return m_editBkColor; }
    /// Remembered for compatibility: editing draws with the control's own face and size.
    void SetEditFont() {}
    void SetEditFont(const wchar_t* face, int size, int bold, int italic, int underline);
    /// The inner button's icon (skin file, frames per state). 0 when it cannot be loaded.
    int SetIconImage(const wchar_t* file, int frames);
    void SetTextRect(CRect rect) { m_textRect = rect; }
    /// The text area relative to the control.
    CRect GetTextRect() const;
    int IsEditFocused() const { return m_editing; }
    int IsEditing() const { return m_editing; }
    int GetState() const { return m_state; }
    /// Starts editing as a press would (no VN_PRESSED). Nothing for read-only or disabled edits.
    void ShowEdit();
    /// Ends editing: the edited text becomes the title and the parent gets VN_EDITEND.
    void HideEdit();
    /// The editor, for callers that place the caret or read the selection.
    TextEditor& GetEditor() { return m_editor; }

    int GetSliceCount() const override { return 4; }
    int GetCurrentSlice() const override { return m_state; }
    void Render(cairo_t* cr, int slice) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    int OnControlChar(UINT ch) override;
    int SetControlFocus(int focus) override;
    /// A title set while editing replaces the edited text too.
    void SetControlTitle(const wchar_t* title) override;
    void SetControlEnabled(int enabled) override;
    void SetControlVisible(int visible) override;

    access::Role AccessRole() const override { return access::Role::Entry; }
    /// Its name is what it asks for (the placeholder) unless one was set; its text is the text.
    WideString AccessName() const override;
    access::StateSet AccessStates() const override;
    access::AccessibleText* AccessText() override { return this; }
    WideString AccessTextContent() const override {
        return m_password ? WideString() : GetEditText();
    }
    int AccessCaret() const override;
    /// Replaces the text as typing it and pressing Enter would (VN_EDITCHANGE, VN_EDITEND).
    bool SetAccessTextContent(const WideString& text) override;

    // Public like the program expects: it sets these directly.
    int m_numberOnly = 0;
    int m_limitText = 120;

private:
    CRect IconRect() const;
    CRect WindowTextBox() const;
    void SyncCaret(bool startInput = false);
    void AfterChange();

    WideString m_tipInfo;
    int m_password = 0;
    wchar_t m_passwordChar = L'*';
    int m_multiLine = 0;
    int m_readOnly = 0;
    int m_charMessage = 1;
    DWORD m_editBkColor = 0x351806;
    int m_state = 0;
    int m_editing = 0;
    bool m_selecting = false;
    CRect m_textRect;
    ImgResInfo* m_icon = nullptr;
    int m_iconState = 0;
    TextEditor m_editor;
};

}  // namespace VornUI
