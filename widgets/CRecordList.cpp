// CRecordList.cpp — macro records with delay editing.
#include "widgets/CRecordList.h"

#include "vornui/ControlFactory.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"

namespace VornUI {

// Registers the list with both control factories, built from the parent, id, rectangle and
// visibility they are given.
VORNUI_REGISTER_CONTROL(CRecordList, kBothFactories, new CRecordList(parent, id, rect, visible))

namespace {
constexpr int kDelayDigits = 5;
// These are the delay column's edges, relative to the list: a click between them opens the delay
// box, and drawing puts the delay or the box there.
constexpr int kDelayLeft = 300;
constexpr int kDelayRight = 420;
constexpr unsigned kSelectedAlpha = 0x50, kHoverAlpha = 0x28;
}  // namespace

CRecordList::CRecordList(MObject* parent, UINT id, CRect rect, int visible)
    : RowListOf(parent, id, rect, visible, 41, 1) {
    m_hAlign = 1;
    m_rowEdit.Editor().SetNumberOnly(true);
    // Five digits cap a typed delay at 99999.
    m_rowEdit.Editor().SetLimit(kDelayDigits);
}

CRecordList::~CRecordList() = default;

int CRecordList::AddString(WideString text, int type, int value, int delay) {
    int index = Append(new RecordItem{std::move(text), type, value, delay, {}});
    Relayout(Scroll::ToEnd);
    // After the relayout, an open delay box follows its row to the row's new place.
    if (m_editItem >= 0) m_rowEdit.Follow(this, GetEditRect());
    Changed();
    return index;
}

bool CRecordList::UpdateDelayTime(int delay) {
    if (m_rows.empty()) return false;
    m_rows.back()->delay = delay;
    Changed();
    return true;
}

std::vector<RecordItem*> CRecordList::GetRecordItems() const {
    return m_rows;
}

// --- delay editing ---------------------------------------------------------------------------

CRect CRecordList::LocalEditBox() const {
    // The box is empty when no row is edited. Example: a row at top 82 that is 41 high, with a
    // 12-pixel font, gives a band of 15 and a top of 82 + (41 − 15) / 2 = 95, so the box is (300,
    // 95, 420, 110).
    if (m_editItem < 0) return {};
    CRect row = RowRect(m_editItem);
    int band = m_fontSize + 3;
    int top = row.top + (row.Height() - band) / 2;
    return CRect(kDelayLeft, top, kDelayRight, top + band);
}

void CRecordList::ShowEdit() {
    // The click handler makes the hovered row the selected one before it calls here, so in that
    // path both name the same row.
    if (!m_enableEdit || !m_enabled || m_hover < 0) return;
    // The box edits the selected row, so it must start from that row's delay: starting from the
    // hovered row's would write another row's delay into this one on Enter.
    OpenEditor([this](TextEditor& editor) {
        editor.SetStyle(GetTextStyle());
        editor.SetAlignment(m_hAlign);
        editor.SetText(std::to_wstring(m_rows[size_t(m_selected)]->delay));
    });
}

bool CRecordList::StoreEdit(int row, const WideString& typed) {
    // An emptied box means the shortest delay the list offers.
    const int delay = typed.empty() ? 10 : int(std::wcstol(typed.c_str(), nullptr, 10));
    if (m_rows[size_t(row)]->delay == delay) return false;
    m_rows[size_t(row)]->delay = delay;
    return true;
}

// --- input -----------------------------------------------------------------------------------

int CRecordList::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.PtInRect(point)) return 0;
    // A press inside the open delay box belongs to the editor and leaves the selection alone.
    if (PressInEditor(point)) return 1;
    m_hover = HitRow(point);
    int old = m_selected;
    // A click off every row selects -1, which VN_PRESSED then carries as UINT(-1).
    m_selected = m_hover;
    int x = point.x - m_rect.left;
    // Any other click ends an open edit, unless it lands on the edited row itself.
    if (m_hover >= 0 && x >= kDelayLeft && x < kDelayRight)
        ShowEdit();
    else if (m_editItem >= 0 && m_editItem != m_selected)
        EndEdit(true);
    SendMessageW(VN_PRESSED, UINT(m_selected), 0);
    if (old != m_selected) Changed();
    return 1;
}

int CRecordList::OnControlLButtonUp(UINT, CPoint point) {
    m_rowEdit.Release();
    return m_enabled && m_rect.PtInRect(point) ? 1 : 0;
}

int CRecordList::OnControlRButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    const bool changed = SelectRowAt(point);
    // VN_RCLICK is sent only while a row is selected, and Changed follows only when the hit test
    // moved the selection.
    if (m_selected >= 0) SendMessageW(VN_RCLICK, UINT(m_selected), 0);
    if (changed) Changed();
    return m_rect.PtInRect(point);
}

void CRecordList::SetActionTexts(const WideString& down, const WideString& up) {
    if (down == m_keyDown && up == m_keyUp) return;
    m_keyDown = down;
    m_keyUp = up;
    Changed();
}

WideString CRecordList::ActionText(int index) const {
    if (index < 0 || index >= GetItemCount()) return {};
    const int type = m_rows[size_t(index)]->type;
    // Type 2 shows the key-down word and type 3 the key-up word; any other type leaves the column
    // empty.
    return type == 2 ? m_keyDown : type == 3 ? m_keyUp : WideString();
}

void CRecordList::OnRowsScrolled() {
    EndEdit(true);
}

// --- drawing ---------------------------------------------------------------------------------

void CRecordList::Render(cairo_t* cr, int slice) {
    MPanel::Render(cr, slice);
    int first = 0, last = -1;
    if (!VisibleRows(first, last)) return;
    int h = m_itemHeight;
    TextStyle style = GetTextStyle();
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    for (int i = first; i <= last; ++i) {
        RecordItem* row = m_rows[size_t(i)];
        // The rectangle is stored on each paint, so a rect read through GetRecordItems is where
        // that row was last drawn.
        row->rect = RowRect(i);
        CRect r = row->rect;
        // The selected row is filled and outlined, a hovered one only lightly filled: the two
        // outlines alike left a user unsure which row the buttons would move.
        CRect outline(0, r.top, r.right - 1, r.top + h - 1);
        if (i == m_selected) {
            MRender::FillSolidRect(cr, outline, WithAlpha(m_selectColor, kSelectedAlpha));
            MRender::DrawRectangle(cr, outline, m_selectColor);
        } else if (i == m_hover) {
            MRender::FillSolidRect(cr, outline, WithAlpha(m_hoverColor, kHoverAlpha));
        }
        // The columns are the name at x 0 to 160, the action at 180 to 280 and the delay at 300 to
        // 420, each centred on one line.
        MRender::DrawTextW(cr, CRect(0, r.top, 160, r.bottom), row->text, m_textColor, style,
                           centred);
        MRender::DrawTextW(cr, CRect(180, r.top, 280, r.bottom), ActionText(i), m_textColor, style,
                           centred);
        // The edited row shows the editor's live text in the box instead of the stored delay.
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
