// KeyPageDialogs.h — the key page's conversations with the user: those of every page (message
// boxes, context menus, the open and save dialogs) and its own — the custom-key dialog and the
// choice of applications for a profile. The page asks through this interface, so tests answer in
// the user's place; MakeWindowDialogs shows the program's real windows. UI thread.
#pragma once

#include <memory>
#include <vector>

#include "app/PageDialogs.h"
#include "base/WideString.h"
#include "storage/ProfileList.h"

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

class KeyPageDialogs : public PageDialogs {
public:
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
