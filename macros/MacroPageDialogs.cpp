// MacroPageDialogs.cpp — the real windows: the program's message box, the skinned menu and the
// toolkit's file dialog in the current language.
#include "macros/MacroPageDialogs.h"

#include "vornui/MDialog.h"

using namespace VornUI;

namespace {

class WindowDialogs final : public MacroPageDialogs {
public:
    explicit WindowDialogs(MDialog& window) : window_(window) {}

    void ShowMessage(const WideString& message, const WideString& caption) override {
        shell_windows::ShowMessage(window_, message, caption);
    }

    bool Confirm(const WideString& message, const WideString& caption) override {
        return shell_windows::Confirm(window_, message, caption);
    }

    void ShowMenu(CPoint at, UINT message, const std::vector<MenuRow>& rows) override {
        shell_windows::ShowMenu(window_, at, message, rows);
    }

    WideString ChooseFileToOpen(const WideString& title, const std::vector<FileFilter>& filters,
                                const std::string& folder) override {
        return shell_windows::ChooseFileToOpen(window_, title, filters, folder);
    }

    WideString ChooseFileToSave(const WideString& title, const std::vector<FileFilter>& filters,
                                const std::string& folder, const WideString& defaultName) override {
        return shell_windows::ChooseFileToSave(window_, title, filters, folder, defaultName);
    }

private:
    MDialog& window_;
};

}  // namespace

std::unique_ptr<MacroPageDialogs> MakeMacroWindowDialogs(MDialog& window) {
    return std::make_unique<WindowDialogs>(window);
}
