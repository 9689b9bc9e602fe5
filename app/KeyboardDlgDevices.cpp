// KeyboardDlgDevices.cpp — the main window as the catalogue's view and the worker's host: the
// device list, the layout's picture, the scan with its connection view, the wait dialog and the
// window's enabled state. Worker-thread calls hand their window work to the UI thread.
#include "app/KeyboardDlg.h"

#include "app/KeyboardChoice.h"
#include "app/Language.h"
#include "app/PopupWindows.h"
#include "app/TextNumbers.h"
#include "base/WideFormat.h"
#include "device/DeviceTypes.h"
#include "vornui/controls/MText.h"

using namespace VornUI;
using Tessarin::IsConfiguredKeyboard;

// --- CatalogueView ---------------------------------------------------------------------------

void KeyboardDlg::AddDevice(const WideString& name, int deviceType) {
    deviceList_.AddDevice(name, deviceType);
}

void KeyboardDlg::ResetAllDeviceStates() {
    gate_.Run([this] { deviceList_.ResetAllState(); });
}

void KeyboardDlg::SetDeviceState(int deviceType, int state) {
    gate_.Run([this, deviceType, state] { deviceList_.SetDeviceState(deviceType, state); });
}

void KeyboardDlg::ShowVersion(const WideString& text) {
    if (versionText_) versionText_->SetTitle(text.c_str());
}

void KeyboardDlg::ShowRightsNotice(const WideString& text) {
    if (rightsNotice_) rightsNotice_->SetTitle(text.c_str());
}

void KeyboardDlg::ShowPageTabs(int pageFlags) {
    // The settings tab (no layout flag of its own for a tab) stays as it is.
    const auto& table = PageTable();
    for (int position = 1; position < int(table.size()); ++position) {
        const int flag = table[position].pageFlag;
        if (flag & (kPageKeys | kPageMacros | kPageLight))
            tabs_.ShowItem(position, (pageFlags & flag) != 0);
    }
}

void KeyboardDlg::ClearKeyboardView(int pageFlag) {
    if (Page* page = pages_.ViewPage(pageFlag)) page->ClearKeyboardView();
}

void KeyboardDlg::PlaceKeyboardView(int pageFlag, const LayoutRect& place, const WideString& image,
                                    int width, int height) {
    if (Page* page = pages_.ViewPage(pageFlag))
        page->PlaceKeyboardView(place, image, width, height);
}

void KeyboardDlg::AddKeyToView(int pageFlag, const LayoutKey& key) {
    if (Page* page = pages_.ViewPage(pageFlag)) page->AddKeyToView(key);
}

// --- WorkerHost --------------------------------------------------------------------------------

Tessarin::ScanOutcome KeyboardDlg::ScanDevices() {
    catalogue_.ScanDevices();
    std::vector<bool> connected;
    for (const KeyboardEntry& entry : catalogue_.interfaces())
        connected.push_back(entry.connected != 0);
    link_.SetPresentLines(connected);

    // The configured keyboard stays while it is connected; otherwise another connected one
    // takes its place, with a notice when the configured one has just been unplugged.
    const int configured = catalogue_.currentDeviceType();
    const int chosen =
        KeyboardAfterScan(catalogue_.ConnectedKeyboards(), configured, rememberedKeyboard_);
    if (chosen != configured) SwitchKeyboard(chosen, configuredWasConnected_ ? configured : 0);
    configuredWasConnected_ = catalogue_.IsConnected(catalogue_.currentDeviceType());
    return BindAndShowConnection();
}

void KeyboardDlg::ShowConnection(bool present, int connectionMode, bool matched) {
    CloseProgramPopups();
    const bool wireless = connectionMode == 1 || connectionMode == 2;
    const bool usable = present && (!wireless || matched);
    scripting_->OnConnection(usable);
    sdk_->OnConnection(usable);
    connectionShown_ = usable;
    if (connectionLine_) connectionLine_->SetTitle(ConnectionText().c_str());
    if (!usable) {
        tabs_.Select(kHomePosition);
        ShowPages(false);
        SetPageTitle(0);
        return;
    }
    deviceType_ = catalogue_.currentDeviceType();
    SetUpPagesForDeviceType(deviceType_);
    ShowPages(true);
    SelectTab(kKeysPosition);
}

WideString KeyboardDlg::ConnectionText() const {
    if (!connectionShown_) return LoadText(text::kNoKeyboard);
    const WideString& name = catalogue_.currentKeyboardName();
    if (name.empty()) return LoadText(text::kKeyboardConnected);
    return FormatWide(LoadText(text::kKeyboardConnectedNamed), name);
}

void KeyboardDlg::SetUpPagesForDeviceType(int deviceType) {
    if (!IsConfiguredKeyboard(deviceType)) return;
    for (int position = 1; position < int(PageTable().size()); ++position)
        tabs_.ShowItem(position, true);
    tabs_.Select(kKeysPosition);
}

void KeyboardDlg::DisableMainWindow() {
    gate_.Post([this] { EnableWindow(0); });
}

void KeyboardDlg::EnableMainWindow() {
    gate_.Post([this] { EnableWindow(1); });
}

void KeyboardDlg::ReloadPages(Tessarin::PageReload which) {
    gate_.Run([this, which] { pages_.ReloadPages(which); });
}
