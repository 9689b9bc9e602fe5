// CRecordList.cpp — macro records with delay editing.
#include "vornui/controls/CRecordList.h"

#include "vornui/ControlFactory.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(CRecordList, kBothFactories, new CRecordList(parent, id, rect, visible))

namespace {
// The delay column spans local x 300 to 420. Typed delays are limited to 5 digits.
constexpr int kDelayDigits = 5;
constexpr int kDelayLeft = 300;
constexpr int kDelayRight = 420;
}  // namespace

// Hover and selection outlines both use the manager's selection colour. The row editor accepts
// only digits.
CRecordList::CRecordList(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible),
      m_hoverColor(Manager::GetSelectColor()),
      m_selectColor(Manager::GetSelectColor()) {
    m_textColor = 0xFFFFFFFF;
    m_hAlign = 1;
    m_rowEdit.Editor().SetNumberOnly(true);
    m_rowEdit.Editor().SetLimit(kDelayDigits);
}

// The editor is closed before the rows it points into are freed. The list owns every RecordItem.
CRecordList::~CRecordList() {
    if (m_editItem >= 0) m_rowEdit.Close(this);
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    for (RecordItem* row : m_rows) delete row;
}

// Maps the scroll position in 0..range onto a pixel offset in 0..(n*h - H). Example: 20 rows of 25
// px in a 200 px list with range 500 and position 250 gives 250*300/500 = 150. The offset is 0
// when everything fits.
int CRecordList::ScrollOffset() const {
    int n = GetItemCount(), h = m_itemHeight, H = m_rect.Height();
    int range = m_vbar->GetScrollMax();
    if (n * h <= H || range < 1) return 0;
    return int(long(m_vbar->GetScrollPos()) * (n * h - H) / range);
}

// The scroll range equals the content height in pixels. toEnd scrolls to the bottom, so a new row
// comes into view.
void CRecordList::Relayout(bool toEnd) {
    int total = GetItemCount() * m_itemHeight;
    m_vbar->SetScrollRange(total);
    SetVirtualHeight(total);
    ScrollTo(toEnd ? total : m_vbar->GetScrollPos());
}

void CRecordList::Changed() {
    SetUpdate(0);
    if (m_visible) UpdateControl(1);
}

// Appends under the lock and lays out outside it. An open editor is moved, because the scroll
// offset may change.
int CRecordList::AddString(WideString text, int type, int value, int delay) {
    int index;
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowLock);
        m_rows.push_back(new RecordItem{std::move(text), type, value, delay, {}});
        index = int(m_rows.size()) - 1;
    }
    Relayout(true);
    if (m_editItem >= 0) m_rowEdit.Follow(this, GetEditRect());
    Changed();
    return index;
}

// Changes only the last row's delay, and returns false on an empty list.
bool CRecordList::UpdateDelayTime(int delay) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowLock);
        if (m_rows.empty()) return false;
        m_rows.back()->delay = delay;
    }
    Changed();
    return true;
}

// Returns a copy of the pointers. The rows stay owned by the list and die on DeleteItem or
// DeleteAllItems.
std::vector<RecordItem*> CRecordList::GetRecordItems() const {
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    return m_rows;
}

int CRecordList::DeleteItem(int index) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowLock);
        if (index < 0 || index >= int(m_rows.size())) return 0;
        // Editing the deleted row cancels the edit. An edit below it shifts up one index so that
        // it stays on the same row.
        if (m_editItem == index)
            EndEdit(false);
        else if (m_editItem > index)
            --m_editItem;
        delete m_rows[size_t(index)];
        m_rows.erase(m_rows.begin() + index);
        // Hover and selection are both cleared rather than shifted.
        m_hover = m_selected = -1;
    }
    Relayout(false);
    Changed();
    return 1;
}

int CRecordList::DeleteAllItems() {
    // Ends the edit without saving, before any row is freed.
    EndEdit(false);
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowLock);
        for (RecordItem* row : m_rows) delete row;
        m_rows.clear();
        m_hover = m_selected = -1;
    }
    Relayout(false);
    Changed();
    return 1;
}

int CRecordList::GetItemCount() const {
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    return int(m_rows.size());
}

// -1 clears the selection. Out-of-range indices return 0.
int CRecordList::SetCurSel(int index) {
    if (index < -1 || index >= GetItemCount()) return 0;
    if (index != m_selected) {
        m_selected = index;
        Changed();
    }
    return 1;
}

// Moves only the pointers. There is no repaint, so the caller must trigger one.
void CRecordList::SwapItem(int a, int b) {
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    int n = int(m_rows.size());
    if (a == b || a < 0 || b < 0 || a >= n || b >= n) return;
    std::swap(m_rows[size_t(a)], m_rows[size_t(b)]);
}

void CRecordList::SetItemHeight(int height) {
    // A height of zero or less is ignored. Zero would also divide by zero in HitRow and Render.
    if (height <= 0) return;
    m_itemHeight = height;
    Relayout(false);
    Changed();
}

// Returns local coordinates, with rows moved up by the scroll offset.
CRect CRecordList::RowRect(int index) const {
    int top = index * m_itemHeight - ScrollOffset();
    return CRect(0, top, m_rect.Width(), top + m_itemHeight);
}

