// WindowMessageNumbers.h — the main window's private message numbers, each named once here and
// meaning one thing: what other programs and a second instance send (1092, 1691 with 610), what
// the tray, the pages' context menus and the upgrade post to the window, and the language change.
// The toolkit's own messages (WM_*, UM_CLOSEWINDOW) are in vornui/WindowMessages.h.
#pragma once

#include <iterator>

#include "vornui/Types.h"
#include "vornui/WindowMessages.h"

enum MainWindowMessage : VornUI::UINT {
    kMsgKeyAction = 1092,         // lParam a key code whose computer-side action is carried out
    kMsgTray = 1690,              // the tray item was clicked: lParam the mouse message
    kMsgExitRequest = 1691,       // with lParam kExitRequestCode the program ends
    kMsgUpgradeEvent = 1692,      // wParam the UpgradeKind, lParam the event
    kMsgDownloadProgress = 1693,  // wParam 0, lParam the percentage
    kMsgKeyMenu = 1825,           // a row of a key's context menu was chosen: lParam the row
    kMsgProfileMenu = 1826,       // a row of the profile list's menu
    kMsgMacroListMenu = 1827,     // a row of the macro list's menu
    kMsgApplyLanguage = 2022,     // every text is set again from the stored language
};
/// lParam of kMsgExitRequest that asks the program to end.
inline constexpr VornUI::LPARAM kExitRequestCode = 610;

namespace window_messages {
inline constexpr MainWindowMessage kAll[] = {
    kMsgKeyAction, kMsgTray,        kMsgExitRequest,   kMsgUpgradeEvent,  kMsgDownloadProgress,
    kMsgKeyMenu,   kMsgProfileMenu, kMsgMacroListMenu, kMsgApplyLanguage,
};
constexpr bool AllDifferent() {
    for (auto a = std::begin(kAll); a != std::end(kAll); ++a) {
        if (VornUI::UINT(*a) == VornUI::UM_CLOSEWINDOW) return false;
        for (auto b = a + 1; b != std::end(kAll); ++b)
            if (*a == *b) return false;
    }
    return true;
}
static_assert(AllDifferent(), "two window messages share a number");
}  // namespace window_messages
