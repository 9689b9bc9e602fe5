// PopupWindows.h — closes the program's popup windows (dialogs, menus, tips) by their window
// titles, so that no stale popup stays over a main window whose contents changed. UI thread.
#pragma once

#include <string>
#include <vector>

#include "vornui/Types.h"

/// What happens to a popup found by its title.
enum class PopupFate { Close, Cancel, Hide };

struct PopupRule {
    const wchar_t* title;
    PopupFate fate;
};

/// The popups of the program: dialogs are closed (a message box with the cancel result), tip
/// and list windows are hidden.
const std::vector<PopupRule>& ProgramPopups();

/// The live toolkit windows titled `title`. UI thread.
std::vector<VornUI::HWND> FindToolkitWindows(const std::wstring& title);

/// Applies ProgramPopups to every live window. Closing is posted, so a modal loop of a closed
/// dialog returns after the caller has finished. UI thread.
void CloseProgramPopups();

/// The dialog over `main` the user answers now (the last one opened that is still enabled), or
/// null when none is open. UI thread.
VornUI::HWND OpenDialogOver(VornUI::HWND main);