// Converts the point to a content y. Example: with 25 px rows and offset 150, a point 30 px below
// the top gives y=180, which is row 7.
int CRecordList::HitRow(CPoint point) const {
    if (!m_rect.PtInRect(point)) return -1;
    int y = point.y - m_rect.top + ScrollOffset();
    int row = y / m_itemHeight;
    return y >= 0 && row < GetItemCount() ? row : -1;
}

// --- delay editing ---------------------------------------------------------------------------

CRect CRecordList::LocalEditBox() const {
    // Returns an empty rectangle when no row is being edited.
    if (m_editItem < 0) return {};
    CRect row = RowRect(m_editItem);
    // The box is the font size plus 3 pixels tall and centred in the row. A 25 px row with a 12 px
    // font puts it 5 px from the row's top.
    int band = m_fontSize + 3;
    int top = row.top + (row.Height() - band) / 2;
    return CRect(kDelayLeft, top, kDelayRight, top + band);
}

// Moves the local box by the paint rectangle's origin, into the coordinates the row editor works
// in.
CRect CRecordList::GetEditRect() const {
    CRect box = LocalEditBox();
    if (box.IsRectEmpty()) return box;
    CRect paint = GetPaintRect();
    box.OffsetRect(paint.left, paint.top);
    return box;
}

void CRecordList::ShowEdit() {
    // Needs both a selection and a row under the pointer. The press handler sets both just before
    // calling.
    if (!m_enableEdit || !m_enabled || m_selected < 0 || m_hover < 0 ||
        m_selected >= GetItemCount())
        return;
    // The box edits the selected row, so it must start from that row's delay: starting from the
    // hovered row's would write another row's delay into this one on Enter.
    int delay;
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowLock);
        delay = m_rows[size_t(m_selected)]->delay;
    }
    // An edit open on another row is saved before the box moves.
    if (m_editItem >= 0 && m_editItem != m_selected) EndEdit(true);
    m_editItem = m_selected;
    TextEditor& editor = m_rowEdit.Editor();
    editor.SetStyle(GetTextStyle());
    editor.SetAlignment(m_hAlign);
    editor.SetText(std::to_wstring(delay));
    // Takes the focus so that keys and characters reach the editor.
    if (m_manager && m_manager->GetFocusControl() != this) m_manager->SetFocusControl(this);
    m_rowEdit.Open(this, GetEditRect());
    Changed();
}

void CRecordList::EndEdit(bool commit) {
    if (m_editItem < 0) return;
    int row = m_editItem;
    // Clearing m_editItem first makes any nested EndEdit return at once.
    m_editItem = -1;
    m_rowEdit.Close(this);
    bool changed = false;
    if (commit) {
        // An emptied box means the shortest delay the list offers.
        const WideString& typed = m_rowEdit.Editor().GetText();
        WideString text = typed.empty() ? WideString(L"10") : typed;
        // wcstol reads the leading digits. The row is checked against the current size before it
        // is written.
        int delay = int(std::wcstol(text.c_str(), nullptr, 10));
        std::lock_guard<std::recursive_mutex> lock(m_rowLock);
        if (row < int(m_rows.size()) && m_rows[size_t(row)]->delay != delay) {
            m_rows[size_t(row)]->delay = delay;
            changed = true;
        }
    }
    Changed();
    // The parent hears VN_EDITEND, with the row in lParam, only when the delay actually changed.
    if (changed) SendMessageW(VN_EDITEND, 0, row);
}

// --- input -----------------------------------------------------------------------------------

LONG CRecordList::OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    // A scroll-bar message moves the open editor along with its row.
    if (IsScrollBarId(id) && m_editItem >= 0) m_rowEdit.Follow(this, GetEditRect());
    return MPanel::OnMessage(id, code, wParam, lParam);
}

int CRecordList::OnControlMouseMove(UINT flags, CPoint point) {
    // While text is being dragged in the editor, it takes the move, with x converted to paint
    // coordinates.
    if (m_rowEdit.Drag(this, GetEditRect(), flags, point.x - m_rect.left + GetPaintRect().left)) {
        Changed();
        return 1;
    }
    int hover = m_enabled && GetItemCount() > 0 ? HitRow(point) : -1;
    if (hover != m_hover) {
        m_hover = hover;
        Changed();
    }
    return m_rect.PtInRect(point);
}

int CRecordList::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.PtInRect(point)) return 0;
    CPoint window(point.x - m_rect.left + GetPaintRect().left,
                  point.y - m_rect.top + GetPaintRect().top);
    // A press inside the open editor goes to it first and does not change the selection.
    if (m_editItem >= 0 && m_rowEdit.Press(this, GetEditRect(), GetEditRect(), window)) {
        Changed();
        return 1;
    }
    m_hover = HitRow(point);
    int old = m_selected;
    m_selected = m_hover;
    int x = point.x - m_rect.left;
    // A press in the delay column opens the editor. A press elsewhere saves any edit on a
    // different row.
    if (m_hover >= 0 && x >= kDelayLeft && x < kDelayRight)
        ShowEdit();
    else if (m_editItem >= 0 && m_editItem != m_selected)
        EndEdit(true);
    // VN_PRESSED is sent for every press inside the list, with -1 for empty space below the rows.
    SendMessageW(VN_PRESSED, UINT(m_selected), 0);
    if (old != m_selected) Changed();
    return 1;
}

