// DeviceScan.h — the device part of a scan: refresh the manager, find which catalogue lines are
// present, and bind commands to the configured keyboard when anything was found.
#pragma once

#include <vector>

#include "device/DeviceManager.h"
#include "device/WorkerHost.h"

namespace Tessarin {

struct CatalogueScan {
    ScanOutcome outcome;
    std::vector<bool> connected;  // per catalogue line
    int connection_mode = -1;     // ConnectionMode() after binding, -1 when nothing is present
};

/// Refresh, FindEntry for each line, then (when anything is present) commands go to the keyboard
/// of `configuredType`. Worker thread.
CatalogueScan ScanCatalogue(DeviceManager& manager, const std::vector<DeviceMatch>& lines,
                            int configuredType);

}  // namespace Tessarin
