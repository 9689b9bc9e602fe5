// DListBox.cpp — named rows with hover, selection, scrolling and renaming.
#include "vornui/controls/DListBox.h"

#include "vornui/ControlFactory.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"

namespace VornUI {

// Registers DListBox with kBothFactories; the last argument builds the list from the factory's
// parent, id, rect and visible.
VORNUI_REGISTER_CONTROL(DListBox, kBothFactories, new DListBox(parent, id, rect, visible))

namespace {

// The limit hint: amber ink on a dark plate, as the program's other notices.
constexpr Color kHintPlate = 0xF0101820;
constexpr Color kHintInk = 0xFFF0A040;
// A hovered row is a lighter shade of the selection; the selected row also has a bar at its
// left edge, so the two never look alike.
constexpr unsigned kHoverAlpha = 0x60;
// The bar is what tells the selected row apart from a hovered one, which only gets the lighter
// fill.
constexpr int kSelectedBarWidth = 3;
constexpr Color kSelectedBar = 0xFF10A8FD;

}  // namespace

DListBox::DListBox(MObject* parent, UINT id, CRect rect, int visible)
    : RowListOf(parent, id, rect, visible, 32, 0) {}

DListBox::~DListBox() {
    // The icon surface has been owned by the list since SetImage loaded it.
    if (m_icon) cairo_surface_destroy(m_icon);
}

// --- rows ------------------------------------------------------------------------------------

int DListBox::AddString(const wchar_t* text, LONG data, int value) {
    // A null text is stored as an empty name, and the list scrolls to show the new last row.
    int index = Append(new DListItem{text ? text : L"", value, data, {}});
    Relayout(Scroll::ToEnd);
    Changed();
    return index;
}

int DListBox::InsertString(int index, const wchar_t* text, int value, LONG data) {
    int n = int(m_rows.size());
    // Valid indices are -1 to n - 1, with -1 meaning append; inserting into an empty list
    // therefore works only with -1.
    if (index < -1 || index >= n) return -1;
    if (index == -1) index = n;
    m_rows.insert(m_rows.begin() + index, new DListItem{text ? text : L"", value, data, {}});
    // Rows after the new one moved down: keep the same rows selected and edited.
    if (m_selected >= index) ++m_selected;
    if (m_editItem >= index) ++m_editItem;
    // Rows under the pointer have moved, so the hover is cleared rather than pointed at a
    // different row.
    m_hover = -1;
    Relayout(Scroll::Keep);
    Changed();
    return index;
}

int DListBox::AddItem(const wchar_t* text, LONG data) {
    // A row added this way has value -1, and the list scrolls to the top.
    int index = Append(new DListItem{text ? text : L"", -1, data, {}});
    Relayout(Scroll::ToTop);
    Changed();
    return index;
}

WideString DListBox::GetItemText(int index) const {
    if (index < 0 || index >= int(m_rows.size())) return {};
    return m_rows[size_t(index)]->text;
}

int DListBox::ModifyItemString(int index, const wchar_t* text) {
    if (index < 0 || index >= int(m_rows.size())) return 0;
    m_rows[size_t(index)]->text = text ? text : L"";
    SetUpdate(0);  // shows on the next repaint
    return 1;
}

LONG DListBox::GetItemData(int index) const {
    if (index < 0 || index >= int(m_rows.size())) return 0;
    return m_rows[size_t(index)]->data;
}

int DListBox::SetItemData(int index, LONG data) {
    if (index < 0 || index >= int(m_rows.size())) return 0;
    m_rows[size_t(index)]->data = data;
    return 1;
}

// Returns the first exact match; a null text matches an empty name.
int DListBox::FindString(const wchar_t* text) const {
    WideString wanted = text ? text : L"";
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->text == wanted) return int(i);
    return -1;
}

int DListBox::FindItemData(LONG data) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->data == data) return int(i);
    return -1;
}

LONG DListBox::GetCurData() const {
    // With nothing selected (-1), GetItemData's range check returns 0.
    return GetItemData(m_selected);
}

