// RowList.cpp — row arithmetic, hover, wheel and editor plumbing of the toolkit's row lists.
#include "vornui/controls/RowList.h"

#include <algorithm>

#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/access/AccessWords.h"

namespace VornUI {

RowList::RowList(MObject* parent, UINT id, CRect rect, int visible, int itemHeight, int enableEdit)
    : MPanel(parent, id, rect, visible),
      m_enableEdit(enableEdit),
      m_hoverColor(Manager::GetSelectColor()),
      m_selectColor(Manager::GetSelectColor()),
      m_itemHeight(itemHeight) {
    // White text; m_tabStop lets the list take focus from the keyboard.
    m_textColor = 0xFFFFFFFF;
    m_tabStop = 1;
}

RowList::~RowList() {
    // Hides the caret if the list is destroyed while a row is still being edited.
    if (m_editItem >= 0) m_rowEdit.Close(this);
}

// --- rows and scrolling ----------------------------------------------------------------------

int RowList::ShownHeight() const {
    const int h = m_itemHeight, H = m_rect.Height();
    // Only whole rows count: a height of 100 with 30-pixel rows shows 90. A zero item height, or a
    // control shorter than one row, keeps the full height.
    return h > 0 && H >= h ? H / h * h : H;
}

int RowList::ScrollOffset() const {
    const int n = GetItemCount(), h = m_itemHeight, H = ShownHeight();
    const int range = m_vbar->GetScrollMax();
    if (n * h <= H || range < 1 || h <= 0) return 0;
    const long span = long(n) * h - H;  // whole rows, as H is
    // Maps the scroll position onto the pixel span, then rounds to the nearest row: with span 140,
    // range 100 and position 50, raw is 70 and the offset becomes 80 for 20-pixel rows.
    const long raw = long(m_vbar->GetScrollPos()) * span / range;
    return int(std::min(span, (raw + h / 2) / h * h));
}

int RowList::ScrollPosForRows(int rows) const {
    const int n = GetItemCount(), h = m_itemHeight, H = ShownHeight();
    const int range = m_vbar->GetScrollMax();
    if (n * h <= H || range < 1 || h <= 0) return 0;
    const long span = long(n) * h - H;
    const long wanted = std::clamp(long(rows) * h, 0L, span);
    // Rounded up: the offset of that position is exactly the wanted one.
    return int(std::min<long>(range, (wanted * range + span - 1) / span));
}

void RowList::Relayout(Scroll where) {
    // The scroll range and virtual height are both the total pixel height of all rows.
    int total = GetItemCount() * m_itemHeight;
    m_vbar->SetScrollRange(total);
    SetVirtualHeight(total);
    switch (where) {
        case Scroll::ToEnd:
            ScrollTo(total);
            break;
        case Scroll::ToTop:
            ScrollTo(0);
            break;
        case Scroll::Keep:
            // Keep re-applies the current position against the new range.
            ScrollTo(m_vbar->GetScrollPos());
            break;
    }
}

CRect RowList::RowRect(int index) const {
    // Control-local coordinates moved by the scroll offset, so the rectangle can lie above 0 or
    // below the shown area.
    int top = index * m_itemHeight - ScrollOffset();
    return CRect(0, top, m_rect.Width(), top + m_itemHeight);
}

int RowList::HitRow(CPoint point) const {
    // The partial band below the last whole row counts as no row, as does any point past the last
    // item.
    if (!m_rect.PtInRect(point) || point.y - m_rect.top >= ShownHeight()) return -1;
    int y = point.y - m_rect.top + ScrollOffset();
    int row = y / m_itemHeight;
    return y >= 0 && row < GetItemCount() ? row : -1;
}

bool RowList::SelectRowAt(CPoint point) {
    // Both hover and selection follow the hit; a miss clears the selection to -1.
    m_hover = HitRow(point);
    const bool changed = m_hover != m_selected;
    m_selected = m_hover;
    return changed;
}

bool RowList::VisibleRows(int& first, int& last) const {
    int n = GetItemCount();
    if (n == 0) return false;
    int H = ShownHeight(), h = m_itemHeight, c = ScrollOffset();
    // Both ends are inclusive and cover partly shown rows: with offset 80, 20-pixel rows and a
    // shown height of 60, first is 4 and last is 6. With no items, first and last are left as they
    // were.
    first = std::max(0, c / h);
    last = std::max(0, std::min(n - 1, (H + c - 1) / h));
    return true;
}

CPoint RowList::WindowPoint(CPoint point) const {
    CRect paint = GetPaintRect();
    // Moves a point from the control's rectangle into its paint rectangle, the frame the editor
    // boxes use.
    return CPoint(point.x - m_rect.left + paint.left, point.y - m_rect.top + paint.top);
}

void RowList::Changed() {
    SetUpdate(0);
    if (m_visible) UpdateControl(Look::Changed);
}

int RowList::SetCurSel(int index) {
    // -1 clears the selection; an out-of-range index returns 0 and changes nothing. Unlike
    // ChooseRow, no VN_ notification goes to the parent.
    if (index < -1 || index >= GetItemCount()) return 0;
    if (index != m_selected) {
        m_selected = index;
        Changed();
        access::SelectionChanged(*this);
    }
    return 1;
}

void RowList::SetItemHeight(int height) {
    // Heights of zero or less are ignored, which keeps the divisions by m_itemHeight valid.
    if (height <= 0) return;
    m_itemHeight = height;
    Relayout(Scroll::Keep);
    Changed();
}

// --- editor ----------------------------------------------------------------------------------

CRect RowList::GetEditRect() const {
    CRect box = LocalEditBox();
    // An empty local box means there is nothing to edit, and it is returned as is.
    if (box.IsRectEmpty()) return box;
    CRect paint = GetPaintRect();
    box.OffsetRect(paint.left, paint.top);
    return box;
}

void RowList::OpenEditorBox() {
    // Focus is taken first, so losing it later reaches SetControlFocus, which commits the edit.
    if (m_manager && m_manager->GetFocusControl() != this) m_manager->SetFocusControl(this);
    m_rowEdit.Open(this, EditorBox());
    Changed();
}

void RowList::EndEdit(bool commit) {
    if (m_editItem < 0) return;
    const int row = m_editItem;
    // m_editItem is cleared before Close and StoreEdit, so a nested EndEdit returns at the first
    // check.
    m_editItem = -1;
    m_rowEdit.Close(this);
    const bool changed =
        commit && row < GetItemCount() && StoreEdit(row, m_rowEdit.Editor().GetText());
    Changed();
    if (changed) SendMessageW(VN_EDITEND, 0, row);
}

bool RowList::PressInEditor(CPoint point) {
    if (m_editItem < 0 || !m_rowEdit.Press(this, GetEditRect(), EditorBox(), WindowPoint(point)))
        return false;
    Changed();
    return true;
}

void RowList::OnRowsScrolled() {
    if (m_editItem >= 0) m_rowEdit.Follow(this, EditorBox());
}

// --- input -----------------------------------------------------------------------------------

LONG RowList::OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    // Scroll bar messages move the rows, so the caret is placed again while editing.
    if (IsScrollBarId(id) && m_editItem >= 0) m_rowEdit.Follow(this, EditorBox());
    return MPanel::OnMessage(id, code, wParam, lParam);
}

