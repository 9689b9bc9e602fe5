// PopupWindows.cpp — finding toolkit windows by title and closing the popups.
#include "app/PopupWindows.h"

#include "vornui/WindowMessages.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"

using namespace VornUI;

namespace {
// Window ids are handed out in rising order from 1 and never reused; a popup opened and closed
// many times moves the highest id on. Every id up to this bound is looked at (a table lookup each).
constexpr std::uint32_t kHighestWindowIdLooked = 1u << 16;
}  // namespace

const std::vector<PopupRule>& ProgramPopups() {
    static const std::vector<PopupRule> rules = {
        {L"CloseWindowTipDlg", PopupFate::Close}, {L"CustomKeyDlg", PopupFate::Close},
        {L"WaitDlg", PopupFate::Close},           {L"Menu Window", PopupFate::Close},
        {L"MessageBox", PopupFate::Cancel},       {L"KeyboardTip Window", PopupFate::Hide},
        {L"ComboWnd", PopupFate::Hide},
    };
    return rules;
}

std::vector<HWND> FindToolkitWindows(const std::wstring& title) {
    std::vector<HWND> found;
    for (std::uint32_t id = 1; id < kHighestWindowIdLooked; ++id) {
        HWND hwnd = native::WindowFromId(id);
        if (hwnd && hwnd->Title() == title) found.push_back(hwnd);
    }
    return found;
}

void CloseProgramPopups() {
    std::vector<std::pair<HWND, PopupFate>> targets;
    for (std::uint32_t id = 1; id < kHighestWindowIdLooked; ++id) {
        HWND hwnd = native::WindowFromId(id);
        if (!hwnd) continue;
        const std::wstring title = hwnd->Title();
        for (const PopupRule& rule : ProgramPopups()) {
            if (title == rule.title) targets.emplace_back(hwnd, rule.fate);
        }
    }
    for (const auto& [hwnd, fate] : targets) {
        switch (fate) {
            case PopupFate::Close:
                native::PostMessage(hwnd, WM_CLOSE, 0, 0);
                break;
            case PopupFate::Cancel:
                native::PostMessage(hwnd, WM_CLOSE, IDCANCEL, 0);
                break;
            case PopupFate::Hide:
                hwnd->Show(SW_HIDE);
                break;
        }
    }
}

HWND OpenDialogOver(HWND main) {
    HWND found = nullptr;
    for (std::uint32_t id = 1; id < kHighestWindowIdLooked; ++id) {
        HWND hwnd = native::WindowFromId(id);
        if (!hwnd || hwnd == main || hwnd->IsPopup() || !hwnd->IsVisible()) continue;
        // The dialog the user answers now is the one still enabled: every dialog under it is
        // disabled by its modal loop.
        if (!hwnd->IsEnabled()) continue;
        bool owned = false;
        for (HWND owner = hwnd->owner(); owner && native::IsWindow(owner); owner = owner->owner()) {
            if (owner == main) {
                owned = true;
                break;
            }
        }
        if (owned) found = hwnd;  // a later id is a later window
    }
    return found;
}