int DListBox::SetCurData(LONG data) {
    // Data that is not found leaves the selection as it was and returns -1.
    int index = FindItemData(data);
    if (index >= 0) SetCurSel(index);
    return index;
}

CRect DListBox::GetItemRect(int index) const {
    if (index < 0 || index >= int(m_rows.size())) return {};
    // The rect where Render last drew the row; a row never drawn keeps the empty rect it was
    // created with.
    return m_rows[size_t(index)]->rect;
}

int DListBox::SetImage(const wchar_t* file, int frames) {
    if (!file) return 0;
    cairo_surface_t* icon = MRender::LoadImageFromFile(Manager::SkinPath(file));
    if (!icon) return 0;
    // The old icon is freed only after the new one has loaded, so a failed load keeps the old
    // icon.
    if (m_icon) cairo_surface_destroy(m_icon);
    m_icon = icon;
    // At least one frame, because Render divides the sheet's width by m_iconFrames.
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
    // Without a row being edited, the box is empty.
    if (m_editItem < 0) return {};
    CRect row = RowRect(m_editItem);
    int size = m_fontSize;
    int band = size + 6, lift = 0;
    // The band's height follows the font size: 8 gives 12, 14 gives 20 lifted by 1, 16 gives 24
    // lifted by 1, and any other size gives size + 6.
    if (size == 8)
        band = size + 4;
    else if (size == 14) {
        band = size + 6;
        lift = 1;
    } else if (size == 16) {
        band = size + 8;
        lift = 1;
    }
    // The band is centred in the row. A 32-pixel row with a 20-pixel band at size 14 gets top =
    // row.top + 6 - 1.
    int top = row.top + (row.Height() - band) / 2 - lift;
    return CRect(row.left + m_textIndent, top, row.right - 10, top + band);
}

CRect DListBox::EditorBox() const {
    CRect box = GetEditRect();
    // Matches the 3-pixel deflate Render uses when it draws the editor.
    if (!box.IsRectEmpty()) box.DeflateRect(3, 0);  // the editor's margins
    return box;
}

void DListBox::ShowEdit(int row) {
    if (!m_enableEdit || !m_enabled) return;
    OpenEditor(
        [this](TextEditor& editor) {
            // The hint can show once for each editing session.
            m_limitHintShown = false;
            TextStyle style = GetTextStyle();
            style.sizePx = m_fontSize;
            editor.SetStyle(style);
            // The limit holds for typing only: a longer existing name is shown whole.
            editor.SetLimit(0);
            // With the limit lifted while the name is set, a stored name longer than kRenameLimit
            // is not cut.
            editor.SetText(GetItemText(m_editItem));
            editor.SetLimit(kRenameLimit);
        },
        row);
}

bool DListBox::StoreEdit(int row, const WideString& typed) {
    // Returns whether the name changed; `row` must be a valid index.
    if (m_rows[size_t(row)]->text == typed) return false;
    m_rows[size_t(row)]->text = typed;
    return true;
}

// --- input -----------------------------------------------------------------------------------

int DListBox::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.PtInRect(point)) return 0;
    // Presses inside the open editor go to it before any row handling.
    if (PressInEditor(point)) return 1;
    m_hover = HitRow(point);
    if (m_hover >= 0) {
        m_selected = m_hover;
        SendMessageW(VN_PRESSED, UINT(m_hover), 0);
        // Pressing a different row commits the edit that is open.
        if (m_editItem >= 0 && m_editItem != m_selected) EndEdit(true);
    }
    Changed();
    return 1;
}

int DListBox::OnControlLButtonUp(UINT, CPoint point) {
    // The editor's release is taken first, so a drag that started in it ends there even when
    // released outside the list.
    if (m_rowEdit.Release()) return 1;
    if (!m_enabled || !m_rect.PtInRect(point)) return 0;
    int row = HitRow(point);
    // A click is reported only when the button is released over the same row that m_hover holds.
    if (row >= 0 && row == m_hover) {
        m_selected = row;
        SendMessageW(VN_CLICKED, UINT(row), 0);
    }
    return 1;
}

