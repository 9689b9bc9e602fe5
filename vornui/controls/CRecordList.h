// CRecordList.h — the three-column list of a macro's records (name, action, delay) with hover and
// selection outlines, vertical scrolling, and in-place editing of a row's delay with a
// self-drawn number box of at most 5 digits. Rows are kept under the list's lock. UI thread.
#pragma once

#include <mutex>
#include <vector>

#include "vornui/controls/MPanel.h"
#include "vornui/controls/RowEditor.h"

namespace VornUI {

class MImageList;

struct RecordItem {
    WideString text;
    int type = 0;
    int value = 0;
    int delay = 0;  // milliseconds
    CRect rect;     // where the row was last drawn, relative to the list
};

class CRecordList : public MPanel {
public:
    CRecordList(MObject* parent, UINT id, CRect rect, int visible);
    ~CRecordList() override;
    const wchar_t* GetClassNameW() const override { return L"CRecordList"; }

    /// Appends a row and scrolls to the end; returns its index.
    int AddString(WideString text, int type, int value, int delay);
    /// Sets the delay of the last row; false when the list is empty.
    bool UpdateDelayTime(int delay);
    /// The row pointers; the rows stay owned by the list and live until deleted.
    std::vector<RecordItem*> GetRecordItems() const;
    int DeleteItem(int index);
    int DeleteAllItems();
    int GetItemCount() const;
    int SetCurSel(int index);
    int GetCurSel() const { return m_selected; }
    int GetHoverItem() const { return m_hover; }
    void SwapItem(int a, int b);
    void SetItemHeight(int height);
    void SetImageList(MImageList* list) { m_imageList = list; }
    /// Starts editing the delay of the selected row (enabled, a row selected and hovered).
    void ShowEdit();
    /// Ends delay editing; with `commit` a changed delay is taken (empty means 10) and VN_EDITEND
    /// sent.
    void EndEdit(bool commit);
    int GetEditItem() const { return m_editItem; }
    /// The delay box in window coordinates (empty while not editing).
    CRect GetEditRect() const;
    TextEditor& GetEditor() { return m_rowEdit.Editor(); }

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

    // Public like the program expects.
    int m_enableEdit = 1;
    Color m_hoverColor;
    Color m_selectColor;
    DWORD m_editBkColor = 0x351806;

private:
    void Relayout(bool toEnd);
    int ScrollOffset() const;
    int HitRow(CPoint point) const;
    CRect RowRect(int index) const;
    CRect LocalEditBox() const;
    void Changed();

    mutable std::recursive_mutex m_rowLock;  // guards m_rows
    std::vector<RecordItem*> m_rows;
    int m_hover = -1;
    int m_selected = -1;
    int m_editItem = -1;
    int m_itemHeight = 41;
    MImageList* m_imageList = nullptr;
    RowEditor m_rowEdit;
};

}  // namespace VornUI
