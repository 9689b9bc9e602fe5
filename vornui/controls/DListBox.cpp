// DListBox.cpp — named rows with hover, selection, scrolling and renaming.
#include "vornui/controls/DListBox.h"

#include "vornui/ControlFactory.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(DListBox, kBothFactories, new DListBox(parent, id, rect, visible))

namespace {
constexpr int kRenameLimit = 10;
}

DListBox::DListBox(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible),
      m_hoverColor(Manager::GetSelectColor()),
      m_selectColor(Manager::GetSelectColor()) {
    m_textColor = 0xFFFFFFFF;
}

DListBox::~DListBox() {
    if (m_editItem >= 0) m_rowEdit.Close(this);
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    for (DListItem* row : m_rows) delete row;
    if (m_icon) cairo_surface_destroy(m_icon);
}

// --- rows ------------------------------------------------------------------------------------

int DListBox::ScrollOffset() const {
    int n = GetItemCount(), h = m_itemHeight, H = m_rect.Height();
    int range = m_vbar->GetScrollMax();
    if (n * h <= H || range < 1) return 0;
    return int(long(m_vbar->GetScrollPos()) * (n * h - H) / range);
}

void DListBox::Relayout(bool toEnd, bool toTop) {
    int total = GetItemCount() * m_itemHeight;
    m_vbar->SetScrollRange(total);
    SetVirtualHeight(total);
    if (toEnd)
        ScrollTo(total);
    else if (toTop)
        ScrollTo(0);
    else
        ScrollTo(m_vbar->GetScrollPos());
}

void DListBox::Changed() {
    SetUpdate(0);
    if (m_visible) UpdateControl(1);
}

int DListBox::AddString(const wchar_t* text, LONG data, int value) {
    int index;
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowLock);
        m_rows.push_back(new DListItem{text ? text : L"", value, data, {}});
        index = int(m_rows.size()) - 1;
    }
    Relayout(true, false);
    Changed();
    return index;
}

int DListBox::InsertString(int index, const wchar_t* text, int value, LONG data) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowLock);
        int n = int(m_rows.size());
        if (index < -1 || index >= n) return -1;
        if (index == -1) index = n;
        m_rows.insert(m_rows.begin() + index, new DListItem{text ? text : L"", value, data, {}});
        // Rows after the new one moved down: keep the same rows selected and edited.
        if (m_selected >= index) ++m_selected;
        if (m_editItem >= index) ++m_editItem;
        m_hover = -1;
    }
    Relayout(false, false);
    Changed();
    return index;
}

int DListBox::AddItem(const wchar_t* text, LONG data) {
    int index;
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowLock);
        m_rows.push_back(new DListItem{text ? text : L"", -1, data, {}});
        index = int(m_rows.size()) - 1;
    }
    Relayout(false, true);
    Changed();
    return index;
}

int DListBox::DeleteItem(int index) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowLock);
        if (index < 0 || index >= int(m_rows.size())) return 0;
        if (m_editItem == index)
            EndEdit(false);
        else if (m_editItem > index)
            --m_editItem;
        delete m_rows[size_t(index)];
        m_rows.erase(m_rows.begin() + index);
        m_hover = m_selected = -1;
    }
    Relayout(false, false);
    Changed();
    return 1;
}

int DListBox::DeleteAllItems() {
    EndEdit(false);
    {
        std::lock_guard<std::recursive_mutex> lock(m_rowLock);
        for (DListItem* row : m_rows) delete row;
        m_rows.clear();
        m_hover = m_selected = -1;
    }
    Relayout(false, true);
    Changed();
    return 1;
}

int DListBox::GetItemCount() const {
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    return int(m_rows.size());
}

WideString DListBox::GetItemText(int index) const {
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    if (index < 0 || index >= int(m_rows.size())) return {};
    return m_rows[size_t(index)]->text;
}

int DListBox::ModifyItemString(int index, const wchar_t* text) {
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    if (index < 0 || index >= int(m_rows.size())) return 0;
    m_rows[size_t(index)]->text = text ? text : L"";
    SetUpdate(0);  // shows on the next repaint
    return 1;
}

LONG DListBox::GetItemData(int index) const {
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    if (index < 0 || index >= int(m_rows.size())) return 0;
    return m_rows[size_t(index)]->data;
}

int DListBox::SetItemData(int index, LONG data) {
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    if (index < 0 || index >= int(m_rows.size())) return 0;
    m_rows[size_t(index)]->data = data;
    return 1;
}

int DListBox::FindString(const wchar_t* text) const {
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    WideString wanted = text ? text : L"";
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->text == wanted) return int(i);
    return -1;
}

int DListBox::FindItemData(LONG data) const {
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->data == data) return int(i);
    return -1;
}

int DListBox::SetCurSel(int index) {
    if (index < -1 || index >= GetItemCount()) return 0;
    if (index != m_selected) {
        m_selected = index;
        Changed();
    }
    return 1;
}

LONG DListBox::GetCurData() const {
    return GetItemData(m_selected);
}

int DListBox::SetCurData(LONG data) {
    int index = FindItemData(data);
    if (index >= 0) SetCurSel(index);
    return index;
}

