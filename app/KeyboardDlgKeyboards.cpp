// KeyboardDlgKeyboards.cpp — the main window's configured keyboard: commands bound to it after a
// scan, the switch to another connected keyboard (chosen in the device list or over the bus, or
// because the configured one was unplugged), its name in the title strip, the tray tip and the
// state line, and the notice line that says what happened.
#include "app/KeyboardDlg.h"

#include <string>

#include "app/KeyboardChoice.h"
#include "app/Language.h"
#include "app/PopupWindows.h"
#include "app/Settings.h"
#include "app/SoftwareIdentity.h"
#include "app/TextNumbers.h"
#include "base/WideFormat.h"
#include "device/DeviceTypes.h"
#include "vornui/controls/MText.h"

using namespace VornUI;

namespace {

constexpr UINT kNoticeTimer = 5901;
constexpr UINT kNoticeShownMs = 15000;

}  // namespace

Tessarin::ScanOutcome KeyboardDlg::BindAndShowConnection() {
    const Tessarin::ScanOutcome outcome{catalogue_.present(), catalogue_.matched()};
    const int mode =
        outcome.present ? link_.BindCommandsAndReadMode(catalogue_.currentDeviceType()) : -1;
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

Tessarin::ScanOutcome KeyboardDlg::SelectKeyboard(int deviceType) {
    Tessarin::ScanOutcome outcome{catalogue_.present(), catalogue_.matched()};
    // A keyboard unplugged since it was chosen is not configured: the choice is dropped.
    if (Tessarin::IsConfiguredKeyboard(deviceType) && catalogue_.IsConnected(deviceType)) {
        rememberedKeyboard_ = deviceType;
        gate_.Run([deviceType] {
            WriteSettingString(kRememberedKeyboardSetting, std::to_wstring(deviceType));
        });
        if (deviceType != catalogue_.currentDeviceType()) {
            SwitchKeyboard(deviceType, 0);
            configuredWasConnected_ = true;
            outcome = BindAndShowConnection();
        }
    }
    gate_.Post([this, deviceType] { scripting_->KeyboardSelectionDone(deviceType); });
    return outcome;
}

void KeyboardDlg::SwitchKeyboard(int deviceType, int goneType) {
    gate_.Run([this, deviceType, goneType] {
        // No dialog of the old keyboard's pages stays over the new one's.
        CloseProgramPopups();
        catalogue_.SelectKeyboard(deviceType);
        if (goneType != 0) {
            ShowNotice(FormatWide(LoadText(text::kKeyboardSwitched),
                                  catalogue_.KeyboardName(goneType),
                                  catalogue_.KeyboardName(deviceType)));
        }
    });
}

void KeyboardDlg::KeyboardSelected(const WideString& name, int) {
    if (modelName_) modelName_->SetTitle(name.c_str());
    tray_.SetTooltip(name.empty() ? GetSoftwareName() : GetSoftwareName() + L" \u2014 " + name);
    if (connectionLine_) connectionLine_->SetTitle(ConnectionText().c_str());
}

void KeyboardDlg::OnDeviceListPressed(UINT, UINT, UINT) {
    const int type = deviceList_.PressedDeviceType();
    // Devices from type 400 have no pages.
    if (type == 0 || type >= 400) return;
    if (!catalogue_.IsConnected(type)) {
        // Another keyboard's pages would be a lie, and this one's cannot reach it.
        ShowNotice(
            FormatWide(LoadText(text::kKeyboardNotConnected), catalogue_.KeyboardName(type)));
        return;
    }
    if (type == catalogue_.currentDeviceType()) {
        ShowPages(true);
        SelectTab(kKeysPosition);
        return;
    }
    // The worker switches once the tasks before it are done; its connection view then shows
    // the new keyboard's key page.
    if (Tessarin::IsConfiguredKeyboard(type)) link_.QueueTask(Tessarin::kTaskDeviceSelected, type);
}

void KeyboardDlg::ShowNotice(const WideString& text) {
    if (!noticeLine_) return;
    noticeLine_->SetTitle(text.c_str());
    noticeLine_->SetVisible(1);
    SetTimer(kNoticeTimer, kNoticeShownMs);
}

void KeyboardDlg::OnTimer(UINT id) {
    if (id != kNoticeTimer) return;
    KillTimer(kNoticeTimer);
    if (noticeLine_) {
        noticeLine_->SetTitle(L"");
        noticeLine_->SetVisible(0);
    }
}