int RowList::OnControlMouseMove(UINT flags, CPoint point) {
    // A selection drag in the editor comes before hover tracking.
    if (m_rowEdit.Drag(this, EditorBox(), flags, WindowPoint(point).x)) {
        Changed();
        return 1;
    }
    // A disabled or empty list shows no hover.
    int hover = m_enabled && GetItemCount() > 0 ? HitRow(point) : -1;
    if (hover != m_hover) {
        m_hover = hover;
        Changed();
    }
    return m_rect.PtInRect(point);
}

int RowList::OnControlScroll(int, UINT direction, CPoint point) {
    int total = GetItemCount() * m_itemHeight;
    if (total <= m_rect.Height() || !GetPaintRect().PtInRect(point)) return 0;
    // A notch moves one whole row.
    const int rows = ScrollOffset() / std::max(1, m_itemHeight) + (direction == 1 ? 1 : -1);
    int pos = std::clamp(ScrollPosForRows(rows), 0, m_vbar->GetScrollMax());
    if (pos != m_vbar->GetScrollPos()) {
        ScrollTo(pos);
        OnRowsScrolled();
        Changed();
    }
    return 1;
}

int RowList::OnControlKeyDown(UINT key, UINT, UINT modifiers) {
    // When no row is being edited, list navigation runs only while the list has focus.
    if (m_editItem < 0) return m_focused ? OnListKey(key, modifiers) : 0;
    switch (m_rowEdit.OnKeyDown(this, EditorBox(), key)) {
        case RowEditor::Key::Unhandled:
            return 0;
        case RowEditor::Key::Handled:
            return 1;
        case RowEditor::Key::Edited:
            Changed();
            if (m_rowEdit.Editor().CutAtLimit()) OnEditLimit();  // a paste that did not fit
            return 1;
        case RowEditor::Key::Commit:
            OnEditEnter();
            return 1;
        case RowEditor::Key::Cancel:
            EndEdit(false);
            return 1;
    }
    return 1;
}

int RowList::OnControlChar(UINT ch) {
    // Characters are taken whenever a row is being edited, even when the text did not change, so
    // they never fall through; the limit is checked after each one.
    if (m_editItem < 0) return 0;
    if (m_rowEdit.OnChar(this, EditorBox(), ch)) Changed();
    if (m_rowEdit.Editor().CutAtLimit()) OnEditLimit();
    return 1;
}

int RowList::SetControlFocus(int focus) {
    MPanel::SetControlFocus(focus);
    // Losing focus commits the edit instead of dropping it.
    if (!focus) EndEdit(true);
    return 0;
}

}  // namespace VornUI