void DListBox::SwapItem(int a, int b) {
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    int n = int(m_rows.size());
    if (a == b || a < 0 || b < 0 || a >= n || b >= n) return;
    std::swap(m_rows[size_t(a)], m_rows[size_t(b)]);
}

CRect DListBox::GetItemRect(int index) const {
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    if (index < 0 || index >= int(m_rows.size())) return {};
    return m_rows[size_t(index)]->rect;
}

CRect DListBox::RowRect(int index) const {
    int top = index * m_itemHeight - ScrollOffset();
    return CRect(0, top, m_rect.Width(), top + m_itemHeight);
}

int DListBox::HitRow(CPoint point) const {
    if (!m_rect.PtInRect(point)) return -1;
    int n = GetItemCount();
    int y = point.y - m_rect.top + ScrollOffset();
    int row = y / m_itemHeight;
    return y >= 0 && row < n ? row : -1;
}

void DListBox::SetItemHeight(int height) {
    if (height <= 0) return;
    m_itemHeight = height;
    Relayout(false, false);
    Changed();
}

int DListBox::SetImage(const wchar_t* file, int frames) {
    if (!file) return 0;
    cairo_surface_t* icon = MRender::LoadImageFromFile(Manager::SkinPath(file));
    if (!icon) return 0;
    if (m_icon) cairo_surface_destroy(m_icon);
    m_icon = icon;
    m_iconFrames = std::max(1, frames);
    Changed();
    return 1;
}

int DListBox::SetEditImage(const wchar_t* file, int) {
    if (!m_manager || !file) return 0;
    m_editImage = m_manager->AddImgResInfo(file, 4);
    return m_editImage ? 1 : 0;
}

// --- renaming --------------------------------------------------------------------------------

CRect DListBox::LocalEditBox() const {
    if (m_editItem < 0) return {};
    CRect row = RowRect(m_editItem);
    int size = m_fontSize;
    int band = size + 6, lift = 0;
    if (size == 8)
        band = size + 4;
    else if (size == 14) {
        band = size + 6;
        lift = 1;
    } else if (size == 16) {
        band = size + 8;
        lift = 1;
    }
    int top = row.top + (row.Height() - band) / 2 - lift;
    return CRect(row.left + m_textIndent, top, row.right - 10, top + band);
}

CRect DListBox::GetEditRect() const {
    CRect box = LocalEditBox();
    if (box.IsRectEmpty()) return box;
    CRect paint = GetPaintRect();
    box.OffsetRect(paint.left, paint.top);
    return box;
}

CRect DListBox::EditorBox() const {
    CRect box = GetEditRect();
    if (!box.IsRectEmpty()) box.DeflateRect(3, 0);  // the editor's margins
    return box;
}

void DListBox::ShowEdit() {
    if (!m_enableEdit || !m_enabled || m_selected < 0 || m_selected >= GetItemCount()) return;
    if (m_editItem >= 0 && m_editItem != m_selected) EndEdit(true);
    m_editItem = m_selected;
    TextStyle style = GetTextStyle();
    style.sizePx = m_fontSize;
    TextEditor& editor = m_rowEdit.Editor();
    editor.SetStyle(style);
    // The limit holds for typing only: a longer existing name is shown whole.
    editor.SetLimit(0);
    editor.SetText(GetItemText(m_editItem));
    editor.SetLimit(kRenameLimit);
    if (m_manager && m_manager->GetFocusControl() != this) m_manager->SetFocusControl(this);
    m_rowEdit.Open(this, EditorBox());
    Changed();
}

void DListBox::EndEdit(bool commit) {
    if (m_editItem < 0) return;
    int row = m_editItem;
    m_editItem = -1;
    m_rowEdit.Close(this);
    bool changed = false;
    if (commit) {
        const WideString& text = m_rowEdit.Editor().GetText();
        std::lock_guard<std::recursive_mutex> lock(m_rowLock);
        if (row < int(m_rows.size()) && m_rows[size_t(row)]->text != text) {
            m_rows[size_t(row)]->text = text;
            changed = true;
        }
    }
    Changed();
    if (changed) SendMessageW(VN_EDITEND, 0, row);
}

// --- input -----------------------------------------------------------------------------------

LONG DListBox::OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    if (IsScrollBarId(id) && m_editItem >= 0) m_rowEdit.Follow(this, EditorBox());
    return MPanel::OnMessage(id, code, wParam, lParam);
}

int DListBox::OnControlMouseMove(UINT flags, CPoint point) {
    if (m_rowEdit.Drag(this, EditorBox(), flags, point.x - m_rect.left + GetPaintRect().left)) {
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

int DListBox::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.PtInRect(point)) return 0;
    CPoint window(point.x - m_rect.left + GetPaintRect().left,
                  point.y - m_rect.top + GetPaintRect().top);
    if (m_editItem >= 0 && m_rowEdit.Press(this, GetEditRect(), EditorBox(), window)) {
        Changed();
        return 1;
    }
    m_hover = HitRow(point);
    if (m_hover >= 0) {
        m_selected = m_hover;
        SendMessageW(VN_PRESSED, UINT(m_hover), 0);
        if (m_editItem >= 0 && m_editItem != m_selected) EndEdit(true);
    }
    Changed();
    return 1;
}

