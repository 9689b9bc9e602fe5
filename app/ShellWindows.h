// ShellWindows.h — the program's real windows a page talks to the user through: the message box
// with one or two buttons, the skinned context menu and the toolkit's open and save dialogs in the
// current language. The pages' dialog interfaces (for tests to answer in the user's place) show
// these in the running program. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "base/WideString.h"
#include "vornui/FileDialog.h"
#include "vornui/Types.h"

namespace VornUI {
class MDialog;
}  // namespace VornUI

namespace shell_windows {

/// A row of a context menu: the id its choice posts, and its text.
struct MenuRow {
    VornUI::UINT id = 0;
    WideString text;
};

/// A message with one confirm button over `window`.
void ShowMessage(VornUI::MDialog& window, const WideString& message, const WideString& caption);
/// A question with confirm and cancel over `window`; true when confirmed.
bool Confirm(VornUI::MDialog& window, const WideString& message, const WideString& caption);
/// The same for a message that lists long lines: a wider box, as tall as they need.
bool ConfirmList(VornUI::MDialog& window, const WideString& message, const WideString& caption);
/// A context menu at `at` (screen coordinates). The chosen row arrives later as window message
/// `message` to `window` with the row's id in lParam; closing it without a choice sends nothing.
void ShowMenu(VornUI::MDialog& window, VornUI::CPoint at, VornUI::UINT message,
              const std::vector<MenuRow>& rows);
/// The open and save dialogs titled `title`, starting in `folder` (empty: the home folder): the
/// chosen file's path, empty when cancelled.
WideString ChooseFileToOpen(VornUI::MDialog& window, const WideString& title,
                            const std::vector<VornUI::FileFilter>& filters,
                            const std::string& folder);
WideString ChooseFileToSave(VornUI::MDialog& window, const WideString& title,
                            const std::vector<VornUI::FileFilter>& filters,
                            const std::string& folder, const WideString& defaultName);
/// The file dialog's words in the current language.
VornUI::FileDialogTexts FileDialogTextsInLanguage();

}  // namespace shell_windows
