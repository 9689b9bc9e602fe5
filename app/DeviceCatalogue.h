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
    DeviceCatalogue(CatalogueView& view, CatalogueDevices& devices, CatalogueHost& host,
                    WideString programFolder, WideString dataFolder);

    /// Reads config.xml into the keyboard and interface lists and the software information,
    /// shows them, registers every interface with the device manager, selects the start keyboard
    /// (`rememberedType` when the catalogue has it, else type 301; see KeyboardChoice.h) and
    /// starts hot-plug notifications. A missing or malformed file leaves both lists empty. Once,
    /// while the main window starts. UI thread.
    void LoadCatalogue(int rememberedType = 0);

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
    /// The configured keyboard (the last one selected). Any thread.
    int currentDeviceType() const { return currentDeviceType_; }
    const WideString& currentKeyboardName() const { return currentKeyboardName_; }
    /// The per-user data folder the keyboards' databases live in.
    const WideString& dataFolder() const { return dataFolder_; }

    /// A copy of the interface list with the connected marks of the last scan. Any thread.
    std::vector<KeyboardEntry> interfaces() const;
    /// The device types of the keyboards the program configures that the last scan found
    /// connected, in catalogue order. Any thread.
    std::vector<int> ConnectedKeyboards() const;
    /// True when the last scan found an interface of the keyboard of `deviceType`. Any thread.
    bool IsConnected(int deviceType) const;
    /// The catalogue's name of the keyboard of `deviceType`; empty when it has none. Any thread.
    WideString KeyboardName(int deviceType) const;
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
    std::atomic<int> currentDeviceType_{0};
    WideString currentKeyboardName_;
    std::atomic<bool> present_{false};
    std::atomic<bool> matched_{false};
};
