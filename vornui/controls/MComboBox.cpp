// MComboBox.cpp — combo box face, its drop-down window and list.
#include "vornui/controls/MComboBox.h"

#include <algorithm>

#include "vornui/ControlFactory.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/access/AccessWords.h"
#include "vornui/native/MessageLoop.h"

namespace VornUI {

// Implements the combo box, its popup window and the list inside it. ShowDropDown builds a
// CComboBoxWnd, whose InitUI creates the CComboBoxList, and gives that list its own copy of the
// items. A chosen row travels as VN_CLICKED tagged kListChoice from the list to the window, then
// to MComboBox::OnMessage with id 0, which selects it and sends VN_CLICKED to the combo's parent.
// Keys reach the open list either through the combo's OnControlKeyDown or the popup's WM_KEYDOWN,
// and both paths go through OnOpenListKey. The popup's destruction calls OnDropDownClosed, which
// ignores any popup that is no longer current.
VORNUI_REGISTER_CONTROL(MComboBox, kBothFactories,
                        new MComboBox(parent, id, rect, title, visible, enabled))
VORNUI_REGISTER_CONTROL(CComboBoxList, kBothFactories, new CComboBoxList(parent, id, rect, visible))

namespace {
constexpr int kMaxRows = 5;
constexpr UINT kListId = 100;
// Tags a VN_CLICKED as a row chosen in the drop-down, so it is not confused with other clicks.
constexpr LPARAM kListChoice = 19;
}  // namespace

// --- drop-down list --------------------------------------------------------------------------

CComboBoxList::CComboBoxList(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {}

void CComboBoxList::SetItems(std::vector<ComboItem> items) {
    m_items = std::move(items);
    m_hover = m_pressed = -1;
    // The scroll range and virtual height both cover every row. For example, 8 items give 240
    // pixels.
    int total = int(m_items.size()) * kRowHeight;
    m_vbar->SetScrollRange(total);
    SetVirtualHeight(total);
    SetUpdate(0);
}

int CComboBoxList::HitRow(CPoint point) const {
    if (!m_rect.PtInRect(point)) return -1;
    // The point is turned into a content y by adding the scroll offset. For example, with the list
    // top at 100, the point at y 175 and the offset at 45, y is 120, which is row 4.
    int y = point.y - m_rect.top + GetScrollOffset().y;
    int row = y / kRowHeight;
    return y >= 0 && row < int(m_items.size()) ? row : -1;
}

int CComboBoxList::OnControlMouseMove(UINT, CPoint point) {
    int hover = HitRow(point);
    // Repaints only when the hovered row changes. The return value reports only whether the point
    // lies inside the list.
    if (hover != m_hover) {
        m_hover = hover;
        UpdateControl(Look::Changed);
    }
    return m_rect.PtInRect(point);
}

int CComboBoxList::OnControlLButtonDown(UINT, CPoint point) {
    m_pressed = HitRow(point);
    UpdateControl(Look::Changed);
    return m_rect.PtInRect(point);
}

int CComboBoxList::OnControlLButtonUp(UINT, CPoint point) {
    int row = HitRow(point);
    int pressed = m_pressed;
    m_pressed = -1;
    UpdateControl(Look::Changed);
    // Only a release over the same row that was pressed chooses it; dragging off the row cancels
    // the choice.
    if (row >= 0 && row == pressed) SendMessageW(VN_CLICKED, UINT(row), kListChoice);
    return m_rect.PtInRect(point);
}

void CComboBoxList::MarkRow(int row) {
    if (m_items.empty()) return;
    // Clamping makes Down on the last row and Up on row 0 stay put. A combo with no selection (-1)
    // marks row 0.
    row = std::clamp(row, 0, int(m_items.size()) - 1);
    const int top = row * kRowHeight, bottom = top + kRowHeight;
    const int offset = GetScrollOffset().y, shown = m_rect.Height();
    const int room = int(m_items.size()) * kRowHeight - shown, max = m_vbar->GetScrollMax();
    // The target is kept in pixels: the row's top when it lies above the view, the offset that
    // puts its bottom at the view's bottom when below, otherwise unchanged. For example, with 8
    // rows, 150 pixels shown and row 6 at offset 0, the target is 60; with a bar maximum of 7 and
    // room 90, the position is (420+89)/90 = 5, which shows 64 pixels.
    const int wanted = top < offset ? top : bottom > offset + shown ? bottom - shown : offset;
    // The bar's position maps 0 … max onto 0 … room pixels: round up so the row shows whole.
    if (wanted != offset && room > 0 && max > 0) ScrollTo((wanted * max + room - 1) / room);
    if (row == m_hover) return;
    m_hover = row;
    UpdateControl(Look::Changed);
}

bool CComboBoxList::OnListKey(UINT key) {
    const int last = int(m_items.size()) - 1;
    switch (key) {
        case VK_UP:
            // Up with nothing marked starts at the last row.
            MarkRow(m_hover < 0 ? last : m_hover - 1);
            return true;
        case VK_DOWN:
            MarkRow(m_hover + 1);
            return true;
        case VK_HOME:
            MarkRow(0);
            return true;
        case VK_END:
            MarkRow(last);
            return true;
        case VK_RETURN:
        case VK_SPACE:
            // Enter or Space without a marked row is still consumed but chooses nothing.
            if (m_hover >= 0 && m_hover <= last)
                SendMessageW(VN_CLICKED, UINT(m_hover), kListChoice);
            return true;
        default:
            return false;
    }
}

void CComboBoxList::Render(cairo_t* cr, int slice) {
    MPanel::Render(cr, slice);
    int off = GetScrollOffset().y;
    int w = m_rect.Width();
    TextStyle style = GetTextStyle();
    for (int i = 0; i < int(m_items.size()); ++i) {
        int top = i * kRowHeight - off;
        // Rows wholly above or below the view are skipped. Each drawn row records its rectangle in
        // view coordinates.
        if (top + kRowHeight <= 0 || top >= m_rect.Height()) continue;
        m_items[size_t(i)].rect = CRect(0, top, w, top + kRowHeight);
        // A pressed row and a hovered row get the same highlight.
        if (i == m_pressed || i == m_hover)
            MRender::FillSolidRect(cr, CRect(2, top + 2, w - 2, top + kRowHeight - 2),
                                   Manager::GetSelectColor());
        MRender::DrawTextW(cr, CRect(8, top, w - 8, top + kRowHeight), m_items[size_t(i)].text,
                           m_textColor, style,
                           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
}

// --- drop-down window ------------------------------------------------------------------------

CComboBoxWnd::CComboBoxWnd(MComboBox* combo) : m_combo(combo) {
    m_parentObject = combo;
}

void CComboBoxWnd::InitUI(CRect client) {
    // The list is inset 6 pixels at the top and bottom; these two margins are the 12 pixels that
    // DropDownRect adds to the height.
    m_list = static_cast<CComboBoxList*>(
        CreateControl(L"CComboBoxList", kListId, CRect(0, 6, client.right, client.bottom - 6)));
}

void CComboBoxWnd::UISize(CRect client) {
    if (m_list) m_list->SetRect(CRect(0, 6, client.right, client.bottom - 6));
}

LONG CComboBoxWnd::OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    if (id == kListId && code == VN_CLICKED && lParam == kListChoice) {
        // The choice is forwarded with id 0, which MComboBox::OnMessage requires, and it reaches
        // the combo before the window closes. After Detach nothing is forwarded, but the window
        // still closes.
        if (m_combo) m_combo->OnMessage(0, VN_CLICKED, wParam, lParam);
        CloseWindow();
    }
    return 0;
}

LRESULT CComboBoxWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A key the open list takes is not passed on to MPopupWnd.
    if (msg == WM_KEYDOWN && m_combo && m_combo->OnOpenListKey(UINT(wParam))) return 0;
    return MPopupWnd::OnWindowMessage(msg, wParam, lParam);
}

void CComboBoxWnd::OnDestroyMessage(HWND hwnd) {
    MPopupWnd::OnDestroyMessage(hwnd);
    // Clearing m_list makes GetList return null once the window is gone, so the combo's key path
    // (OnOpenListKey) stops reaching the list.
    m_list = nullptr;
    if (m_combo) m_combo->OnDropDownClosed(this);
}

// --- combo box -------------------------------------------------------------------------------

MComboBox::MComboBox(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                     int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled) {
    m_frameCount = 4;
    m_tabStop = 1;
}

MComboBox::~MComboBox() {
    // Detaching first means that callbacks from the popup while it is torn down no longer reach
    // the combo being destroyed.
    if (m_popup) m_popup->Detach();
    m_popup.reset();
}

int MComboBox::AddItem(const wchar_t* text, LONG data, const wchar_t* text2, Color colour) {
    return InsertItem(-1, text, data, text2, colour);
}

int MComboBox::InsertItem(int index, const wchar_t* text, LONG data, const wchar_t* text2,
                          Color colour) {
    int n = int(m_items.size());
    if (index < -1 || index >= n) return -1;
    // Only -1 appends; an index equal to the count is rejected by the check above.
    if (index == -1) index = n;
    m_items.insert(m_items.begin() + index,
                   ComboItem{text ? text : L"", text2 ? text2 : L"", data, colour, {}});
    // For example, with item 2 selected, inserting at 1 moves the selection to 3.
    if (m_selected >= index) ++m_selected;  // the same item stays selected
    return index;
}

int MComboBox::DeleteItem(int index) {
    if (index < 0 || index >= int(m_items.size())) return 0;
    m_items.erase(m_items.begin() + index);
    // Deleting the selected item clears the selection and the shown title; deleting an earlier
    // item shifts the selection down by one.
    if (m_selected == index) {
        m_selected = -1;
        m_title.clear();
        if (m_visible) UpdateControl(Look::Changed);
    } else if (m_selected > index) {
        --m_selected;
    }
    return 1;
}

int MComboBox::DelAllItems() {
    m_items.clear();
    m_selected = -1;
    m_title.clear();
    if (m_visible) UpdateControl(Look::Changed);
    return 1;
}

int MComboBox::GetCount() const {
    return int(m_items.size());
}

int MComboBox::SetCurSel(int index) {
    if (index == -1) {
        m_selected = -1;
        m_title.clear();
    } else if (index >= 0 && index < int(m_items.size())) {
        m_selected = index;
        m_title = m_items[size_t(index)].text;
    } else {
        return 0;
    }
    // Both the selecting and the clearing paths fall through to the repaint and the accessibility
    // events; the parent gets no VN_CLICKED from here.
    if (m_visible) UpdateControl(Look::Changed);
    // Its name is the chosen text: the value assistive technologies read.
    access::NameChanged(*this);
    access::ValueChanged(*this);
    return 1;
}

LONG MComboBox::GetCurData() const {
    return GetItemData(m_selected);
}

int MComboBox::SetItemData(int index, LONG data) {
    if (index < 0 || index >= int(m_items.size())) return 0;
    m_items[size_t(index)].data = data;
    return 1;
}

LONG MComboBox::GetItemData(int index) const {
    if (index < 0 || index >= int(m_items.size())) return 0;
    return m_items[size_t(index)].data;
}

int MComboBox::SetItemText(int index, WideString text) {
    if (index < 0 || index >= int(m_items.size())) return 0;
    // Unchanged text returns 1 without a repaint.
    if (m_items[size_t(index)].text == text) return 1;
    m_items[size_t(index)].text = text;
    // Renaming the selected item also updates the text shown on the face.
    if (index == m_selected) m_title = text;
    if (m_visible) UpdateControl(Look::Changed);
    return 1;
}

WideString MComboBox::GetItemText(int index) const {
    if (index < 0 || index >= int(m_items.size())) return {};
    return m_items[size_t(index)].text;
}

int MComboBox::FindData(LONG data) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].data == data) return int(i);
    return -1;
}

