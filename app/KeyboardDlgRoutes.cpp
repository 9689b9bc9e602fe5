// KeyboardDlgRoutes.cpp — the main window's routing: the pages' ids and messages go to the page
// directory, the rest to the handlers of the window's own frame: close, minimise, web button,
// tabs, the device list, the tray and outside requests.
#include "app/KeyboardDlg.h"

#include "app/CloseWindowTipDlg.h"
#include "app/Language.h"
#include "app/PopupWindows.h"
#include "app/Settings.h"
#include "app/TextNumbers.h"
#include "device/virtual/VirtualKeyboard.h"
#include "platform/ShellOpen.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/MPicture.h"
#include "vornui/controls/MText.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"

using namespace VornUI;

namespace {

constexpr int kAnyCode = -1;

}  // namespace

const std::map<UINT, KeyboardDlg::WindowHandler>& KeyboardDlg::WindowRoutes() {
    static const std::map<UINT, WindowHandler> routes = {
        {kMsgTray, &KeyboardDlg::OnTrayNotify},
        {kMsgExitRequest, &KeyboardDlg::OnExitRequest},
        {kMsgApplyLanguage, &KeyboardDlg::OnApplyLanguage},
        {WM_COMMAND, &KeyboardDlg::OnCommand},
    };
    return routes;
}

const std::vector<KeyboardDlg::ControlRoute>& KeyboardDlg::ControlRoutes() {
    static const std::vector<ControlRoute> routes = {
        {kCloseButton, kCloseButton, VN_CLICKED, &KeyboardDlg::OnCloseButton},
        {kMinimiseButton, kMinimiseButton, VN_CLICKED, &KeyboardDlg::OnMinimiseButton},
        {43, 43, kAnyCode, &KeyboardDlg::OnNothing},
        {kWebsiteButton, kStoreButton, VN_CLICKED, &KeyboardDlg::OnWebButton},
        {kTabStrip, kTabStrip, VN_CLICKED, &KeyboardDlg::OnTabClicked},
        {kDeviceList, kDeviceList, VN_PRESSED, &KeyboardDlg::OnDeviceListPressed},
    };
    return routes;
}

LRESULT KeyboardDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A page's messages (its menus, the key action, …) go to the page first.
    LRESULT pageResult = 0;
    const bool forPage = pages_.Message(msg, wParam, lParam, pageResult);
    const auto& routes = WindowRoutes();
    auto it = routes.find(msg);
    if (it != routes.end()) {
        const LRESULT result = (this->*(it->second))(wParam, lParam);
        // The language and command messages still get the default handling afterwards.
        if (msg != kMsgApplyLanguage && msg != WM_COMMAND) return result;
    } else if (forPage) {
        return pageResult;
    }
    if (msg == WM_SHOWWINDOW) SetWindowShown(wParam != 0);
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

LONG KeyboardDlg::OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    if (pages_.Notify(id, code, wParam, lParam)) return 1;
    for (const ControlRoute& route : ControlRoutes()) {
        if (id < route.first || id > route.last) continue;
        if (route.code != kAnyCode && UINT(route.code) != code) return 1;
        (this->*route.handler)(id, code, wParam);
        return 1;
    }
    // Ids nobody owns are answered as handled.
    return 1;
}

// --- outside requests ----------------------------------------------------------------------

void KeyboardDlg::RequestActivate() {
    gate_.Post([this] { BringBack(); });
}

void KeyboardDlg::RequestMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    gate_.Post([this, message, wParam, lParam] { SendMessageW(message, wParam, lParam); });
}

void KeyboardDlg::BringBack() {
    ShowWindow(SW_SHOWNORMAL);
    SetWindowShown(true);
    BringToTop();
    SetFocus();
    RaiseOpenDialog();
}

bool KeyboardDlg::RaiseOpenDialog() {
    HWND dialog = OpenDialogOver(m_hWnd);
    if (!dialog) return false;
    if (!IsWindowVisible() || IsIconic()) {
        ShowWindow(SW_SHOWNORMAL);
        SetWindowShown(true);
    }
    dialog->Raise();
    dialog->Focus();
    return true;
}

void KeyboardDlg::SetWindowShown(bool shown) {
    pages_.SetWindowVisible(shown);
    pages_.LiveColoursChanged();
}

// --- window messages -----------------------------------------------------------------------

