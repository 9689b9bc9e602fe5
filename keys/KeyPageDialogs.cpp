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

class WindowDialogs final : public KeyPageDialogs {
public:
    explicit WindowDialogs(MDialog& window) : window_(window) {}

    void ShowMessage(const WideString& message, const WideString& caption) override {
        shell_windows::ShowMessage(window_, message, caption);
    }

    bool Confirm(const WideString& message, const WideString& caption) override {
        return shell_windows::Confirm(window_, message, caption);
    }

    bool ConfirmList(const WideString& message, const WideString& caption) override {
        return shell_windows::ConfirmList(window_, message, caption);
    }

    void ShowMenu(CPoint at, UINT message, const std::vector<MenuRow>& rows) override {
        shell_windows::ShowMenu(window_, at, message, rows);
    }

    WideString ChooseFileToOpen(const WideString& title, const std::vector<FileFilter>& filters,
                                const std::string& folder) override {
        return shell_windows::ChooseFileToOpen(window_, title, filters, folder);
    }

    WideString ChooseFileToSave(const WideString& title, const std::vector<FileFilter>& filters,
                                const WideString& defaultName) override {
        return shell_windows::ChooseFileToSave(window_, title, filters, "", defaultName);
    }

    bool EditKey(const CustomKeyRequest& request) override {
        CustomKeyContext context;
        context.texts = ShellTexts();
        context.profiles = request.profiles;
        CustomKeyDlg dialog(DeviceDatabase::Instance(), request, std::move(context));
        open_ = &dialog;
        const bool saved = dialog.Run(window_.GetSafeHwnd());
        open_ = nullptr;
        return saved;
    }

    void MacrosChanged() override {
        if (open_) open_->ReloadMacros();
    }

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
    MDialog& window_;
    CustomKeyDlg* open_ = nullptr;  // the custom-key dialog while it runs
};

}  // namespace

std::unique_ptr<KeyPageDialogs> MakeWindowDialogs(MDialog& window) {
    return std::make_unique<WindowDialogs>(window);
}