int MComboBox::SelectData(LONG data) {
    int index = FindData(data);
    if (index < 0) return 0;
    SetCurSel(index);
    return 1;
}

void MComboBox::SetBackImage(const wchar_t* file) {
    m_backImage = file ? file : L"";
}

void MComboBox::SetBackImage(UINT, WideString) {
    m_backImage.clear();
}

void MComboBox::SetShowModeMID(int left, int top, int right, int bottom) {
    m_midLeft = left;
    m_midTop = top;
    m_midRight = right;
    m_midBottom = bottom;
    if (m_visible) UpdateControl(Look::Changed);
}

CRect MComboBox::TextRect() const {
    if (!m_textRect.IsRectEmpty()) return m_textRect;
    return CRect(6, 6, m_rect.Width() - 30, m_rect.Height() - 6);
}

CRect MComboBox::DropDownRect() const {
    HWND window = GetWindow();
    CRect paint = GetPaintRect();
    // The paint rectangle becomes screen coordinates only when the window exists.
    if (native::IsWindow(window)) {
        CRect screen = window->ScreenRect();
        paint.OffsetRect(screen.left, screen.top);
    }
    // The height holds at most kMaxRows rows plus the list's 12 pixels of margin. For example, 3
    // items give 12 + 90 = 102 pixels, and 9 items are capped at 5 rows, giving 162.
    int rows = std::min(GetCount(), kMaxRows);
    int height = 12 + rows * CComboBoxList::kRowHeight;
    // The popup sits 2 pixels below the face, inset 4 pixels on the left and 6 on the right.
    CRect rect(paint.left + 4, paint.bottom + 2, paint.right - 6, paint.bottom + 2 + height);
    CRect work = native::IsWindow(window) ? window->WorkArea() : CRect(0, 0, 1920, 1080);
    // A popup that would pass the work area's bottom opens above the face instead, ending at its
    // top edge.
    if (rect.bottom > work.bottom) {
        rect.top = paint.top - rows * CComboBoxList::kRowHeight - 12;
        rect.bottom = paint.top;
    }
    return rect;
}