// --- keyboard and assistive technologies -----------------------------------------------------

namespace VornUI {

void RowList::ScrollRowIntoView(int index) {
    const int n = GetItemCount(), h = m_itemHeight, H = ShownHeight();
    const int range = m_vbar->GetScrollMax();
    if (index < 0 || index >= n || n * h <= H || range < 1 || h <= 0) return;
    const int offset = ScrollOffset();
    int wanted = offset;
    if (index * h < offset) wanted = index * h;
    // The scroll is kept as small as possible. With 20-pixel rows, shown height 60 and offset 80,
    // row 8 ends at 180 > 140, so wanted becomes 120, which is row 6 at the top.
    if ((index + 1) * h > offset + H) wanted = (index + 1) * h - H;
    if (wanted == offset) return;
    ScrollTo(ScrollPosForRows(wanted / h));
    OnRowsScrolled();
}

void RowList::ChooseRow(int index) {
    if (index < 0 || index >= GetItemCount()) return;
    m_selected = m_hover = index;
    ScrollRowIntoView(index);
    Changed();
    // VN_PRESSED then VN_CLICKED, each with the row index in wParam.
    SendMessageW(VN_PRESSED, UINT(index), 0);
    SendMessageW(VN_CLICKED, UINT(index), 0);
    access::SelectionChanged(*this);
    FocusPartMoved();
}

int RowList::OnListKey(UINT key, UINT modifiers) {
    const int n = GetItemCount();
    if (!m_enabled || m_editItem >= 0 || n == 0) return 0;
    if (IsMenuKey(key, modifiers)) {
        if (m_selected >= 0) SendMessageW(VN_RCLICK, UINT(m_selected), 0);
        return 1;
    }
    if (modifiers != 0) return 0;
    // One page is the number of shown rows minus one, at least 1: a shown height of 60 with
    // 20-pixel rows pages by 2.
    const int page = std::max(1, ShownHeight() / std::max(1, m_itemHeight) - 1);
    const int at = m_selected;
    switch (key) {
        case VK_UP:
            // With nothing selected, Up goes to the last row and Down to the first.
            ChooseRow(at < 0 ? n - 1 : std::max(0, at - 1));
            return 1;
        case VK_DOWN:
            ChooseRow(at < 0 ? 0 : std::min(n - 1, at + 1));
            return 1;
        case VK_PRIOR:
            ChooseRow(std::max(0, at - page));
            return 1;
        case VK_NEXT:
            ChooseRow(std::min(n - 1, std::max(0, at) + page));
            return 1;
        case VK_HOME:
            ChooseRow(0);
            return 1;
        case VK_END:
            ChooseRow(n - 1);
            return 1;
        case VK_RETURN:
        case VK_SPACE:
            // Return and Space choose the current row again, sending its notifications once more.
            if (at >= 0) ChooseRow(at);
            return 1;
        default:
            return 0;
    }
}

std::vector<access::Accessible*> RowList::AccessChildren() const {
    return m_accessRows.All();
}

access::Accessible* RowList::AccessFocusTarget() {
    return m_accessRows.FocusTarget(m_selected);
}

CRect RowList::FocusRingRect() const {
    CRect paint = GetPaintRect();
    if (m_selected < 0) return paint;
    CRect row = RowRect(m_selected);
    row.OffsetRect(paint.left, paint.top);
    row = CRect::Intersection(row, paint);
    // The ring is clipped to the paint rectangle; when the selected row is scrolled out of view,
    // the ring covers the whole list.
    return row.IsRectEmpty() ? paint : row;
}

access::ItemInfo RowList::DescribeAccessItem(int index) const {
    access::ItemInfo info;
    info.role = access::Role::ListItem;
    info.name = RowAccessName(index);
    info.states = access::kSelectable | access::kFocusable;
    if (m_enabled) info.states |= access::kEnabled;
    CRect paint = GetPaintRect();
    info.bounds = RowRect(index);
    info.bounds.OffsetRect(paint.left, paint.top);
    int first = 0, last = -1;
    // Only rows within VisibleRows are reported as visible and showing.
    if (m_visible && VisibleRows(first, last) && index >= first && index <= last)
        info.states |= access::kVisible | access::kShowing;
    if (index == m_selected) {
        info.states |= access::kSelected;
        if (m_focused) info.states |= access::kFocused;
    }
    return info;
}

std::vector<access::Action> RowList::AccessItemActions(int) const {
    return {access::MakeAction(access::Verb::Select), access::MakeAction(access::Verb::Menu)};
}

bool RowList::DoAccessItemAction(int index, int action) {
    if (!m_enabled || index < 0 || index >= GetItemCount()) return false;
    // The action indices follow AccessItemActions: 0 selects the row, and 1 selects it and then
    // asks for its menu.
    if (action == 0) {
        ChooseRow(index);
        return true;
    }
    if (action == 1) {
        ChooseRow(index);
        SendMessageW(VN_RCLICK, UINT(index), 0);
        return true;
    }
    return false;
}

}  // namespace VornUI
