// KeyFuncControlAccess.cpp — the key-function table from the keyboard and to assistive
// technologies: a mark that the arrows move from cell to cell as they lie on the picture, and
// every cell a table cell named by its label.
#include "vornui/GridNavigation.h"
#include "vornui/PaintManager.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/access/AccessWords.h"
#include "widgets/KeyFuncControl.h"

namespace VornUI {

int KeyFuncControl::OnControlKeyDown(UINT key, UINT, UINT modifiers) {
    if (!m_focused || !m_enabled || m_cells.empty() || modifiers != 0) return 0;
    if (key == VK_RETURN || key == VK_SPACE) {
        if (m_hover >= 0) PressCell(m_hover);
        return 1;
    }
    std::vector<CRect> rects;
    rects.reserve(m_cells.size());
    for (const Cell& cell : m_cells) rects.push_back(cell.rect);
    // The first arrow puts the mark on the cell of the key's current function, else the first.
    const int to =
        m_hover < 0 ? (m_checked >= 0 ? m_checked : 0) : NeighbourInGrid(rects, m_hover, key);
    if (to < 0) return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    m_hover = to;
    UpdateControl(Look::Changed);
    FocusPartMoved();
    return 1;
}

CRect KeyFuncControl::CellWindowRect(int index) const {
    CRect r = m_cells[size_t(index)].rect;
    const CRect paint = GetPaintRect();
    r.OffsetRect(paint.left, paint.top);
    return r;
}

std::vector<access::Accessible*> KeyFuncControl::AccessChildren() const {
    return m_accessCells.All();
}

access::Accessible* KeyFuncControl::AccessFocusTarget() {
    return m_accessCells.FocusTarget(m_hover);
}

CRect KeyFuncControl::FocusRingRect() const {
    if (m_hover < 0 || m_hover >= int(m_cells.size())) return GetPaintRect();
    return CellWindowRect(m_hover);
}

access::ItemInfo KeyFuncControl::DescribeAccessItem(int index) const {
    access::ItemInfo info;
    info.role = access::Role::TableCell;
    info.name = m_cells[size_t(index)].text;
    info.bounds = CellWindowRect(index);
    info.states = access::kSelectable | access::kFocusable;
    if (m_enabled) info.states |= access::kEnabled;
    if (IsShowing()) info.states |= access::kVisible | access::kShowing;
    if (index == m_checked || index == m_pressed) info.states |= access::kSelected;
    if (index == m_hover && m_focused) info.states |= access::kFocused;
    return info;
}

std::vector<access::Action> KeyFuncControl::AccessItemActions(int) const {
    return {access::MakeAction(access::Verb::Click)};
}

bool KeyFuncControl::DoAccessItemAction(int index, int action) {
    if (action != 0 || !m_enabled || index < 0 || index >= int(m_cells.size())) return false;
    m_hover = index;
    PressCell(index);
    return true;
}

}  // namespace VornUI
