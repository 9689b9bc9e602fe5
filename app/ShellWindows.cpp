// ShellWindows.cpp — message boxes, context menus and file dialogs over the main window.
#include "app/ShellWindows.h"

#include "app/Language.h"
#include "app/TextNumbers.h"
#include "app/UIMessageBox.h"
#include "base/TextConvert.h"
#include "vornui/MDialog.h"
#include "vornui/MenuWnd.h"

using namespace VornUI;

namespace shell_windows {

// The box's result is ignored: with one button there is nothing to decide.
void ShowMessage(MDialog& window, const WideString& message, const WideString& caption) {
    ShowMessageBox(window.GetSafeHwnd(), message, caption, kMessageBoxOk);
}

// True only for kMessageBoxConfirmed; any other result counts as a refusal.
bool Confirm(MDialog& window, const WideString& message, const WideString& caption) {
    return ShowMessageBox(window.GetSafeHwnd(), message, caption, kMessageBoxOkCancel) ==
           kMessageBoxConfirmed;
}

bool ConfirmList(MDialog& window, const WideString& message, const WideString& caption) {
    // The height limit of the list question, passed to ShowListQuestion.
    constexpr int kTallest = 640;
    return ShowListQuestion(window.GetSafeHwnd(), message, caption, kTallest) ==
           kMessageBoxConfirmed;
}

void ShowMenu(MDialog& window, CPoint at, UINT message, const std::vector<MenuRow>& rows) {
    // The menu frees itself once closed; its choice is posted to the window.
    auto* menu = new MenuWnd(nullptr);
    // A menu that fails to open is deleted here, as nothing else will free it, and no rows are
    // added.
    if (!menu->Create(window.GetSafeHwnd(), at, message, L"", 30, 200, 1)) {
        delete menu;
        return;
    }
    // Each row's id goes with its text, so the posted choice carries that id.
    for (const MenuRow& row : rows) menu->AddMenu(row.text, row.id, L"", 0, -1);
    menu->ShowModal(1);
}

WideString ChooseFileToOpen(MDialog& window, const WideString& title,
                            const std::vector<FileFilter>& filters, const std::string& folder) {
    // The dialog's words start from the current language and only the title of this mode is
    // replaced by the caller's.
    FileDialogTexts texts = FileDialogTextsInLanguage();
    texts.openTitle = title;
    FileDialog dialog(FileDialog::Mode::Open, filters, folder, L"", texts);
    // A cancelled dialog gives an empty path; a chosen one is converted from UTF-8.
    return dialog.Run(window.GetSafeHwnd()) ? FromUtf8(dialog.GetPath()) : WideString();
}

WideString ChooseFileToSave(MDialog& window, const WideString& title,
                            const std::vector<FileFilter>& filters, const std::string& folder,
                            const WideString& defaultName) {
    FileDialogTexts texts = FileDialogTextsInLanguage();
    texts.saveTitle = title;
    FileDialog dialog(FileDialog::Mode::Save, filters, folder, defaultName, texts);
    return dialog.Run(window.GetSafeHwnd()) ? FromUtf8(dialog.GetPath()) : WideString();
}

// Built fresh on each call, so the words follow whatever language is current at that moment.
FileDialogTexts FileDialogTextsInLanguage() {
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

}  // namespace shell_windows
