// DListBox.h — the single-column list of named rows (profiles, macros, key-function categories):
// an icon per row, hover and selection highlight, vertical scrolling, and in-place renaming with
// a self-drawn editor of at most 10 characters. Rows are kept under the list's lock. UI thread.
#pragma once

#include <mutex>
#include <vector>

#include "vornui/controls/MPanel.h"
#include "vornui/controls/RowEditor.h"

namespace VornUI {

class MImageList;

struct DListItem {
    WideString text;
    int value = -1;
    LONG data = 0;
    CRect rect;  // where the row was last drawn, relative to the list
};

class DListBox : public MPanel {
public:
    DListBox(MObject* parent, UINT id, CRect rect, int visible);
    ~DListBox() override;
    const wchar_t* GetClassNameW() const override { return L"DListBox"; }

    /// Appends a row, scrolls to the end; returns its index.
    int AddString(const wchar_t* text, LONG data, int value);
    int AddString(const wchar_t* text, int value) { return AddString(text, 0, value); }
    /// -1 appends; an index outside -1 … count-1 returns -1.
    int InsertString(int index, const wchar_t* text, int value, LONG data);
    /// Appends with value -1 and scrolls to the top.
    int AddItem(const wchar_t* text, LONG data);
    /// 1, or 0 for an invalid index. Hover and selection become -1.
    int DeleteItem(int index);
    int DeleteAllItems();
    int GetItemCount() const;
    WideString GetItemText(int index) const;
    /// Replaces the text without repainting; 0 for an invalid index.
    int ModifyItemString(int index, const wchar_t* text);
    LONG GetItemData(int index) const;
    int SetItemData(int index, LONG data);
    int FindString(const wchar_t* text) const;
    int FindItemData(LONG data) const;
    int GetCurSel() const { return m_selected; }
    /// -1 … count-1 accepted (1); anything else 0. No notification.
    int SetCurSel(int index);
    /// Data of the selected row; 0 when none is selected.
    LONG GetCurData() const;
    /// Selects the first row with `data`; its index, or -1 with nothing changed.
    int SetCurData(LONG data);
    /// Exchanges two rows without repainting.
    void SwapItem(int a, int b);
    CRect GetItemRect(int index) const;
    int GetHoverItem() const { return m_hover; }
    int GetEditItem() const { return m_editItem; }
    int IsEditing() const { return m_editItem >= 0; }

    int SetImage(const wchar_t* file, int frames) override;
    int SetEditImage(const wchar_t* file, int frames);
    void EnableShowEdit(int on) { m_enableEdit = on; }
    /// Starts renaming the selected row (editing enabled, list enabled, a row selected).
    void ShowEdit();
    /// Ends renaming; with `commit` a changed text is taken and VN_EDITEND sent.
    void EndEdit(bool commit);
    /// The rename box in window coordinates (empty while not editing).
    CRect GetEditRect() const;
    TextEditor& GetEditor() { return m_rowEdit.Editor(); }
    void SetItemHeight(int height);
    int GetItemHeight() const { return m_itemHeight; }
    void SetImageList(MImageList* list) { m_imageList = list; }

    LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override;
    void Render(cairo_t* cr, int slice) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlRButtonUp(UINT flags, CPoint point) override;
    int OnControlScroll(int bar, UINT direction, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    int OnControlChar(UINT ch) override;
    int SetControlFocus(int focus) override;

    // Public like the program expects: it switches renaming on by writing the member.
    int m_enableEdit = 0;
    Color m_hoverColor;
    Color m_selectColor;
    DWORD m_editBkColor = 0x351806;

private:
    void Relayout(bool toEnd, bool toTop);
    int ScrollOffset() const;
    int HitRow(CPoint point) const;
    CRect RowRect(int index) const;
    CRect LocalEditBox() const;
    CRect EditorBox() const;
    void Changed();

    mutable std::recursive_mutex m_rowLock;  // guards m_rows
    std::vector<DListItem*> m_rows;
    int m_hover = -1;
    int m_selected = -1;
    int m_editItem = -1;
    int m_itemHeight = 32;
    int m_textIndent = 50;
    cairo_surface_t* m_icon = nullptr;
    int m_iconFrames = 1;
    ImgResInfo* m_editImage = nullptr;
    MImageList* m_imageList = nullptr;
    RowEditor m_rowEdit;
};

}  // namespace VornUI
