// RowList.h — the base of the toolkit's scrolling lists of equal-height rows (DListBox,
// CRecordList): hover, selected and edited row, which rows show at the scroll position, where a row
// lies and which row a point hits, wheel scrolling, and the in-row editor's mouse, key and
// character plumbing. RowListOf<Row> adds the rows themselves, owned by the list. UI thread only.
#pragma once

#include <vector>

#include "vornui/access/AccessItems.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/RowEditor.h"

namespace VornUI {

class MImageList;

class RowList : public MPanel, public access::ItemOwner {
public:
    ~RowList() override;

    virtual int GetItemCount() const = 0;
    int GetCurSel() const { return m_selected; }
    /// -1 … count-1 accepted (1, repaint when it changed); anything else 0. No notification.
    int SetCurSel(int index);
    int GetHoverItem() const { return m_hover; }
    int GetEditItem() const { return m_editItem; }
    int IsEditing() const { return m_editItem >= 0; }
    void SetItemHeight(int height);
    int GetItemHeight() const { return m_itemHeight; }
    void SetImageList(MImageList* list) { m_imageList = list; }
    /// Ends editing; with `commit` the edited value is taken and VN_EDITEND sent when it changed.
    void EndEdit(bool commit);
    /// The edit box in window coordinates (empty while not editing).
    CRect GetEditRect() const;
    TextEditor& GetEditor() { return m_rowEdit.Editor(); }

    /// A scroll bar moved: the editor follows its row.
    LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlScroll(int bar, UINT direction, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    int OnControlChar(UINT ch) override;
    /// Losing the focus ends editing with commit.
    int SetControlFocus(int focus) override;

    // --- keyboard and assistive technologies: a list of selectable rows ---
    /// Up, Down, Home, End, Page Up and Page Down select a row as a click does (VN_CLICKED);
    /// Enter clicks the selected row again; the Menu key and Shift+F10 ask for its menu
    /// (VN_RCLICK), as a right click does.
    int OnListKey(UINT key, UINT modifiers);
    access::Role AccessRole() const override { return access::Role::List; }
    std::vector<access::Accessible*> AccessChildren() const override;
    access::Accessible* AccessFocusTarget() override;
    CRect FocusRingRect() const override;
    int AccessItemCount() const override { return GetItemCount(); }
    access::ItemInfo DescribeAccessItem(int index) const override;
    std::vector<access::Action> AccessItemActions(int index) const override;
    bool DoAccessItemAction(int index, int action) override;
    /// Row `index`'s text for assistive technologies.
    virtual WideString RowAccessName(int) const { return {}; }

    // Public like the program expects: it switches editing by writing the member.
    int m_enableEdit;
    Color m_hoverColor;
    Color m_selectColor;
    DWORD m_editBkColor = 0x351806;

protected:
    RowList(MObject* parent, UINT id, CRect rect, int visible, int itemHeight, int enableEdit);

    /// `argb` with its alpha replaced: the shades of hover and selection.
    static constexpr Color WithAlpha(Color argb, unsigned alpha) {
        return (argb & 0x00FFFFFFu) | (alpha << 24);
    }

    /// Where the scroll position goes after the rows changed.
    enum class Scroll { Keep, ToEnd, ToTop };
    /// Sets the scroll range for the rows and moves to `where`.
    void Relayout(Scroll where);
    /// The height the rows use: whole rows only, so no row shows cut at the list's top or foot
    /// (a cut row looked like a stray mark under the list's heading). The rest stays empty.
    int ShownHeight() const;
    /// Content offset of the first row for the scroll position: whole rows (0 when they fit).
    int ScrollOffset() const;
    /// The scroll position whose offset is `rows` whole rows.
    int ScrollPosForRows(int rows) const;
    /// Row `index` relative to the list's top-left corner at the current scroll position.
    CRect RowRect(int index) const;
    /// The row under `point` (parent coordinates), or -1.
    int HitRow(CPoint point) const;
    /// A right click at `point` selects the row under it (none off the rows); true when the
    /// selection changed. The caller repaints after it has asked for the row's menu.
    bool SelectRowAt(CPoint point);
    /// The first and last row that show; false when there are none.
    bool VisibleRows(int& first, int& last) const;
    /// `point` (parent coordinates) in window coordinates.
    CPoint WindowPoint(CPoint point) const;
    /// A press at `point` inside the open editor places its caret; true when it did.
    bool PressInEditor(CPoint point);
    /// The whole list is drawn again.
    void Changed();
    /// Scrolls so that row `index` shows whole.
    void ScrollRowIntoView(int index);
    /// Selects row `index` as a click would (VN_PRESSED, VN_CLICKED), shows it, and moves the
    /// focus mark to it.
    void ChooseRow(int index);

    /// Starts editing row `row`, or the selected row for -1 (ending the edit of another row
    /// first): the editor, set up by `prepare`, opens at its box with the focus. The selection
    /// does not change. Nothing happens while there is no such row.
    template <class Prepare>
    void OpenEditor(Prepare prepare, int row = -1) {
        if (row < 0) row = m_selected;
        if (row < 0 || row >= GetItemCount()) return;
        if (m_editItem >= 0 && m_editItem != row) EndEdit(true);
        m_editItem = row;
        prepare(m_rowEdit.Editor());
        OpenEditorBox();
    }
    /// Opens the editor at its box and gives the list the focus.
    void OpenEditorBox();
    /// Row `row` takes `typed`, what the editor holds as editing ends; true when the row changed.
    virtual bool StoreEdit(int row, const WideString& typed) = 0;
    /// The edit box relative to the list (empty while not editing).
    virtual CRect LocalEditBox() const = 0;
    /// Where the editor's text lies, in window coordinates.
    virtual CRect EditorBox() const { return GetEditRect(); }
    /// Enter in the editor.
    virtual void OnEditEnter() { EndEdit(true); }
    /// Typed or pasted text did not fit the editor's limit.
    virtual void OnEditLimit() {}
    /// The wheel moved the rows.
    virtual void OnRowsScrolled();

    int m_hover = -1;
    int m_selected = -1;
    int m_editItem = -1;
    int m_itemHeight;
    MImageList* m_imageList = nullptr;
    RowEditor m_rowEdit;
    mutable access::AccessItems m_accessRows{*this, *this};
};

/// A RowList whose rows are `Row` records it owns; pointers to them stay valid until deleted.
template <typename Row>
class RowListOf : public RowList {
public:
    ~RowListOf() override {
        for (Row* row : m_rows) delete row;
    }

