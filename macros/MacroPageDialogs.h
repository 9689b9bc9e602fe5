// MacroPageDialogs.h — the macro page's conversations with the user: message boxes, the macro
// list's context menu and the open and save dialogs, as every page has them (app/PageDialogs.h).
// The page asks through this interface, so tests answer in the user's place;
// MakeMacroWindowDialogs shows the program's real windows. UI thread.
#pragma once

#include <memory>

#include "app/PageDialogs.h"

/// The macro page has no dialogs beyond every page's.
class MacroPageDialogs : public PageDialogs {};

/// The program's windows over `window` (the main window).
std::unique_ptr<MacroPageDialogs> MakeMacroWindowDialogs(VornUI::MDialog& window);
