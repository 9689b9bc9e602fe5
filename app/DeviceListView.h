// DeviceListView.h — the home page's list of catalogued keyboards with their state: one row per
// keyboard, the connected ones first and highlighted. Pressing a row reports the keyboard's
// device type. Built from push buttons inside a panel with the list's id. UI thread only.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "vornui/MDialog.h"

namespace VornUI {
class MButton;
class MPanel;
}  // namespace VornUI

class DeviceListView {
public:
    static constexpr int kRowHeight = 44;
    /// The rows' control ids: kFirstRowId + index in the order the keyboards were added.
    static constexpr VornUI::UINT kFirstRowId = 600;
    static constexpr VornUI::UINT kLastRowId = 699;

    /// Creates the list as control `id` inside `parent` (a page panel).
    void Create(VornUI::MPanel& parent, VornUI::UINT id);
    void Place(const VornUI::CRect& rect);

    void AddDevice(const WideString& name, int deviceType);
    void ResetAllState();
    void SetDeviceState(int deviceType, int state);
    /// The device type of a row's control id; 0 for an id that is no row.
    int DeviceTypeOfRow(VornUI::UINT controlId) const;
    /// The device types in the order the rows are drawn (connected first, then catalogue order).
    std::vector<int> DrawOrder() const;
    int StateOf(int deviceType) const;

private:
    struct Row {
        WideString name;
        int deviceType = 0;
        int state = 0;
        VornUI::MButton* button = nullptr;
    };
    void Layout();

    VornUI::MPanel* panel_ = nullptr;
    VornUI::CRect rect_;
    std::vector<Row> rows_;
};