int DListBox::OnControlLButtonUp(UINT, CPoint point) {
    if (m_rowEdit.Release()) return 1;
    if (!m_enabled || !m_rect.PtInRect(point)) return 0;
    int row = HitRow(point);
    if (row >= 0 && row == m_hover) {
        m_selected = row;
        SendMessageW(VN_CLICKED, UINT(row), 0);
    }
    return 1;
}

int DListBox::OnControlRButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    int hover = HitRow(point);
    m_hover = hover;
    bool changed = hover != m_selected;
    m_selected = hover;
    if (m_rect.PtInRect(point)) SendMessageW(VN_RCLICK, UINT(m_selected), 0);
    if (changed) Changed();
    return m_rect.PtInRect(point);
}

int DListBox::OnControlScroll(int, UINT direction, CPoint point) {
    int total = GetItemCount() * m_itemHeight;
    if (total <= m_rect.Height() || !GetPaintRect().PtInRect(point)) return 0;
    int pos =
        std::clamp(m_vbar->GetScrollPos() + (direction == 1 ? 10 : -10), 0, m_vbar->GetScrollMax());
    if (pos != m_vbar->GetScrollPos()) {
        ScrollTo(pos);
        if (m_editItem >= 0) m_rowEdit.Follow(this, EditorBox());
        Changed();
    }
    return 1;
}

int DListBox::OnControlKeyDown(UINT key, UINT, UINT) {
    if (m_editItem < 0) return 0;
    switch (m_rowEdit.OnKeyDown(this, EditorBox(), key)) {
        case RowEditor::Key::Unhandled:
            return 0;
        case RowEditor::Key::Handled:
            return 1;
        case RowEditor::Key::Edited:
            Changed();
            return 1;
        case RowEditor::Key::Commit:
            // Enter takes the focus away from the list, which commits the new name.
            if (m_manager && m_manager->GetFocusControl() == this)
                m_manager->SetFocusControl(nullptr);
            else
                EndEdit(true);
            return 1;
        case RowEditor::Key::Cancel:
            EndEdit(false);
            return 1;
    }
    return 1;
}

int DListBox::OnControlChar(UINT ch) {
    if (m_editItem < 0) return 0;
    if (m_rowEdit.OnChar(this, EditorBox(), ch)) Changed();
    return 1;
}

int DListBox::SetControlFocus(int focus) {
    MPanel::SetControlFocus(focus);
    if (!focus) EndEdit(true);
    return 0;
}

// --- drawing ---------------------------------------------------------------------------------

void DListBox::Render(cairo_t* cr, int slice) {
    MPanel::Render(cr, slice);
    std::lock_guard<std::recursive_mutex> lock(m_rowLock);
    int n = int(m_rows.size());
    if (n == 0) return;
    int H = m_rect.Height(), h = m_itemHeight;
    int c = ScrollOffset();
    int first = std::max(0, c / h);
    int last = std::max(0, std::min(n - 1, (H + c) / h));
    int iconW = m_icon ? cairo_image_surface_get_width(m_icon) / m_iconFrames : 0;
    int iconH = m_icon ? cairo_image_surface_get_height(m_icon) : 0;
    TextStyle style = GetTextStyle();
    for (int i = first; i <= last; ++i) {
        DListItem* row = m_rows[size_t(i)];
        row->rect = RowRect(i);
        CRect r = row->rect;
        if (i == m_hover)
            MRender::FillSolidRect(cr, CRect(1, r.top, r.right - 1, r.bottom), m_hoverColor);
        else if (i == m_selected)
            MRender::FillSolidRect(cr, CRect(1, r.top, r.right - 1, r.bottom), m_selectColor);
        if (m_icon) {
            int frame = i == m_selected ? std::min(1, m_iconFrames - 1) : 0;
            int x = (m_textIndent - iconW) / 2, y = r.top + (h - iconH) / 2;
            MRender::DrawImage(cr, m_icon, CRect(x, y, x + iconW, y + iconH),
                               CRect(frame * iconW, 0, (frame + 1) * iconW, iconH));
        }
        if (i == m_editItem) {
            if (m_editImage && m_editImage->image)
                MRender::DrawImageFrame(
                    cr, m_editImage->image, CRect(47, r.top, r.right - 6, r.bottom),
                    m_editImage->frameWidth, 0, m_editImage->frameWidth, m_editImage->height, 6);
            CRect box = LocalEditBox();
            MRender::FillSolidRect(cr, box, ArgbFromColorRef(m_editBkColor));
            CRect inner = box;
            inner.DeflateRect(3, 0);
            m_rowEdit.Editor().Draw(cr, inner, m_textColor, 0xFF3A6EA5, false);
            continue;
        }
        MRender::DrawTextW(cr, CRect(m_textIndent, r.top, r.right, r.bottom), row->text,
                           m_textColor, style, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

}  // namespace VornUI