int MComboBox::ShowDropDown() {
    if (!m_enabled || !native::IsWindow(GetWindow())) return 0;
    // Any earlier popup is detached before it is destroyed, so its destruction cannot call
    // OnDropDownClosed on this combo.
    if (m_popup) m_popup->Detach();
    m_popup.reset();  // any previous drop-down goes
    CRect rect = DropDownRect();
    m_popup = std::make_unique<CComboBoxWnd>(this);
    m_popup->SetScrollResID(m_scrollV, m_scrollH);
    if (!m_popup->Create(GetWindow(), L"ComboWnd", 0x96000000u, WS_EX_VORN_POPUPMENU, rect)) {
        m_popup.reset();
        return 0;
    }
    if (CComboBoxList* list = m_popup->GetList()) {
        // The list gets its own copy of the items; later changes to the combo do not reach an open
        // list.
        std::vector<ComboItem> items = m_items;
        if (!m_backImage.empty()) list->SetImage(m_backImage.c_str(), 1);
        list->SetTextColor(m_textColor);
        list->SetItems(std::move(items));
        list->MarkRow(m_selected);  // Enter keeps the current choice
    }
    m_popup->ShowWindow(SW_SHOW);
    // While m_listOpen is set, GetCurrentSlice reports the pressed slice, which the repaint then
    // shows.
    m_listOpen = 1;
    UpdateControl(Look::Same);
    return 1;
}

