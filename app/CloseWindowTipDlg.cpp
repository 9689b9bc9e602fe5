// CloseWindowTipDlg.cpp — the close-choice dialog's controls and its stored answer.
#include "app/CloseWindowTipDlg.h"

#include "app/DialogLook.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/TextNumbers.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MText.h"

using namespace VornUI;

int CloseWindowTipDlg::OnInitDialog() {
    MDialog::OnInitDialog();
    // Shows the dialog without moving or resizing it.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    // Any stored value other than kExitModeExit, an unset one included, counts as hiding.
    const bool exits = ReadSettingInt(L"exit_mode") == kExitModeExit;
    // A first-time question shows hiding to the tray preselected.
    if (hide_) hide_->SetCheck(exits ? 0 : 1);
    if (exit_) exit_->SetCheck(exits ? 1 : 0);
    return 1;
}

void CloseWindowTipDlg::InitUI(CRect client) {
    dialog_look::PaintPopupBackground(*this);
    const int w = client.Width(), h = client.Height();
    const WideString title = LoadText(text::kCloseChoiceTitle);
    title_ = static_cast<MText*>(
        CreateControl(L"MText", kTitleText, CRect(w / 2 - 130, 5, w / 2 + 130, 35), title.c_str()));
    if (title_) title_->SetAlignment(DT_CENTER, DT_VCENTER);

    // Both options share the exit_mode group, so checking one clears the other.
    auto makeOption = [this](UINT id, int textNumber, CRect place) {
        const WideString caption = LoadText(textNumber);
        auto* option =
            static_cast<CRadioButton*>(CreateControl(L"CRadioButton", id, place, caption.c_str()));
        if (option) {
            option->SetImage(L"btn_radiobox.png", 8);
            option->SetGroupName(L"exit_mode");
        }
        return option;
    };
    hide_ = makeOption(kHideOption, text::kHideToTray, CRect(30, 60, 355, 90));
    exit_ = makeOption(kExitOption, text::kExitProgram, CRect(30, 95, 355, 125));

    const WideString caption = LoadText(text::kCloseChoiceConfirm);
    // The confirm button sits 20 from the right and bottom edges and is 100 wide and 30 high.
    confirm_ = static_cast<MButton*>(CreateControl(
        L"MButton", kConfirmButton, CRect(w - 120, h - 50, w - 20, h - 20), caption.c_str()));
    if (confirm_) {
        confirm_->SetImage(L"btn_apply.png", 4);
        dialog_look::MarkButtonWithoutSkin(*this, *confirm_);
    }
    // Enter confirms the choice shown; Escape leaves the stored choice as it was.
    EnableDialogKeys(kConfirmButton, 0);
}

LONG CloseWindowTipDlg::OnMessage(UINT id, UINT code, UINT, LPARAM) {
    // Every other control message is ignored.
    if (id != kConfirmButton || code != VN_CLICKED) return 0;
    // Writes "1" when hiding is checked. Anything else, including a missing hide_ control, stores
    // "2".
    WriteSettingString(L"exit_mode", hide_ && hide_->GetCheck() ? L"1" : L"2");
    // The dialog closes only after the setting is written, so the caller reads the new value.
    DoOK();
    return 0;
}

void CloseWindowTipDlg::AskCloseBehaviour(HWND parent) {
    RunCentred(parent, L"CloseWindowTipDlg", {kWidth, kHeight});
}
