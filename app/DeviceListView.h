// DeviceListView.h — the home page's list of catalogued keyboards with their state (the toolkit's
// device list control): connected keyboards first and highlighted. A press on a row reports the
// keyboard's device type. UI thread only.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "vornui/MDialog.h"

namespace VornUI {
class CDeviceCtrl;
class MPanel;
}  // namespace VornUI

class DeviceListView {
public:
    /// Creates the list as control `id` inside `parent` (a page panel).
    void Create(VornUI::MPanel& parent, VornUI::UINT id);
    void Place(const VornUI::CRect& rect);

    void AddDevice(const WideString& name, int deviceType);
    void ResetAllState();
    void SetDeviceState(int deviceType, int state);
    /// The device type of the row last pressed; 0 when the press hit no row.
    int PressedDeviceType() const;
    /// The device types of the connected rows, in list order.
    std::vector<int> ConnectedTypes() const;

private:
    VornUI::CDeviceCtrl* list_ = nullptr;
    std::vector<int> types_;  // catalogue order
};
