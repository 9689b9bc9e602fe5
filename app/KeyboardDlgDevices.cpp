// KeyboardDlgDevices.cpp — the main window as the catalogue's view and the worker's host: the
// device list, the layout's picture, the scan with its connection view, the wait dialog and the
// window's enabled state. Worker-thread calls hand their window work to the UI thread.
#include "app/KeyboardDlg.h"

#include "app/Language.h"
#include "app/PopupWindows.h"
#include "app/TextNumbers.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MPicture.h"
#include "vornui/controls/MText.h"

using namespace VornUI;

namespace {
bool IsConfiguredKeyboard(int deviceType) {
    return deviceType >= 300 && deviceType <= 399;
}
}  // namespace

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

void KeyboardDlg::ShowPageTab(int position, bool visible) {
    tabs_.ShowItem(position, visible);
}

void KeyboardDlg::ClearKeyboardView(int pageFlag) {
    if (pageFlag == kPageKeys && keysPicture_) keysPicture_->SetImage(L"", 1);
}

void KeyboardDlg::PlaceKeyboardView(int pageFlag, const LayoutRect& place, const WideString& image,
                                    int, int) {
    if (pageFlag != kPageKeys || !keysPicture_ || !pages_[1]) return;
    // The picture sits inside the key page at the layout's position.
    const CRect page = pages_[1]->GetRect();
    keysPicture_->SetRect(CRect(page.left + place.left, page.top + place.top,
                                page.left + place.right, page.top + place.bottom));
    keysPicture_->SetImage(image.c_str(), 1);
}

// --- WorkerHost --------------------------------------------------------------------------------

Tessarin::ScanOutcome KeyboardDlg::ScanDevices() {
    catalogue_.ScanDevices();
    std::vector<bool> connected;
    for (const KeyboardEntry& entry : catalogue_.interfaces())
        connected.push_back(entry.connected != 0);
    link_.SetPresentLines(connected);

    Tessarin::ScanOutcome outcome{catalogue_.present(), catalogue_.matched()};
    const int mode = outcome.present ? link_.BindCommandsAndReadMode() : -1;
    bool showsPages = false;
    gate_.Run([this, outcome, mode, &showsPages] {
        ShowConnection(outcome.present, mode, outcome.matched);
        showsPages = tabs_.IsVisible();
    });
    if (showsPages) {
        link_.QueueTask(Tessarin::kTaskFirmwareCheck);
        link_.QueueTask(Tessarin::kTaskReloadPages);
    }
    return outcome;
}

void KeyboardDlg::ShowConnection(bool present, int connectionMode, bool matched) {
    CloseProgramPopups();
    const bool wireless = connectionMode == 1 || connectionMode == 2;
    const bool usable = present && (!wireless || matched);
    connectionTextNumber_ = usable ? text::kKeyboardConnected : text::kNoKeyboard;
    if (connectionLine_) connectionLine_->SetTitle(LoadText(connectionTextNumber_).c_str());
    if (!usable) {
        tabs_.Select(0);
        currentPage_ = 0;
        ShowPages(false);
        SetPageTitle(0);
        return;
    }
    deviceType_ = catalogue_.currentDeviceType();
    SetUpPagesForDeviceType(deviceType_);
    ShowPages(true);
    SetPageTitle(text::kKeysTitle);
    tabs_.Select(1);
    currentPage_ = 1;
    ShowPagePanel(1);
}

void KeyboardDlg::SetUpPagesForDeviceType(int deviceType) {
    if (!IsConfiguredKeyboard(deviceType)) return;
    for (int position = 1; position <= 4; ++position) tabs_.ShowItem(position, true);
    tabs_.Select(1);
}

void KeyboardDlg::DisableMainWindow() {
    gate_.Post([this] { EnableWindow(0); });
}

void KeyboardDlg::EnableMainWindow() {
    gate_.Post([this] { EnableWindow(1); });
}

void KeyboardDlg::CloseWaitDialog() {
    // DoOK only posts the close request; the dialog object stays until the next one replaces it.
    gate_.Post([this] {
        if (waitDlg_) waitDlg_->DoOK();
    });
}
