// SettingsPageSdk.h — the settings page's row of the OpenRGB SDK server: a check box that
// switches it on and off (remembered) and a line under it that says where it listens and which
// clients are connected, or why it cannot listen, or what switching it on does. The settings page
// owns one and forwards its build, place, text and click. UI thread.
#pragma once

#include "app/SdkSwitch.h"
#include "vornui/Types.h"

namespace VornUI {
class CCheckButton;
class MPanel;
class MText;
}  // namespace VornUI

class SettingsPageSdk {
public:
    /// Control ids of the row, in the settings page's block.
    enum ControlId : VornUI::UINT {
        kCheckBox = 1440,
        kStatus = 1441,
    };

    SettingsPageSdk() = default;
    ~SettingsPageSdk();
    SettingsPageSdk(const SettingsPageSdk&) = delete;
    SettingsPageSdk& operator=(const SettingsPageSdk&) = delete;

    void Build(VornUI::MPanel& panel);
    /// Places the check box at `left`, `top` (window coordinates), `width` wide; the status
    /// line goes under it.
    void Place(int left, int top, int width);
    void ApplyLanguage();
    /// The server the row switches; null: the row stays hidden.
    void SetSwitch(SdkSwitch* sdk);
    /// The check box was clicked.
    void OnClicked();

    VornUI::CCheckButton* CheckBox() const { return check_; }
    VornUI::MText* StatusLine() const { return status_; }

private:
    /// The row shows while there is a server to switch.
    void ShowRow();
    void Show(const SdkStatus& status);

    SdkSwitch* sdk_ = nullptr;
    VornUI::CCheckButton* check_ = nullptr;
    VornUI::MText* status_ = nullptr;
};