void MComboBox::CloseDropDown() {
    // m_listOpen is not cleared here; OnDropDownClosed clears it when the popup's destroy message
    // arrives.
    if (m_listOpen && m_popup) m_popup->CloseWindow();
}

bool MComboBox::OnOpenListKey(UINT key) {
    CComboBoxList* list = m_listOpen && m_popup ? m_popup->GetList() : nullptr;
    if (!list) return false;
    if (key == VK_ESCAPE) {
        CloseDropDown();
        return true;
    }
    // Escape is the only key handled without the list; every other key is left to OnListKey.
    return list->OnListKey(key);
}

void MComboBox::OnDropDownClosed(CComboBoxWnd* popup) {
    // A destroy report from a replaced popup must not mark the current one as closed.
    if (popup != m_popup.get()) return;
    m_listOpen = 0;
    UpdateControl(Look::Same);
}

int MComboBox::OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) {
    if (MControlFont::OnControlKeyDown(key, repeat, modifiers)) return 1;
    if (!m_focused || !m_enabled) return 0;
    if (m_listOpen) {
        // While open, Alt+Up counts as Escape, and other modified keys are not handled.
        if (modifiers == MOD_MASK_ALT && key == VK_UP) key = VK_ESCAPE;
        return modifiers == 0 || key == VK_ESCAPE ? OnOpenListKey(key) : 0;
    }
    if ((modifiers == 0 && (key == VK_RETURN || key == VK_SPACE)) ||
        (modifiers == MOD_MASK_ALT && key == VK_DOWN)) {
        ShowDropDown();
        return 1;
    }
    // Up and Down without modifiers step the selection without wrapping. At either end the key is
    // still consumed and nothing changes.
    if (modifiers != 0 || (key != VK_UP && key != VK_DOWN)) return 0;
    const int to = key == VK_UP ? m_selected - 1 : m_selected + 1;
    if (to >= 0 && to < GetCount()) {
        SetCurSel(to);
        UpdateControl(Look::Changed);
        // The parent gets the same VN_CLICKED a drop-down choice produces: wParam is the index and
        // lParam is 0.
        SendMessageW(VN_CLICKED, UINT(to), 0);
    }
    return 1;
}