LRESULT KeyboardDlg::OnTrayNotify(WPARAM, LPARAM lParam) {
    // A click on the tray item; the menu itself is shown by the tray host.
    if (UINT(lParam) == WM_LBUTTONDOWN || UINT(lParam) == WM_LBUTTONDBLCLK) BringBack();
    return 0;
}

LRESULT KeyboardDlg::OnExitRequest(WPARAM, LPARAM lParam) {
    if (lParam == kExitRequestCode) RunExitSequence();
    return 0;
}

LRESULT KeyboardDlg::OnApplyLanguage(WPARAM, LPARAM) {
    // Whoever sends this has stored the language to use ("LCID"); the settings page sets it too.
    if (const int stored = ReadSettingInt(L"LCID"); stored != 0) SetCurrentLanguage(stored);
    ApplyLanguage();
    return 0;
}

LRESULT KeyboardDlg::OnCommand(WPARAM wParam, LPARAM) {
    if (wParam == TrayIcon::kCommandExit) RunExitSequence();
    if (wParam == TrayIcon::kCommandCloseChoice) CloseChoice();
    return 0;
}

void KeyboardDlg::CloseChoice() {
    // A dialog already open is the user's to answer: it comes to the front instead of going, and
    // the close choice waits for it (a second request for the close choice raises that one).
    if (RaiseOpenDialog()) return;
    CloseProgramPopups();
    CloseWindowTipDlg dialog;
    dialog.AskCloseBehaviour(m_hWnd);
    SetCloseTooltip();
}

void KeyboardDlg::RunExitSequence() {
    tray_.Remove();
    // The process ends without joining its threads; the follower's is joined here because a
    // display that went away (what often brings this exit) has already ended its loop.
    scripting_->StopFollowingFocus();
    // The virtual keyboards' state files are the last word of their witness.
    for (const auto& keyboard : link_.virtualKeyboards()) keyboard->WriteStateFile();
    exit_();
}

// --- frame controls ------------------------------------------------------------------------

void KeyboardDlg::OnCloseButton(UINT, UINT, UINT) {
    // Without a tray host the window could only be hidden where nothing finds it again (or
    // minimised, which a user who chose the tray takes for broken): closing quits.
    if (!tray_.IsAdded()) {
        RunExitSequence();
        return;
    }
    int mode = ReadSettingInt(L"exit_mode");
    if (mode == kExitModeAsk) {
        CloseWindowTipDlg dialog;
        dialog.AskCloseBehaviour(m_hWnd);
        mode = ReadSettingInt(L"exit_mode");
        SetCloseTooltip();
        // No choice made (Escape, the dialog's own close button, or the program closed the
        // dialog, as a keyboard connecting does): the user has not asked for anything yet.
        if (mode == kExitModeAsk) return;
    }
    if (mode == kExitModeHide) {
        ShowWindow(SW_HIDE);
        SetWindowShown(false);
        return;
    }
    RunExitSequence();
}

void KeyboardDlg::OnMinimiseButton(UINT, UINT, UINT) {
    OnMinimize();
}

void KeyboardDlg::OnWebButton(UINT id, UINT, UINT) {
    ShellOpen(id == kWebsiteButton ? catalogue_.software().website_url
                                   : catalogue_.software().store_url);
}

void KeyboardDlg::OnTabClicked(UINT, UINT, UINT position) {
    // The strip also reports selections the window makes itself; those are handled already.
    if (!tabs_.IsSelecting()) SelectTab(int(position));
}

void KeyboardDlg::SelectTab(int position) {
    const int itemId = tabs_.ItemId(position);
    if (itemId < 0) return;
    tabs_.Select(position);
    if (itemId == 0) {
        tabs_.SetVisible(false);
        if (tabBackground_) tabBackground_->SetVisible(0);
        SetPageTitle(0);
    } else {
        const PageRow& row = PageTable()[position];
        SetPageTitle(row.textNumber);
        if (pageIcon_) pageIcon_->SetImage(row.titleIcon, 1);
    }
    pages_.Show(position);
}

void KeyboardDlg::SetPageTitle(int textNumber) {
    if (!pageTitle_) return;
    pageTitle_->SetTitle(textNumber ? LoadText(textNumber).c_str() : L"");
}

void KeyboardDlg::ShowPages(bool visible) {
    tabs_.SetVisible(visible);
    if (tabBackground_) tabBackground_->SetVisible(visible ? 1 : 0);
    if (!visible) pages_.Show(kHomePosition);
}
