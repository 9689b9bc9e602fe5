// DListBox.h — the single-column list of named rows (profiles, macros, key-function categories):
// an icon per row, hover and selection highlight, vertical scrolling, and in-place renaming with
// a self-drawn editor of at most 10 characters, which says so under the box when typing reaches
// the limit. UI thread only.
#pragma once

#include "vornui/controls/RowList.h"

namespace VornUI {

struct DListItem {
    WideString text;
    int value = -1;
    LONG data = 0;
    CRect rect;  // where the row was last drawn, relative to the list
};

class DListBox : public RowListOf<DListItem> {
public:
    /// The most characters a name typed into the rename editor has.
    static constexpr int kRenameLimit = 10;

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
    WideString GetItemText(int index) const;
    WideString RowAccessName(int index) const override { return GetItemText(index); }
    /// Replaces the text without repainting; 0 for an invalid index.
    int ModifyItemString(int index, const wchar_t* text);
    LONG GetItemData(int index) const;
    int SetItemData(int index, LONG data);
    int FindString(const wchar_t* text) const;
    int FindItemData(LONG data) const;
    /// Data of the selected row; 0 when none is selected.
    LONG GetCurData() const;
    /// Selects the first row with `data`; its index, or -1 with nothing changed.
    int SetCurData(LONG data);
    CRect GetItemRect(int index) const;

    int SetImage(const wchar_t* file, int frames) override;
    int SetEditImage(const wchar_t* file, int frames);
    void EnableShowEdit(int on) { m_enableEdit = on; }
    /// Starts renaming row `row`, or the selected row for -1 (editing enabled, list enabled,
    /// the row exists). The selection does not change.
    void ShowEdit(int row = -1);
    /// What the rename editor shows under its box once typing reaches kRenameLimit (the
    /// program's text in the user's language).
    void SetLimitHint(const WideString& hint) { m_limitHint = hint; }
    /// True while the editor shows the limit hint.
    bool ShowsLimitHint() const { return m_limitHintShown && m_editItem >= 0; }

    void Render(cairo_t* cr, int slice) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlRButtonUp(UINT flags, CPoint point) override;

private:
    /// The row is renamed to what was typed.
    bool StoreEdit(int row, const WideString& typed) override;
    CRect LocalEditBox() const override;
    /// The editor's text lies inside the box's margins.
    CRect EditorBox() const override;
    /// Enter takes the focus away from the list, which commits the new name.
    void OnEditEnter() override;
    void OnEditLimit() override;
    /// Draws the limit hint next to the edited row (below it, or above the last rows).
    void DrawLimitHint(cairo_t* cr);

    int m_textIndent = 50;
    cairo_surface_t* m_icon = nullptr;
    int m_iconFrames = 1;
    ImgResInfo* m_editImage = nullptr;
    WideString m_limitHint;
    bool m_limitHintShown = false;
};

}  // namespace VornUI
