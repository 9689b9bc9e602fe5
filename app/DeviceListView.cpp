// DeviceListView.cpp — rows, states and their order.
#include "app/DeviceListView.h"

#include <algorithm>

#include "app/DialogLook.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPanel.h"

using namespace VornUI;

namespace {
constexpr Color kIdleText = 0xFF969696;
}

void DeviceListView::Create(MPanel& parent, UINT id) {
    panel_ = static_cast<MPanel*>(parent.CreateControl(L"MPanel", id, CRect(), L""));
}

void DeviceListView::Place(const CRect& rect) {
    rect_ = rect;
    if (panel_) panel_->SetRect(rect);
    Layout();
}

void DeviceListView::AddDevice(const WideString& name, int deviceType) {
    if (!panel_ || kFirstRowId + rows_.size() > kLastRowId) return;
    Row row{name, deviceType, 0, nullptr};
    row.button = static_cast<MButton*>(panel_->CreateControl(L"MButton", UINT(kFirstRowId + rows_.size()), CRect(),
                                                             name.c_str()));
    if (row.button) {
        row.button->SetImage(L"img_device_state.png", 2);
        row.button->SetFont(nullptr, 20, FontStyleBold);
    }
    rows_.push_back(row);
    Layout();
}

void DeviceListView::ResetAllState() {
    for (Row& row : rows_) row.state = 0;
    Layout();
}

void DeviceListView::SetDeviceState(int deviceType, int state) {
    for (Row& row : rows_) {
        if (row.deviceType == deviceType) row.state = state;
    }
    Layout();
}

int DeviceListView::DeviceTypeOfRow(UINT controlId) const {
    if (controlId < kFirstRowId || controlId >= kFirstRowId + rows_.size()) return 0;
    return rows_[controlId - kFirstRowId].deviceType;
}

std::vector<int> DeviceListView::DrawOrder() const {
    std::vector<const Row*> order;
    for (const Row& row : rows_) order.push_back(&row);
    std::stable_partition(order.begin(), order.end(), [](const Row* row) { return row->state != 0; });
    std::vector<int> types;
    for (const Row* row : order) types.push_back(row->deviceType);
    return types;
}

int DeviceListView::StateOf(int deviceType) const {
    for (const Row& row : rows_) {
        if (row.deviceType == deviceType) return row.state;
    }
    return 0;
}

void DeviceListView::Layout() {
    std::vector<Row*> order;
    for (Row& row : rows_) order.push_back(&row);
    std::stable_partition(order.begin(), order.end(), [](const Row* row) { return row->state != 0; });
    int y = rect_.top;
    for (Row* row : order) {
        if (!row->button) continue;
        row->button->SetRect(CRect(rect_.left, y, rect_.right, y + kRowHeight - 4));
        const WideString shown = (row->state ? L"\u25CF  " : L"\u25CB  ") + row->name;
        row->button->SetTitle(shown.c_str());
        row->button->SetTextColor(row->state ? dialog_look::kAccent : kIdleText);
        row->button->UpdateControl(1);
        y += kRowHeight;
    }
}
