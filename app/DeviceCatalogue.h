// DeviceCatalogue.h — the catalogue of supported keyboards as the main window uses it: loads
// config.xml, selects a keyboard (its database and its layout file) and scans which catalogued
// interfaces are plugged in. The main window owns one.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "app/CatalogueFiles.h"
#include "app/CatalogueInterfaces.h"
#include "app/KeyboardEntry.h"
#include "app/LayoutInfo.h"

class DeviceCatalogue {
public:
    /// The keyboard selected at start.
    static constexpr int kStartDeviceType = 301;

    DeviceCatalogue(CatalogueView& view, CatalogueDevices& devices, CatalogueHost& host,
                    WideString programFolder, WideString dataFolder);

    /// Reads config.xml into the keyboard and interface lists and the software information,
    /// shows them, registers every interface with the device manager, selects the keyboard of
    /// type 301 and starts hot-plug notifications. A missing or malformed file leaves both lists
    /// empty. Once, while the main window starts. UI thread.
    void LoadCatalogue();

    /// Makes the first keyboard of `deviceType` current: opens its database and loads its layout
    /// file into the layout and the page controls. A layout that does not load leaves layout and
    /// controls as they were. UI thread.
    void SelectKeyboard(int deviceType);

    /// Shows the loaded layout on the keyboard view of the page whose row names `pageFlag` again:
    /// clears it, places the picture and adds every key (for a page built after the layout
    /// loaded). Nothing when no layout is loaded or the layout has no such view. UI thread.
    void ApplyLayoutToView(int pageFlag);

    /// Refreshes the device manager, marks which catalogued interfaces are present and shows it
    /// in the device list; sets `present()` and `matched()`. Worker thread.
    void ScanDevices();

    // What the catalogue holds. The lists and the layout change on the UI thread only.
    const std::vector<KeyboardEntry>& keyboards() const { return keyboards_; }
    const SoftwareInfo& software() const { return software_; }
    const LayoutInfo& layout() const { return layout_; }
    int currentDeviceType() const { return currentDeviceType_; }
    const WideString& currentKeyboardName() const { return currentKeyboardName_; }
    /// The per-user data folder the keyboards' databases live in.
    const WideString& dataFolder() const { return dataFolder_; }

    /// A copy of the interface list with the connected marks of the last scan. Any thread.
    std::vector<KeyboardEntry> interfaces() const;
    /// Flags of the last scan: some interface was opened / a catalogued one was found. Any thread.
    bool present() const { return present_; }
    bool matched() const { return matched_; }

private:
    void ApplyLayoutToViews(const LayoutSections& sections);

    CatalogueView& view_;
    CatalogueDevices& devices_;
    CatalogueHost& host_;
    WideString programFolder_;
    WideString dataFolder_;

    std::vector<KeyboardEntry> keyboards_;
    mutable std::mutex interfacesMutex_;  // guards interfaces_ (the scan marks them on the worker)
    std::vector<KeyboardEntry> interfaces_;
    SoftwareInfo software_;
    LayoutInfo layout_;
    LayoutSections sections_;  // of the loaded layout
    bool layoutLoaded_ = false;
    int currentDeviceType_ = 0;
    WideString currentKeyboardName_;
    std::atomic<bool> present_{false};
    std::atomic<bool> matched_{false};
};