access::StateSet MComboBox::AccessStates() const {
    // The combo always reports itself as expandable with a popup, and as expanded only while the
    // list is open.
    return MControlFont::AccessStates() | access::kExpandable | access::kHasPopup |
           (m_listOpen ? access::StateSet(access::kExpanded) : 0u);
}

std::vector<access::Action> MComboBox::AccessActions() const {
    return {access::MakeAction(access::Verb::Click)};
}

bool MComboBox::DoAccessAction(int index) {
    // The action only opens the list; it never closes an open one.
    return index == 0 && m_enabled && ShowDropDown() != 0;
}

LONG MComboBox::OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    if (id == 0 && code == VN_CLICKED && lParam == kListChoice) {
        SetCurSel(int(wParam));
        // The popup closes right after this returns (CComboBoxWnd::OnMessage calls CloseWindow),
        // so the open flag is cleared here at once.
        m_listOpen = 0;
        UpdateControl(Look::Same);
        SendMessageW(VN_CLICKED, wParam, 0);
        return 1;
    }
    return MControlFont::OnMessage(id, code, wParam, lParam);
}

int MComboBox::OnControlMouseMove(UINT flags, CPoint point) {
    if (!m_enabled) return 0;
    // The state is 0 outside, 1 when hovering, and 2 only while the button is held after a press
    // began on the control; a drag back in with the button held shows hover.
    int state = m_rect.PtInRect(point) ? ((flags & MK_LBUTTON) && m_state == 2 ? 2 : 1) : 0;
    if (state != m_state) {
        m_state = state;
        UpdateControl(Look::Same);
    }
    return state != 0;
}

int MComboBox::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.PtInRect(point)) return 0;
    m_state = 2;
    UpdateControl(Look::Same);
    return 1;
}

int MComboBox::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    bool inside = m_rect.PtInRect(point);
    m_state = inside ? 1 : 0;
    UpdateControl(Look::Same);
    if (!inside) return 0;
    // A release inside toggles the drop-down: it closes an open list and opens a closed one.
    if (m_listOpen)
        CloseDropDown();
    else
        ShowDropDown();
    return 1;
}

void MComboBox::SetControlVisible(int visible) {
    // The drop-down closes before the control is hidden.
    if (!visible) CloseDropDown();
    MControlFont::SetControlVisible(visible);
}

int MComboBox::SetControlFocus(int focus) {
    MControlFont::SetControlFocus(focus);
    // The list closes after the base class has handled the focus change. The method always returns
    // 0.
    if (!focus) CloseDropDown();
    return 0;
}

void MComboBox::Render(cairo_t* cr, int slice) {
    CRect all(0, 0, m_rect.Width(), m_rect.Height());
    // The face takes frame `slice` of the strip and stretches it as a grid with fixed margins.
    if (m_imageInfo && m_imageInfo->image)
        MRender::DrawImageFrameMID(cr, m_imageInfo->image, all, slice * m_frameWidth, 0,
                                   m_frameWidth, m_frameHeight, 10, 10, 36, 10);
    Color colour = m_enabled ? m_textColor : 0xFF808080;
    MRender::DrawTextW(cr, TextRect(), m_title, colour, GetTextStyle(),
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

}  // namespace VornUI
