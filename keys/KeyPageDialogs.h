// KeyPageDialogs.h — the key page's conversations with the user: message boxes, context menus, the
// open and save dialogs and the custom-key dialog. The page asks through this interface, so tests
// answer in the user's place; MakeWindowDialogs shows the program's real windows. UI thread.
#pragma once

#include <memory>
#include <vector>

#include "app/ShellWindows.h"
#include "base/WideString.h"
#include "storage/ProfileList.h"
#include "vornui/FileDialog.h"
#include "vornui/Types.h"

namespace VornUI {
class MDialog;
}  // namespace VornUI

/// What the custom-key dialog is opened for: the key, its profile and the kind of function to
/// give it (its `macro_type`: 3 macro, 7 shortcut, 2 combination, 8 program, 9 web page, 10 text,
/// 11 profile switch), with the profiles a switch may go to.
struct CustomKeyRequest {
    int keyCode = 0;
    int profile = 0;
    int mode = 0;
    std::vector<ProfileItem> profiles;
};

class KeyPageDialogs {
public:
    using MenuRow = shell_windows::MenuRow;

    virtual ~KeyPageDialogs() = default;

    /// A message with one confirm button.
    virtual void ShowMessage(const WideString& message, const WideString& caption) = 0;
    /// A question with confirm and cancel; true when confirmed.
    virtual bool Confirm(const WideString& message, const WideString& caption) = 0;
    /// The same for a message that lists long lines (one per item).
    virtual bool ConfirmList(const WideString& message, const WideString& caption) {
        return Confirm(message, caption);
    }
    /// A context menu at `at` (screen coordinates). The chosen row arrives later as window message
    /// `message` with the row's id in lParam; closing it without a choice sends nothing.
    virtual void ShowMenu(VornUI::CPoint at, VornUI::UINT message,
                          const std::vector<MenuRow>& rows) = 0;
    /// The open and save dialogs: the chosen file's path, empty when cancelled. `folder` is where
    /// the dialog starts (empty: the home folder).
    virtual WideString ChooseFileToOpen(const WideString& title,
                                        const std::vector<VornUI::FileFilter>& filters,
                                        const std::string& folder) = 0;
    virtual WideString ChooseFileToSave(const WideString& title,
                                        const std::vector<VornUI::FileFilter>& filters,
                                        const WideString& defaultName) = 0;
    /// Runs the custom-key dialog; true when it stored an assignment.
    virtual bool EditKey(const CustomKeyRequest& request) = 0;
    /// The macros changed while a dialog may be open: its macro list follows.
    virtual void MacrosChanged() {}
    /// Asks which applications bring profile `profileName` ("Use for application…"), offering
    /// the applications with open windows. `applications` holds the profile's on entry and the
    /// choice on return; true when the user confirmed.
    virtual bool ChooseApplications(const WideString& profileName,
                                    std::vector<WideString>& applications) = 0;
};

/// The program's windows over `window` (the main window).
std::unique_ptr<KeyPageDialogs> MakeWindowDialogs(VornUI::MDialog& window);