int CRecordList::OnControlLButtonUp(UINT, CPoint point) {
    // Ends any editor drag, wherever the release lands.
    m_rowEdit.Release();
    return m_enabled && m_rect.PtInRect(point) ? 1 : 0;
}

int CRecordList::OnControlRButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    int hover = HitRow(point);
    m_hover = hover;
    bool changed = hover != m_selected;
    m_selected = hover;
    // Right-clicking selects the row under the pointer. VN_RCLICK is sent only when a row was hit.
    if (hover >= 0) SendMessageW(VN_RCLICK, UINT(m_selected), 0);
    if (changed) Changed();
    return m_rect.PtInRect(point);
}

int CRecordList::OnControlScroll(int, UINT direction, CPoint point) {
    int total = GetItemCount() * m_itemHeight;
    if (total <= m_rect.Height() || !GetPaintRect().PtInRect(point)) return 0;
    // Each wheel notch moves 10 scroll units, and direction 1 scrolls down. A moved view saves the
    // edit.
    int pos =
        std::clamp(m_vbar->GetScrollPos() + (direction == 1 ? 10 : -10), 0, m_vbar->GetScrollMax());
    if (pos != m_vbar->GetScrollPos()) {
        ScrollTo(pos);
        EndEdit(true);
        Changed();
    }
    return 1;
}

int CRecordList::OnControlKeyDown(UINT key, UINT, UINT) {
    if (m_editItem < 0) return 0;
    // Maps the editor's key outcome onto the list: an edit repaints, commit saves, cancel drops.
    switch (m_rowEdit.OnKeyDown(this, GetEditRect(), key)) {
        case RowEditor::Key::Unhandled:
            return 0;
        case RowEditor::Key::Handled:
            return 1;
        case RowEditor::Key::Edited:
            Changed();
            return 1;
        case RowEditor::Key::Commit:
            EndEdit(true);
            return 1;
        case RowEditor::Key::Cancel:
            EndEdit(false);
            return 1;
    }
    return 1;
}

int CRecordList::OnControlChar(UINT ch) {
    if (m_editItem < 0) return 0;
    // While editing, every character is consumed, even when the editor ignores it.
    if (m_rowEdit.OnChar(this, GetEditRect(), ch)) Changed();
    return 1;
}

int CRecordList::SetControlFocus(int focus) {
    MPanel::SetControlFocus(focus);
    // Losing the focus saves the edit in progress.
    if (!focus) EndEdit(true);
    return 0;
}

// --- drawing ---------------------------------------------------------------------------------

void CRecordList::Render(cairo_t* cr, int slice) {
    MPanel::Render(cr, slice);
    // The mutex is recursive because ScrollOffset, called under this lock, takes it again through
    // GetItemCount.
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    int n = int(m_rows.size());
    if (n == 0) return;
    int H = m_rect.Height(), h = m_itemHeight;
    int c = ScrollOffset();
    // Only the rows in view are drawn. With H=200, h=25 and offset 150, they are rows 6 to 14, or
    // fewer when the list is shorter.
    int first = std::max(0, c / h);
    int last = std::max(0, std::min(n - 1, (H + c) / h));
    TextStyle style = GetTextStyle();
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    for (int i = first; i <= last; ++i) {
        RecordItem* row = m_rows[size_t(i)];
        // Each row's rectangle is saved on the row as it is drawn.
        row->rect = RowRect(i);
        CRect r = row->rect;
        CRect outline(0, r.top, r.right - 1, r.top + h - 1);
        if (i == m_selected) MRender::DrawRectangle(cr, outline, m_selectColor);
        if (i == m_hover) MRender::DrawRectangle(cr, outline, m_hoverColor);
        MRender::DrawTextW(cr, CRect(0, r.top, 160, r.bottom), row->text, m_textColor, style,
                           centred);
        // Columns run 0–160 for the text, 180–280 for the action and 300–420 for the delay. Types
        // 2 and 3 name key down and key up, and any other type leaves the column blank.
        const wchar_t* action = row->type == 2 ? L"Key Down" : row->type == 3 ? L"Key Up" : L"";
        MRender::DrawTextW(cr, CRect(180, r.top, 280, r.bottom), action, m_textColor, style,
                           centred);
        if (i == m_editItem) {
            CRect box = LocalEditBox();
            MRender::FillSolidRect(cr, box, ArgbFromColorRef(m_editBkColor));
            m_rowEdit.Editor().Draw(cr, box, m_textColor, 0xFF3A6EA5, false);
        } else {
            MRender::DrawTextW(cr, CRect(kDelayLeft, r.top, kDelayRight, r.bottom),
                               std::to_wstring(row->delay), m_textColor, style, centred);
        }
    }
}

}  // namespace VornUI
