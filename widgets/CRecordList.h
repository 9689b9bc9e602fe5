// CRecordList.h — the three-column list of a macro's records (name, action, delay) with hover and
// selection outlines, vertical scrolling, and in-place editing of a row's delay with a
// self-drawn number box of at most 5 digits. UI thread only.
#pragma once

#include <vector>

#include "vornui/controls/RowList.h"

namespace VornUI {

struct RecordItem {
    WideString text;
    int type = 0;
    int value = 0;
    int delay = 0;  // milliseconds
    CRect rect;     // where the row was last drawn, relative to the list
};

class CRecordList : public RowListOf<RecordItem> {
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
    /// Starts editing the delay of the selected row (enabled, a row selected and hovered).
    void ShowEdit();
    /// The action column's words for a key press and a key release, in the user's language.
    void SetActionTexts(const WideString& down, const WideString& up);
    /// What the action column of row `index` shows (empty for a row that is no key press or
    /// release, or no row).
    WideString ActionText(int index) const;
    /// A recorded event is read out by its text.
    WideString RowAccessName(int index) const override {
        return index >= 0 && index < GetItemCount() ? m_rows[size_t(index)]->text : WideString();
    }

    void Render(cairo_t* cr, int slice) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlRButtonUp(UINT flags, CPoint point) override;

private:
    /// The row's delay becomes what was typed (an emptied box means 10).
    bool StoreEdit(int row, const WideString& typed) override;
    /// The delay box over the edited row's delay column.
    CRect LocalEditBox() const override;
    /// Scrolling ends delay editing.
    void OnRowsScrolled() override;

    WideString m_keyDown = L"Key Down";
    WideString m_keyUp = L"Key Up";
};

}  // namespace VornUI
