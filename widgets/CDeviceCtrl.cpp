// CDeviceCtrl.cpp — the keyboard list of the home page.
#include "widgets/CDeviceCtrl.h"

#include <algorithm>

#include "vornui/ControlFactory.h"
#include "vornui/MRender.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/native/NativeWindow.h"

namespace VornUI {

// Registered with both factories, so either can build the list from its class name.
VORNUI_REGISTER_CONTROL(CDeviceCtrl, kBothFactories,
                        new CDeviceCtrl(parent, id, rect, visible, enabled))

CDeviceCtrl::CDeviceCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

// A hidden list is not redrawn; UpdateControl is only asked while visible.
void CDeviceCtrl::Repaint() {
    if (m_visible) UpdateControl(Look::Changed);
}

// Records are kept in the order added, and that position is what a press reports; the row
// rectangle stays empty until LayoutRows sees the record shown.
void CDeviceCtrl::AddDevice(const WideString& name, int value1, int value2, int type, bool shown) {
    auto record = std::make_unique<Record>();
    record->name = name;
    record->value1 = value1;
    record->value2 = value2;
    record->type = type;
    record->shown = shown;
    record->state = shown ? ShownNotConnected : NotShown;
    m_records.push_back(std::move(record));
}

// Only the first record of `type` changes; with no match, nothing changes, but the count, layout
// and repaint still run.
void CDeviceCtrl::SetDeviceState(int type, int state) {
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i]->type != type) continue;
        m_records[i]->state = state;
        // Setting NotShown leaves the current index where it was; any other state makes this
        // record current.
        if (state != NotShown) m_current = int(i);
        break;
    }
    // Counts every record, not only the one just changed.
    m_connected = int(std::count_if(m_records.begin(), m_records.end(),
                                    [](const auto& r) { return r->state == Connected; }));
    LayoutRows();
    Repaint();
}

void CDeviceCtrl::ResetAllState() {
    for (auto& record : m_records) record->state = NotShown;
    Repaint();
}

int CDeviceCtrl::GetCurDeviceType() {
    // An index out of range, including -1 after ClearList, gives 0, as does a zero count even with
    // a valid current record.
    if (m_current < 0 || m_current >= int(m_records.size()) || m_connected == 0) return 0;
    return m_records[size_t(m_current)]->type;
}

void CDeviceCtrl::ClearList() {
    m_records.clear();
    m_connected = 0;
    // Hover and current go back to -1 together, so no stale index points into the emptied list.
    m_hover = m_current = -1;
    Repaint();
}

int CDeviceCtrl::GetCurrentIndex() {
    return m_current;
}

int CDeviceCtrl::GetConnectedCount() {
    return m_connected;
}

std::vector<CDeviceCtrl::Record> CDeviceCtrl::GetRecords() {
    std::vector<Record> copy;
    // Copies the records by value, so callers can't change the list through them.
    for (auto& record : m_records) copy.push_back(*record);
    return copy;
}

void CDeviceCtrl::LayoutRows() {
    // With nothing connected, rows keep their old rectangles.
    if (m_connected == 0) return;
    CRect row(0, 0, m_rect.Width(), kRowHeight);
    // Rows stack in two passes: with two connected and one not, tops are 0, 50 and 100; each row
    // is 38 tall, leaving a 12-pixel gap; records not shown are skipped and keep their old
    // rectangle.
    for (int state : {int(Connected), int(ShownNotConnected)}) {
        for (auto& record : m_records) {
            if (record->state != state) continue;
            record->rect = row;
            row.OffsetRect(0, kRowPitch);
        }
    }
}

void CDeviceCtrl::Render(cairo_t* cr, int) {
    // Nothing connected: the list shows nothing, not even the keyboards shown as absent.
    if (m_connected == 0) return;
    // Laid out again on each paint, so rows match the states even after ResetAllState, which does
    // not lay out.
    LayoutRows();
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    for (int state : {int(Connected), int(ShownNotConnected)}) {
        for (auto& record : m_records) {
            if (record->state != state) continue;
            DrawFrameGrid(cr, state == Connected ? 1 : 0, record->rect, 12);
            Color colour = state == Connected ? m_textColor : 0xFF808080;
            MRender::DrawTextW(cr, record->rect, record->name, colour, GetTextStyle(), centred);
        }
    }
}

int CDeviceCtrl::OnControlMouseMove(UINT, CPoint point) {
    if (!m_enabled) return 0;
    HWND hwnd = GetWindow();
    int old = m_hover;
    // Row rectangles are relative to the control; shifting by the control's origin puts them in
    // the coordinates of `point`.
    auto rowAt = [this](size_t i) {
        CRect r = m_records[i]->rect;
        r.OffsetRect(m_rect.left, m_rect.top);
        return r;
    };
    if (m_rect.PtInRect(point)) {
        // While the pointer stays on the hovered row, only the hand cursor is set and no search or
        // redraw happens.
        if (m_hover >= 0 && m_hover < int(m_records.size()) &&
            rowAt(size_t(m_hover)).PtInRect(point)) {
            if (hwnd) hwnd->SetCursor(native::SystemCursor::Hand);
            return 1;
        }
        m_hover = -1;
        if (hwnd) hwnd->SetCursor(native::SystemCursor::Arrow);
        // Only shown rows can be hovered; the first row containing the point wins.
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (m_records[i]->state != NotShown && rowAt(i).PtInRect(point)) {
                m_hover = int(i);
                break;
            }
        }
    } else {
        m_hover = -1;
        if (hwnd) hwnd->SetCursor(native::SystemCursor::Arrow);
    }
    // Repaints only when the hovered row changed.
    if (old != m_hover) UpdateControl(Look::Same);
    return m_rect.PtInRect(point) ? 1 : 0;
}

int CDeviceCtrl::OnControlLButtonDown(UINT, CPoint point) {
    int hover = m_hover;
    // The press goes by the row found by the last mouse move, not by searching again at `point`.
    if (!m_enabled || !m_rect.PtInRect(point) || hover < 0) return 0;
    if (hover >= int(m_records.size())) return 0;
    m_current = hover;
    // The index sent is the record's position in the list, not its place on screen, since
    // connected rows are drawn first.
    SendMessageW(VN_PRESSED, UINT(hover), 0);
    return 1;
}

}  // namespace VornUI