    int GetItemCount() const override { return int(m_rows.size()); }
    /// Deletes row `index`: 1, or 0 for an invalid index. Hover and selection become -1.
    int DeleteItem(int index) {
        if (index < 0 || index >= int(m_rows.size())) return 0;
        if (m_editItem == index)
            EndEdit(false);
        else if (m_editItem > index)
            --m_editItem;
        delete m_rows[size_t(index)];
        m_rows.erase(m_rows.begin() + index);
        m_hover = m_selected = -1;
        Relayout(Scroll::Keep);
        Changed();
        return 1;
    }
    int DeleteAllItems() {
        EndEdit(false);
        for (Row* row : m_rows) delete row;
        m_rows.clear();
        m_hover = m_selected = -1;
        Relayout(Scroll::ToTop);
        Changed();
        return 1;
    }
    /// Exchanges two rows without repainting; invalid or equal indexes do nothing.
    void SwapItem(int a, int b) {
        int n = int(m_rows.size());
        if (a == b || a < 0 || b < 0 || a >= n || b >= n) return;
        std::swap(m_rows[size_t(a)], m_rows[size_t(b)]);
    }

protected:
    using RowList::RowList;

    /// Appends `row` (owned from now on); returns its index.
    int Append(Row* row) {
        m_rows.push_back(row);
        return int(m_rows.size()) - 1;
    }

    std::vector<Row*> m_rows;
};

}  // namespace VornUI
