// KeyFuncControl.h — the key function list: a row of 18 media, application and browser icons and
// below it a clickable full-size keyboard of 104 keys. Every cell carries the code the program
// turns into a key assignment; a press reports the cell, one cell may be marked as the current
// assignment. UI thread only.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "vornui/access/AccessItems.h"
#include "vornui/controls/MPanel.h"

namespace VornUI {

struct ImgResInfo;

class KeyFuncControl : public MPanel, public access::ItemOwner {
public:
    struct Cell {
        WideString text;
        int code = 0;
        int a = 0;
        int b = 0;
        ImgResInfo* icon = nullptr;
        CRect rect;  // relative to the control
    };

    KeyFuncControl(MObject* parent, UINT id, CRect rect, int visible);
    const wchar_t* GetClassNameW() const override { return L"KeyFuncControl"; }

    /// Rebuilds the cells: the function row, then the keyboard row by row, left to right. Icons
    /// come from the skin folder ("icon//icon_<name>.png"); a missing one leaves the cell bare.
    void InitItemInfo();
    void ClearItems();
    /// Text of the first cell with `code` (shown as the tooltip of function cells).
    void SetItemDesc(int code, const WideString& text);
    /// Clears hover and press; checks the first cell matching (code, a, b) unless code is 0.
    void SetItemCheckByItemData(int code, int a, int b);
    /// The pressed cell's data; false before any press. `reserved` is left untouched.
    bool GetCurItemData(int& reserved, int& code, int& a, int& b, WideString& text);

    std::vector<Cell> GetCells();
    int GetHoverIndex() const { return m_hover; }
    int GetPressedIndex() const { return m_pressed; }
    int GetCheckedIndex() const { return m_checked; }

    void Render(cairo_t* cr, int slice) override;
    /// Drawn straight into the window, only the cells a repaint reaches: an image of the whole
    /// table would be kept for as long as the key page shows, and the mouse changes one cell at
    /// a time.
    bool KeepsImage() const override { return false; }
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;

    // --- keyboard and assistive technologies (KeyFuncControlAccess.cpp): a table of cells ---
    /// The arrows move the keyboard's mark (shown as the hover) to the neighbouring cell; Enter
    /// and Space press the marked cell as a click does (VN_PRESSED).
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    access::Role AccessRole() const override { return access::Role::Table; }
    std::vector<access::Accessible*> AccessChildren() const override;
    access::Accessible* AccessFocusTarget() override;
    CRect FocusRingRect() const override;
    int AccessItemCount() const override { return int(m_cells.size()); }
    access::ItemInfo DescribeAccessItem(int index) const override;
    std::vector<access::Action> AccessItemActions(int index) const override;
    bool DoAccessItemAction(int index, int action) override;

private:
    /// Presses cell `index` as a click does.
    void PressCell(int index);
    /// Cell `index` in window coordinates.
    CRect CellWindowRect(int index) const;
    void AddCell(const WideString& text, int code, CRect rect, const wchar_t* iconName = nullptr);
    /// The cell's rectangle in the parent's coordinates.
    CRect CellRect(const Cell& cell) const;
    void ClearOwnTooltip();
    /// Repaints the two cells a hover change concerns (either may be -1).
    void RepaintCells(int before, int after);
    /// A cell's label, made smaller (and broken at a space) when it is wider than the cell.
    void DrawLabel(cairo_t* cr, const CRect& rect, const WideString& text);

    std::vector<Cell> m_cells;
    int m_hover = -1;
    int m_pressed = -1;
    int m_checked = -1;
    mutable access::AccessItems m_accessCells{*this, *this};
};

}  // namespace VornUI
