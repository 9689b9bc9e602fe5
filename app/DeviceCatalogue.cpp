// DeviceCatalogue.cpp — loading the catalogue, selecting a keyboard, scanning for devices.
#include "app/DeviceCatalogue.h"

#include <algorithm>

#include "app/KeyboardChoice.h"
#include "base/WideFormat.h"
#include "device/DeviceTypes.h"

namespace {

// The page keyboard views, each named by the page flag that says whether it is used.
constexpr int kViewFlags[] = {kPageKeys, kPageLight, kPageSettingsView};

// Keyboards the program configures hold 60 events in a macro; other devices hold 80.
constexpr int kKeyboardMacroRecordLimit = 60;
constexpr int kOtherMacroRecordLimit = 80;

}  // namespace

DeviceCatalogue::DeviceCatalogue(CatalogueView& view, CatalogueDevices& devices,
                                 CatalogueHost& host, WideString programFolder,
                                 WideString dataFolder)
    : view_(view),
      devices_(devices),
      host_(host),
      programFolder_(std::move(programFolder)),
      dataFolder_(std::move(dataFolder)) {}

// Both lists are cleared first, so a config.xml that fails to load leaves no keyboards and no
// interfaces. A keyboard is still selected, and hot-plug registration still runs with the empty
// list.
void DeviceCatalogue::LoadCatalogue(int rememberedType) {
    keyboards_.clear();
    {
        // interfaces_ is read by scans on the worker thread, so every change to it takes
        // interfacesMutex_; keyboards_ is changed without the lock.
        std::lock_guard lock(interfacesMutex_);
        interfaces_.clear();
    }
    if (std::optional<Catalogue> catalogue =
            ReadCatalogueFile(FormatWide(L"%s\\config.xml", programFolder_))) {
        keyboards_ = catalogue->keyboards;
        for (const KeyboardEntry& keyboard : keyboards_)
            view_.AddDevice(keyboard.name, keyboard.device_type);
        // Each interface is registered with the device manager before the list is published to
        // scans.
        for (const KeyboardEntry& entry : catalogue->interfaces) devices_.AddMatch(entry);
        {
            std::lock_guard lock(interfacesMutex_);
            interfaces_ = catalogue->interfaces;
        }
        software_ = catalogue->software;
        view_.ShowVersion(FormatWide(L"Ver: %s", software_.version));
        view_.ShowRightsNotice(software_.copyright);
    }
    // The keyboard is selected before hot-plug notifications start.
    SelectKeyboard(StartKeyboard(keyboards_, rememberedType));
    devices_.RegisterHotPlug(keyboards_);
}

void DeviceCatalogue::SelectKeyboard(int deviceType) {
    // Cleared up front, so a layout that fails to load or has no firmware part does not keep the
    // previous keyboard's upgrade address.
    layout_.firmware_url.clear();
    WideString layoutName;
    WideString keyboardName;
    // The first keyboard of this type supplies the layout and the name. With none, both stay
    // empty: the database is opened with an empty name and the layout path ends in "layouts\.xml".
    for (const KeyboardEntry& keyboard : keyboards_) {
        if (keyboard.device_type == deviceType) {
            layoutName = keyboard.device_info;
            keyboardName = keyboard.name;
            break;
        }
    }
    currentDeviceType_ = deviceType;
    host_.OpenKeyboardDatabase(dataFolder_, keyboardName);
    currentKeyboardName_ = keyboardName;
    host_.KeyboardSelected(keyboardName, deviceType);
    // Set on every selection: a limit left from the previous keyboard would cut or overrun
    // the next one's recordings.
    host_.SetMacroRecordLimit(Tessarin::IsConfiguredKeyboard(deviceType) ? kKeyboardMacroRecordLimit
                                                                         : kOtherMacroRecordLimit);

    LayoutSections sections;
    // Marked unloaded before the read. On failure it stays unloaded, the views are left as they
    // were, and LayoutLoaded is not called.
    layoutLoaded_ = false;
    if (!ReadLayoutFile(FormatWide(L"%s\\layouts\\%s.xml", programFolder_, layoutName), layout_,
                        sections))
        return;
    // sections_ is replaced only on success, because ApplyLayoutToView reads it later for the
    // keyboard picture.
    sections_ = sections;
    layoutLoaded_ = true;
    ApplyLayoutToViews(sections);
    host_.LayoutLoaded(layout_);
}

