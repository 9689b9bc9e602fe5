// CatalogueInterfaces.h — what the device catalogue needs from the rest of the program: the
// main window's controls that show the catalogue and the layout, the device manager that
// matches and finds the catalogued interfaces, and the keyboard's database and recorder.
// The main window and the device subsystem implement them; tests use fakes.
#pragma once

#include <vector>

#include "app/KeyboardEntry.h"
#include "app/LayoutInfo.h"
#include "base/WideString.h"

/// The main window's controls. Called on the UI thread, except the device-list state calls of
/// `DeviceCatalogue::ScanDevices`, which come from the worker thread (the window posts them on).
class CatalogueView {
public:
    virtual ~CatalogueView() = default;

    /// Device list of the home page.
    virtual void AddDevice(const WideString& name, int deviceType) = 0;
    virtual void ResetAllDeviceStates() = 0;
    virtual void SetDeviceState(int deviceType, int state) = 0;

    /// Home page texts: the version line ("Ver: 1.0.0") and the rights notice.
    virtual void ShowVersion(const WideString& text) = 0;
    virtual void ShowRightsNotice(const WideString& text) = 0;

    /// The page tabs the layout's page flags offer (keys, macros, light).
    virtual void ShowPageTabs(int pageFlags) = 0;
    /// The settings page's firmware upgrade button.
    virtual void ShowFirmwareUpgrade(bool visible) = 0;
    /// Maxima of the light page's brightness and speed sliders.
    virtual void SetLightSliderMaxima(int brightnessMax, int speedMax) = 0;

    /// The keyboard view of a page, named by its page flag (kPageKeys, kPageLight,
    /// kPageSettingsView): remove its keys; place it with its picture; add one key.
    virtual void ClearKeyboardView(int pageFlag) = 0;
    virtual void PlaceKeyboardView(int pageFlag, const LayoutRect& place, const WideString& image,
                                   int width, int height) = 0;
    virtual void AddKeyToView(int pageFlag, const LayoutKey& key) = 0;
};

/// The device manager as the catalogue uses it. Worker thread for the scan calls; UI thread at
/// start for `AddMatch` and `RegisterHotPlug`.
class CatalogueDevices {
public:
    virtual ~CatalogueDevices() = default;

    /// Registers one interface-list entry to be matched.
    virtual void AddMatch(const KeyboardEntry& entry) = 0;
    /// Starts arrival and removal notifications; `keyboards` is the catalogue's keyboard list.
    virtual void RegisterHotPlug(const std::vector<KeyboardEntry>& keyboards) = 0;
    /// Closes and reopens every matching interface.
    virtual void Refresh() = 0;
    /// Sets the current device type (0: all) and forgets the cached channel.
    virtual void SetCurrentType(int deviceType) = 0;
    /// True when the last refresh opened at least one interface.
    virtual bool HasOpenInterfaces() = 0;
    /// Index of the opened interface with these ids, product name and mode; −1 when none.
    virtual int FindEntry(int vid, int pid, const WideString& productName, int mode) = 0;
};

/// The rest of a keyboard selection. UI thread.
class CatalogueHost {
public:
    virtual ~CatalogueHost() = default;

    /// Closes the open keyboard database, if any, and opens the one of `keyboardName`.
    virtual void OpenKeyboardDatabase(const WideString& dataFolder,
                                      const WideString& keyboardName) = 0;
    /// The most events one macro recording may hold.
    virtual void SetMacroRecordLimit(int events) = 0;
    /// A keyboard was selected and its database opened (its layout follows).
    virtual void KeyboardSelected(const WideString& /*name*/, int /*deviceType*/) {}
    /// The selected keyboard's layout was read and shown in the keyboard views.
    virtual void LayoutLoaded(const LayoutInfo&) {}
};