int DListBox::OnControlRButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    const bool changed = SelectRowAt(point);
    if (m_rect.PtInRect(point)) SendMessageW(VN_RCLICK, UINT(m_selected), 0);
    if (changed) Changed();
    // Returns 1 only when the release is inside the list.
    return m_rect.PtInRect(point);
}

void DListBox::OnEditLimit() {
    // Nothing shows without a hint text, and an already shown hint is not repainted.
    if (m_limitHint.empty() || m_limitHintShown) return;
    m_limitHintShown = true;
    Changed();
}

void DListBox::DrawLimitHint(cairo_t* cr) {
    if (!m_limitHintShown || m_editItem < 0) return;
    // As wide as the list, on as many lines as the text needs (names' lists are narrow).
    TextStyle style = GetTextStyle();
    // Two pixels smaller than the list's font, but never under 10.
    style.sizePx = std::max(10, m_fontSize - 2);
    const CRect box = LocalEditBox();
    const int width = m_rect.Width() - 4;
    const CSize text = MRender::GetTextBounds(m_limitHint, style, DT_WORDBREAK, width - 12);
    const int height = text.cy + 8;
    // Under the box, or over it when the list ends below the box.
    int top = box.bottom + 2;
    // In a list 200 high, a box ending at 180 with a 30-pixel plate gives 182 + 30 > 200, so the
    // plate moves to box.top - 32.
    if (top + height > m_rect.Height()) top = box.top - 2 - height;
    const CRect plate(2, top, 2 + width, top + height);
    MRender::FillSolidRect(cr, plate, kHintPlate);
    MRender::DrawRectangle(cr, plate, kHintInk);
    CRect inner = plate;
    inner.DeflateRect(6, 4);
    MRender::DrawTextW(cr, inner, m_limitHint, kHintInk, style, DT_LEFT | DT_TOP | DT_WORDBREAK);
}

void DListBox::OnEditEnter() {
    // When the list holds focus, clearing focus is the step taken; otherwise the edit is committed
    // directly.
    if (m_manager && m_manager->GetFocusControl() == this)
        m_manager->SetFocusControl(nullptr);
    else
        EndEdit(true);
}

// --- drawing ---------------------------------------------------------------------------------

void DListBox::Render(cairo_t* cr, int slice) {
    MPanel::Render(cr, slice);
    int first = 0, last = -1;
    // When no row is visible, the limit hint is not drawn either.
    if (!VisibleRows(first, last)) return;
    int h = m_itemHeight;
    // The icon sheet holds its frames side by side.
    int iconW = m_icon ? cairo_image_surface_get_width(m_icon) / m_iconFrames : 0;
    int iconH = m_icon ? cairo_image_surface_get_height(m_icon) : 0;
    TextStyle style = GetTextStyle();
    for (int i = first; i <= last; ++i) {
        DListItem* row = m_rows[size_t(i)];
        // The drawn rect is stored for GetItemRect and the row's later lookups.
        row->rect = RowRect(i);
        CRect r = row->rect;
        if (i == m_selected) {
            MRender::FillSolidRect(cr, CRect(1, r.top, r.right - 1, r.bottom), m_selectColor);
            MRender::FillSolidRect(cr, CRect(1, r.top, 1 + kSelectedBarWidth, r.bottom),
                                   kSelectedBar);
        } else if (i == m_hover) {
            MRender::FillSolidRect(cr, CRect(1, r.top, r.right - 1, r.bottom),
                                   WithAlpha(m_hoverColor, kHoverAlpha));
        }
        if (m_icon) {
            // A selected row uses frame 1 when the sheet has one, otherwise frame 0.
            int frame = i == m_selected ? std::min(1, m_iconFrames - 1) : 0;
            // The icon is centred in the indent column and within the row.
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
            // The row being edited shows the editor instead of its name.
            continue;
        }
        MRender::DrawTextW(cr, CRect(m_textIndent, r.top, r.right, r.bottom), row->text,
                           m_textColor, style, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    // The hint is drawn last so it lies over the rows it covers.
    DrawLimitHint(cr);
}

}  // namespace VornUI
