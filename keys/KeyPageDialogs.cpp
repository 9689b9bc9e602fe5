// KeyPageDialogs.cpp — the key page's real windows: the program's message box, the skinned context
// menu, the toolkit's file dialog and the custom-key dialog.
#include "keys/KeyPageDialogs.h"

#include "base/TextConvert.h"
#include "keys/ApplicationsDlg.h"
#include "keys/CustomKeyDlg.h"
#include "keys/ShellTexts.h"
#include "platform/X11FocusFollower.h"
#include "storage/DeviceDatabase.h"
#include "vornui/MDialog.h"

using namespace VornUI;

namespace {

// The key page's real windows over the main window; it keeps the running custom-key dialog so
// macro changes can reach it.
class KeyWindowDialogs final : public WindowDialogs<KeyPageDialogs> {
public:
    using WindowDialogs::WindowDialogs;

    bool EditKey(const CustomKeyRequest& request) override {
        CustomKeyContext context;
        context.texts = ShellTexts();
        context.profiles = request.profiles;
        CustomKeyDlg dialog(DeviceDatabase::Instance(), request, std::move(context));
        // Set only while Run's modal loop lasts, so MacrosChanged reloads the live dialog's macros
        // and is a no-op once it has closed.
        open_ = &dialog;
        const bool saved = dialog.Run(window_.GetSafeHwnd());
        open_ = nullptr;
        return saved;
    }

    void MacrosChanged() override {
        if (open_) open_->ReloadMacros();
    }

    // The offered applications are the open ones, converted from UTF-8; `applications` is
    // overwritten only when the user confirms, so cancelling leaves the profile's list as it came
    // in.
    bool ChooseApplications(const WideString& profileName,
                            std::vector<WideString>& applications) override {
        std::vector<WideString> open;
        for (const std::string& name : X11FocusFollower::OpenApplications())
            open.push_back(FromUtf8(name));
        ApplicationsDlg dialog(profileName, std::move(open), applications);
        if (!dialog.Run(window_.GetSafeHwnd())) return false;
        applications = dialog.Chosen();
        return true;
    }

private:
    // Points at a stack object and is null outside EditKey's Run.
    CustomKeyDlg* open_ = nullptr;  // the custom-key dialog while it runs
};

}  // namespace

std::unique_ptr<KeyPageDialogs> MakeWindowDialogs(MDialog& window) {
    return std::make_unique<KeyWindowDialogs>(window);
}
