// PageDialogs.h — the conversations with the user every page has: message boxes, questions,
// context menus and the open and save dialogs. A page asks through this interface (or one derived
// from it with the page's own dialogs), so tests answer in the user's place; WindowDialogs shows
// the program's real windows (app/ShellWindows.h) over the main window. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "app/ShellWindows.h"
#include "base/WideString.h"
#include "vornui/FileDialog.h"
#include "vornui/Types.h"

class PageDialogs {
public:
    using MenuRow = shell_windows::MenuRow;

    virtual ~PageDialogs() = default;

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
    /// The open and save dialogs, starting in `folder` (empty: the home folder): the chosen
    /// file's path, empty when cancelled.
    virtual WideString ChooseFileToOpen(const WideString& title,
                                        const std::vector<VornUI::FileFilter>& filters,
                                        const std::string& folder) = 0;
    virtual WideString ChooseFileToSave(const WideString& title,
                                        const std::vector<VornUI::FileFilter>& filters,
                                        const std::string& folder,
                                        const WideString& defaultName) = 0;
};

/// The calls of PageDialogs answered by the program's real windows over `window`. A page whose
/// interface adds dialogs of its own derives its implementation from WindowDialogs<ItsInterface>.
template <class Dialogs = PageDialogs>
class WindowDialogs : public Dialogs {
public:
    using typename Dialogs::MenuRow;

    explicit WindowDialogs(VornUI::MDialog& window) : window_(window) {}

    void ShowMessage(const WideString& message, const WideString& caption) override {
        shell_windows::ShowMessage(window_, message, caption);
    }
    bool Confirm(const WideString& message, const WideString& caption) override {
        return shell_windows::Confirm(window_, message, caption);
    }
    bool ConfirmList(const WideString& message, const WideString& caption) override {
        return shell_windows::ConfirmList(window_, message, caption);
    }
    void ShowMenu(VornUI::CPoint at, VornUI::UINT message,
                  const std::vector<MenuRow>& rows) override {
        shell_windows::ShowMenu(window_, at, message, rows);
    }
    WideString ChooseFileToOpen(const WideString& title,
                                const std::vector<VornUI::FileFilter>& filters,
                                const std::string& folder) override {
        return shell_windows::ChooseFileToOpen(window_, title, filters, folder);
    }
    WideString ChooseFileToSave(const WideString& title,
                                const std::vector<VornUI::FileFilter>& filters,
                                const std::string& folder, const WideString& defaultName) override {
        return shell_windows::ChooseFileToSave(window_, title, filters, folder, defaultName);
    }

protected:
    VornUI::MDialog& window_;
};
