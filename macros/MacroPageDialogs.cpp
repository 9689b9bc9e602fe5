// MacroPageDialogs.cpp — the macro page's real windows: every page's, over the main window.
#include "macros/MacroPageDialogs.h"

#include "vornui/MDialog.h"

std::unique_ptr<MacroPageDialogs> MakeMacroWindowDialogs(VornUI::MDialog& window) {
    return std::make_unique<WindowDialogs<MacroPageDialogs>>(window);
}
