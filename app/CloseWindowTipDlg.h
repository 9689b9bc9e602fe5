// CloseWindowTipDlg.h — asks once what the main window's close button shall do: hide the
// program to the tray or exit it. The choice is stored as "exit_mode" ("1" or "2") when the user
// confirms; closing the dialog any other way stores nothing. UI thread only.
#pragma once

#include "vornui/MDialog.h"

namespace VornUI {
class CRadioButton;
class MButton;
class MText;
}  // namespace VornUI

class CloseWindowTipDlg : public VornUI::MDialog {
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 200;
    enum ControlId : VornUI::UINT {
        kTitleText = 30,
        kHideOption = 31,
        kExitOption = 32,
        kConfirmButton = 33
    };

    int OnInitDialog() override;
    void InitUI(VornUI::CRect client) override;
    VornUI::LONG OnMessage(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                           VornUI::LPARAM lParam) override;

    /// Creates the dialog over `parent`, centres it and runs it modally. The caller reads
    /// "exit_mode" afterwards. UI thread.
    void AskCloseBehaviour(VornUI::HWND parent);

private:
    VornUI::MText* title_ = nullptr;
    VornUI::CRadioButton* hide_ = nullptr;
    VornUI::CRadioButton* exit_ = nullptr;
    VornUI::MButton* confirm_ = nullptr;
};
