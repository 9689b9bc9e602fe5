// KeyPageDialogs.cpp — the key page's real windows: the program's message box, the skinned context
// menu, the toolkit's file dialog and the custom-key dialog.
#include "keys/KeyPageDialogs.h"

#include "base/TextConvert.h"
#include "keys/ApplicationsDlg.h"
#include "platform/X11FocusFollower.h"

#include "app/Language.h"
#include "app/TextNumbers.h"
#include "app/UIMessageBox.h"
#include "base/TextConvert.h"
#include "keys/CustomKeyDlg.h"
#include "keys/ShellTexts.h"
#include "storage/DeviceDatabase.h"
#include "vornui/MDialog.h"
#include "vornui/MenuWnd.h"

using namespace VornUI;

namespace {

class WindowDialogs final : public KeyPageDialogs {
public:
    explicit WindowDialogs(MDialog& window) : window_(window) {}

    void ShowMessage(const WideString& message, const WideString& caption) override {
        ShowMessageBox(window_.GetSafeHwnd(), message, caption, kMessageBoxOk);
    }

    bool Confirm(const WideString& message, const WideString& caption) override {
        return ShowMessageBox(window_.GetSafeHwnd(), message, caption, kMessageBoxOkCancel) ==
               kMessageBoxConfirmed;
    }

    void ShowMenu(CPoint at, UINT message, const std::vector<MenuRow>& rows) override {
        // The menu frees itself once closed; its choice is posted to the main window.
        auto* menu = new MenuWnd(nullptr);
        if (!menu->Create(window_.GetSafeHwnd(), at, message, L"", 30, 200, 1)) {
            delete menu;
            return;
        }
        for (const MenuRow& row : rows) menu->AddMenu(row.text, row.id, L"", 0, -1);
        menu->ShowModal(1);
    }

    WideString ChooseFileToOpen(const WideString& title, const std::vector<FileFilter>& filters,
                                const std::string& folder) override {
        FileDialogTexts texts = LocalFileDialogTexts();
        texts.openTitle = title;
        FileDialog dialog(FileDialog::Mode::Open, filters, folder, L"", texts);
        return dialog.Run(window_.GetSafeHwnd()) ? FromUtf8(dialog.GetPath()) : WideString();
    }

    WideString ChooseFileToSave(const WideString& title, const std::vector<FileFilter>& filters,
                                const WideString& defaultName) override {
        FileDialogTexts texts = LocalFileDialogTexts();
        texts.saveTitle = title;
        FileDialog dialog(FileDialog::Mode::Save, filters, "", defaultName, texts);
        return dialog.Run(window_.GetSafeHwnd()) ? FromUtf8(dialog.GetPath()) : WideString();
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

FileDialogTexts LocalFileDialogTexts() {
    FileDialogTexts texts;
    texts.openTitle = LoadText(text::kFileOpenTitle);
    texts.saveTitle = LoadText(text::kFileSaveTitle);
    texts.openButton = LoadText(text::kFileOpenButton);
    texts.saveButton = LoadText(text::kFileSaveButton);
    texts.cancelButton = LoadText(text::kCancel);
    texts.upButton = LoadText(text::kFileUpButton);
    texts.fileName = LoadText(text::kFileNameLabel);
    texts.replaceQuestion = LoadText(text::kFileReplaceQuestion);
    texts.notFound = LoadText(text::kFileNotFound);
    texts.cannotRead = LoadText(text::kFolderUnreadable);
    return texts;
}
