// DeviceScan.cpp — refresh and presence marks.
#include "device/DeviceScan.h"

namespace Tessarin {

// Every line is looked up even when ListEntries found nothing; FindEntry then returns -1 for each,
// so connected holds one false per line. Binding to configuredType happens only when something is
// open, else connection_mode stays -1.
CatalogueScan ScanCatalogue(DeviceManager& manager, const std::vector<DeviceMatch>& lines,
                            int configuredType) {
    CatalogueScan scan;
    manager.Refresh();
    std::vector<DeviceEntryInfo> entries;
    scan.outcome.present = manager.ListEntries(entries);
    for (const DeviceMatch& line : lines) {
        const bool found =
            manager.FindEntry(line.vid, line.pid, line.product_name, line.mode) != -1;
        scan.connected.push_back(found);
        if (found) scan.outcome.matched = true;
    }
    if (scan.outcome.present) {
        manager.SetCurrentType(configuredType);
        scan.connection_mode = manager.ConnectionMode();
    }
    return scan;
}

}  // namespace Tessarin
