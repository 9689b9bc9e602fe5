// MacroPageDialogs.h — the macro page's conversations with the user: message boxes, the macro
// list's context menu and the open and save dialogs. The page asks through this interface, so
// tests answer in the user's place; MakeMacroWindowDialogs shows the program's real windows.
// UI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ShellWindows.h"
#include "base/WideString.h"
#include "vornui/FileDialog.h"
#include "vornui/Types.h"

namespace VornUI {
class MDialog;
}  // namespace VornUI

class MacroPageDialogs {
public:
    using MenuRow = shell_windows::MenuRow;

    virtual ~MacroPageDialogs() = default;

    /// A message with one confirm button.
    virtual void ShowMessage(const WideString& message, const WideString& caption) = 0;
    /// A question with confirm and cancel; true when confirmed.
    virtual bool Confirm(const WideString& message, const WideString& caption) = 0;
    /// A context menu at `at` (screen coordinates); the chosen row arrives later as window
    /// message `message` with the row's id in lParam.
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

/// The program's windows over `window` (the main window).
std::unique_ptr<MacroPageDialogs> MakeMacroWindowDialogs(VornUI::MDialog& window);
