// MComboBox.h — the skinned drop-down list: a face showing the selected item's text, and while
// open a popup window (CComboBoxWnd with its CComboBoxList) placed below the control, or above it
// near the bottom of the work area, showing at most five rows and scrolling past them. Choosing a
// row selects it and sends VN_CLICKED with the index. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "vornui/MControlFont.h"
#include "vornui/MPopupWnd.h"
#include "vornui/controls/MPanel.h"

namespace VornUI {

struct ComboItem {
    WideString text;
    WideString text2;
    LONG data = 0;
    Color colour = 0;
    CRect rect;
};

/// The rows of an open drop-down.
class CComboBoxList : public MPanel {
public:
    CComboBoxList(MObject* parent, UINT id, CRect rect, int visible);
    const wchar_t* GetClassNameW() const override { return L"CComboBoxList"; }

    void SetItems(std::vector<ComboItem> items);
    int GetItemCount() const { return int(m_items.size()); }
    int GetHoverItem() const { return m_hover; }
    static constexpr int kRowHeight = 30;
    /// Marks `row` as the one Enter chooses (the mouse marks the row under it), scrolled into view.
    void MarkRow(int row);
    /// Keys of the open list: Up, Down, Home, End mark a row, Enter or Space choose the marked
    /// one (VN_CLICKED as a click does); false for any other key.
    bool OnListKey(UINT key);

    void Render(cairo_t* cr, int slice) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

private:
    int HitRow(CPoint point) const;
    std::vector<ComboItem> m_items;
    int m_hover = -1;
    int m_pressed = -1;
};

class MComboBox;

/// The popup window of an open combo box.
class CComboBoxWnd : public MPopupWnd {
public:
    explicit CComboBoxWnd(MComboBox* combo);
    const wchar_t* GetClassNameW() const override { return L"CComboBoxWnd"; }
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    /// The list's choice goes to the combo box (VN_CLICKED, wParam the row, lParam 19).
    LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override;
    void OnDestroyMessage(HWND hwnd) override;
    CComboBoxList* GetList() const { return m_list; }
    /// The combo box is going away: no more calls back into it.
    void Detach() { m_combo = nullptr; }
    /// Keys that reach the drop-down itself (it may have the keyboard): the list's keys, and
    /// Escape, which closes it.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    MComboBox* m_combo;
    CComboBoxList* m_list = nullptr;
};

class MComboBox : public MControlFont {
public:
    MComboBox(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
    ~MComboBox() override;
    const wchar_t* GetClassNameW() const override { return L"MComboBox"; }

    int AddItem(const wchar_t* text, LONG data = 0, const wchar_t* text2 = L"", Color colour = 0);
    /// -1 appends; an index outside -1 … count-1 returns -1 and adds nothing.
    int InsertItem(int index, const wchar_t* text, LONG data = 0, const wchar_t* text2 = L"",
                   Color colour = 0);
    int DeleteItem(int index);
    int DelAllItems();
    int GetCount() const;
    /// -1 clears the selection and the shown text; 0 … count-1 selects. No notification. 0 for
    /// other indexes.
    int SetCurSel(int index);
    int GetCurSel() const { return m_selected; }
    /// Data of the selected item, 0 when none is selected.
    LONG GetCurData() const;
    int SetItemData(int index, LONG data);
    LONG GetItemData(int index) const;
    int SetItemText(int index, WideString text);
    WideString GetItemText(int index) const;
    int FindData(LONG data) const;
    /// Selects the first item with `data`: 1, or 0 with nothing changed.
    int SelectData(LONG data);
    void SetBackImage(const wchar_t* file);
    void SetBackImage(UINT resId, WideString type);
    void SetScrollResID(UINT vertical, UINT horizontal) {
        m_scrollV = vertical;
        m_scrollH = horizontal;
    }
    void SetShowModeMID(int left, int top, int right, int bottom);
    void SetTextRect(CRect rect) { m_textRect = rect; }

    /// Opens the drop-down (what a release on the control does). 1 when it shows.
    int ShowDropDown();
    /// Closes an open drop-down without a choice.
    void CloseDropDown();
    int IsListOpen() const { return m_listOpen; }
    /// The open popup, or null.
    CComboBoxWnd* GetDropDown() const { return m_listOpen ? m_popup.get() : nullptr; }
    /// Where the drop-down opens (screen coordinates) for the current items and work area.
    CRect DropDownRect() const;

    int GetSliceCount() const override { return 4; }
    int GetCurrentSlice() const override { return m_listOpen ? 2 : m_state; }
    void Render(cairo_t* cr, int slice) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override;
    void SetControlVisible(int visible) override;
    /// Losing the focus (a press elsewhere in the window) closes the drop-down.
    int SetControlFocus(int focus) override;

    /// Up and Down choose the neighbouring item as a choice in the drop-down would (VN_CLICKED);
    /// Enter, Space and Alt+Down open the drop-down. While it is open the keys are the list's
    /// (OnOpenListKey).
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    /// A key for the open drop-down, wherever it arrived: Up, Down, Home, End mark a row,
    /// Enter or Space choose it, Escape and Alt+Up close the list without a choice. False when
    /// the list is not open or the key is not one of these.
    bool OnOpenListKey(UINT key);
    access::Role AccessRole() const override { return access::Role::ComboBox; }
    access::StateSet AccessStates() const override;
    std::vector<access::Action> AccessActions() const override;
    bool DoAccessAction(int index) override;

    /// The popup window is gone (chosen or deactivated).
    void OnDropDownClosed(CComboBoxWnd* popup);

private:
    CRect TextRect() const;

    std::vector<ComboItem> m_items;
    int m_selected = -1;
    int m_state = 0;
    int m_listOpen = 0;
    std::unique_ptr<CComboBoxWnd> m_popup;
    WideString m_backImage;
    UINT m_scrollV = 0;
    UINT m_scrollH = 0;
    int m_midLeft = 8;
    int m_midTop = 8;
    int m_midRight = 36;
    int m_midBottom = 8;
    CRect m_textRect;
};

}  // namespace VornUI
