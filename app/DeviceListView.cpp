// DeviceListView.cpp — the device list control's set-up and state.
#include "app/DeviceListView.h"

#include "app/DialogLook.h"
#include "widgets/CDeviceCtrl.h"
#include "vornui/controls/MPanel.h"

using namespace VornUI;

void DeviceListView::Create(MPanel& parent, UINT id) {
    // The control comes back as a base pointer and is cast by its class name; when creation fails
    // `list_` stays null and every other method does nothing with the control.
    list_ = static_cast<CDeviceCtrl*>(parent.CreateControl(L"CDeviceCtrl", id, CRect(), L""));
    if (!list_) return;
    list_->SetImage(L"img_device_state.png", 2);
    list_->SetTextColor(dialog_look::kAccent);
    list_->SetFont(nullptr, 20, FontStyleBold);
}

void DeviceListView::Place(const CRect& rect) {
    if (list_) list_->SetRect(rect);
}

void DeviceListView::AddDevice(const WideString& name, int deviceType) {
    // The type is recorded even without a control, keeping `types_` in catalogue order for
    // ResetAllState.
    types_.push_back(deviceType);
    if (list_) list_->AddDevice(name, 0, 0, deviceType, true);
}

void DeviceListView::ResetAllState() {
    if (!list_) return;
    // Every catalogued keyboard stays listed (as not connected); the scan then marks the present
    // ones.
    list_->ResetAllState();
    // The control's own reset is followed by marking every recorded type as not connected, so no
    // row drops out before the scan marks it.
    for (int type : types_) list_->SetDeviceState(type, CDeviceCtrl::ShownNotConnected);
}

void DeviceListView::SetDeviceState(int deviceType, int state) {
    if (list_) list_->SetDeviceState(deviceType, state);
}

int DeviceListView::PressedDeviceType() const {
    return list_ ? list_->GetCurDeviceType() : 0;
}

std::vector<int> DeviceListView::ConnectedTypes() const {
    std::vector<int> types;
    if (!list_) return types;
    // Only rows whose state is Connected count; other states are skipped, so the result is empty
    // when nothing is connected.
    for (const CDeviceCtrl::Record& record : list_->GetRecords()) {
        if (record.state == CDeviceCtrl::Connected) types.push_back(record.type);
    }
    return types;
}