// The tab, firmware and slider calls follow only the parts present, so absent parts leave those
// controls as they were.
void DeviceCatalogue::ApplyLayoutToViews(const LayoutSections& sections) {
    if (sections.menu) {
        view_.ShowPageTabs(layout_.page_flags);
    }
    if (sections.firmware) {
        view_.ShowFirmwareUpgrade(!layout_.firmware_version.empty() &&
                                  !layout_.firmware_file.empty());
    }
    if (sections.light) view_.SetLightSliderMaxima(layout_.brightness_max, layout_.speed_max);

    for (int flag : kViewFlags) ApplyLayoutToView(flag);
}

void DeviceCatalogue::ApplyLayoutToView(int pageFlag) {
    // A view whose flag the layout does not offer is neither cleared nor filled. With page_flags
    // of kPageKeys | kPageSettingsView, the light view keeps what it had.
    if (!layoutLoaded_ || !(layout_.page_flags & pageFlag)) return;
    view_.ClearKeyboardView(pageFlag);
    if (sections_.keyboard) {
        const LayoutPicture& picture = layout_.picture;
        // Right and bottom are start plus size: xpos 10 with width 600 puts the right side at 610.
        const LayoutRect place{picture.xpos, picture.ypos, picture.xpos + picture.width,
                               picture.ypos + picture.height};
        view_.PlaceKeyboardView(pageFlag, place, L"keyboard\\" + picture.image, picture.width,
                                picture.height);
    }
    for (const LayoutKey& key : layout_.keys) view_.AddKeyToView(pageFlag, key);
}

void DeviceCatalogue::ScanDevices() {
    // matched_ drops to false for the length of the scan, and present_ is written only at the end.
    matched_ = false;
    devices_.Refresh();
    // Type 0 selects all devices before the scan asks whether any interface is open.
    devices_.SetCurrentType(0);
    const bool present = devices_.HasOpenInterfaces();
    // All states are reset first, so only interfaces found in this scan show state 1.
    view_.ResetAllDeviceStates();
    bool matched = false;
    {
        std::lock_guard lock(interfacesMutex_);
        for (KeyboardEntry& entry : interfaces_) {
            // A scan describes the present moment: an interface unplugged since the last one is
            // no longer connected.
            entry.connected = 0;
            if (devices_.FindEntry(entry.vid, entry.pid, entry.name, entry.mode) == -1) continue;
            matched = true;
            entry.connected = 1;
            // Several interfaces of one device type may each report it. This view call runs while
            // interfacesMutex_ is held.
            view_.SetDeviceState(entry.device_type, 1);
        }
    }
    matched_ = matched;
    present_ = present;
}

std::vector<KeyboardEntry> DeviceCatalogue::interfaces() const {
    std::lock_guard lock(interfacesMutex_);
    // Returns a copy taken under the lock, so callers read it without holding the mutex.
    return interfaces_;
}

// Each device type appears once, in catalogue order, even when several keyboards share it. The
// lock is taken inside IsConnected on each call, not here.
std::vector<int> DeviceCatalogue::ConnectedKeyboards() const {
    std::vector<int> types;
    for (const KeyboardEntry& keyboard : keyboards_) {
        if (Tessarin::IsConfiguredKeyboard(keyboard.device_type) &&
            IsConnected(keyboard.device_type) &&
            std::find(types.begin(), types.end(), keyboard.device_type) == types.end()) {
            types.push_back(keyboard.device_type);
        }
    }
    return types;
}

bool DeviceCatalogue::IsConnected(int deviceType) const {
    std::lock_guard lock(interfacesMutex_);
    for (const KeyboardEntry& entry : interfaces_) {
        if (entry.device_type == deviceType && entry.connected) return true;
    }
    return false;
}

// Returns the name of the first keyboard with this type, or an empty name when the catalogue has
// none.
WideString DeviceCatalogue::KeyboardName(int deviceType) const {
    for (const KeyboardEntry& keyboard : keyboards_) {
        if (keyboard.device_type == deviceType) return keyboard.name;
    }
    return {};
}
