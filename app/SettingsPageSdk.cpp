// SettingsPageSdk.cpp — the SDK server's check box and status line.
#include "app/SettingsPageSdk.h"

#include <cstdio>

#include "app/Language.h"
#include "app/PanelLook.h"
#include "app/TextNumbers.h"
#include "base/TextConvert.h"
#include "base/WideFormat.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MText.h"

using namespace VornUI;

namespace {

// The status line's colour; the one below it is used instead only while the server is switched on
// but cannot listen.
constexpr Color kStatusColour = 0xFFADADAD;
constexpr Color kErrorColour = 0xFFF0A040;  // as the page's refused-update notice
constexpr int kCheckHeight = 38;
constexpr int kStatusHeight = 44;

WideString Endpoint(const SdkStatus& status) {
    const bool six = status.address.find(':') != std::string::npos;
    return FromUtf8((six ? "[" + status.address + "]" : status.address) + ":" +
                    std::to_string(status.port));
}

// Picks one of three lines: off gives the hint, on but not listening gives the endpoint with the
// error, and listening gives the endpoint followed by the clients or the no-client text.
WideString StatusText(const SdkStatus& status) {
    if (!status.enabled) return LoadText(text::kSdkOffHint);
    if (!status.listening)
        return FormatWide(LoadText(text::kSdkNotListening), Endpoint(status),
                          FromUtf8(status.error));
    WideString clients;
    // Names are joined with ", " and an empty name shows as "?" so it still counts: names "a" and
    // "" give "a, ?".
    for (const std::string& name : status.clients)
        clients +=
            (clients.empty() ? L"" : L", ") + (name.empty() ? WideString(L"?") : FromUtf8(name));
    return FormatWide(LoadText(text::kSdkListening), Endpoint(status)) + L" · " +
           (clients.empty() ? LoadText(text::kSdkNoClient)
                            : FormatWide(LoadText(text::kSdkClients), clients));
}

}  // namespace

// The watcher set in SetSwitch captures this object, so it is removed before the row goes away.
SettingsPageSdk::~SettingsPageSdk() {
    if (sdk_) sdk_->WatchStatus(nullptr);
}

// Either control may fail to be created; every later use checks for null.
void SettingsPageSdk::Build(MPanel& panel) {
    check_ = static_cast<CCheckButton*>(
        panel.CreateControl(L"CCheckButton", kCheckBox, CRect(), L"", 0));
    if (check_) check_->SetImage(L"btn_checkbox.png", 8);
    status_ = panel_look::AddNote(panel, kStatus, kStatusColour);
    // The switch may have been handed over before the page was built.
    ShowRow();
    ApplyLanguage();
}

void SettingsPageSdk::Place(int left, int top, int width) {
    // The check box takes 38 pixels and the status line the 44 below it, so the row fills 82
    // pixels from `top`.
    if (check_) check_->SetRect(CRect(left, top, left + width, top + kCheckHeight));
    // The status line starts under the check box's text, past its box.
    if (status_)
        status_->SetRect(CRect(left + 28, top + kCheckHeight, left + width + 8,
                               top + kCheckHeight + kStatusHeight));
}

void SettingsPageSdk::ApplyLanguage() {
    if (check_) check_->SetTitle(LoadText(text::kSdkServer).c_str());
    // The status is only refreshed while a switch is set, since it is read from the switch.
    if (sdk_) Show(sdk_->Status());
}

void SettingsPageSdk::SetSwitch(SdkSwitch* sdk) {
    // The previous switch is unhooked before the swap so it no longer calls Show; the new one
    // calls Show on each status change it reports.
    if (sdk_) sdk_->WatchStatus(nullptr);
    sdk_ = sdk;
    ShowRow();
    if (sdk_) sdk_->WatchStatus([this](const SdkStatus& status) { Show(status); });
}

void SettingsPageSdk::ShowRow() {
    // Both controls show or hide together, visible only while a switch is set.
    for (MControl* control : {static_cast<MControl*>(check_), static_cast<MControl*>(status_)})
        if (control) control->SetVisible(sdk_ ? 1 : 0);
}

void SettingsPageSdk::OnClicked() {
    if (!sdk_ || !check_) return;
    std::string error;
    // The box's new state is passed as the wanted one; a refusal is printed to stderr, and reading
    // Status() afterwards brings the box back in line with the server's actual state.
    if (!sdk_->SetEnabled(check_->GetCheck() != 0, "", 0, error))
        std::fprintf(stderr, "Tessarin: %s\n", error.c_str());
    Show(sdk_->Status());
}

void SettingsPageSdk::Show(const SdkStatus& status) {
    // The box is changed and redrawn only when it differs from the reported state.
    if (check_ && check_->GetCheck() != (status.enabled ? 1 : 0)) {
        check_->SetCheck(status.enabled ? 1 : 0);
        check_->UpdateControl(Look::Changed);
    }
    if (!status_) return;
    status_->SetTextColor(status.enabled && !status.listening ? kErrorColour : kStatusColour);
    status_->SetTitle(StatusText(status).c_str());
    status_->UpdateControl(Look::Changed);
}
