// KeyboardDlgRoutes.cpp — the main window's routing tables and the handlers of its own frame:
// close, minimise, web button, tabs, the device list, the tray, outside requests and dragging.
#include "app/KeyboardDlg.h"

#include "app/CloseWindowTipDlg.h"
#include "app/Language.h"
#include "app/PopupWindows.h"
#include "app/Settings.h"
#include "app/TextNumbers.h"
#include "device/virtual/VirtualKeyboard.h"
#include "platform/ShellOpen.h"
#include "storage/DeviceDatabase.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MPicture.h"
#include "vornui/controls/MText.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"

using namespace VornUI;

namespace {

constexpr int kAnyCode = -1;

/// Page titles and icons by tab position (home has none).
struct PageHeading {
    int textNumber;
    const wchar_t* icon;
};
constexpr std::array<PageHeading, 5> kHeadings = {{
    {0, L""},
    {text::kKeysTitle, L"icon\\icon_keyboard.png"},
    {text::kMacrosTitle, L"icon\\icon_macro.png"},
    {text::kLightTitle, L"icon\\icon_lightmode.png"},
    {text::kSettingsTitle, L"icon\\icon_config.png"},
}};

/// True for the controls that take no press of their own, so a press on them drags the window.
bool IsBackgroundControl(MControl* control) {
    const wchar_t* name = control->GetClassNameW();
    const std::wstring n = name ? name : L"";
    return n == L"MPicture" || n == L"MText" || n == L"CArea" || n == L"MPanel" ||
           n == L"MTabLayout";
}

/// The deepest visible control under `point` that takes presses, or null.
MControl* PressTaker(const std::vector<MControl*>& controls, CPoint point) {
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        MControl* control = *it;
        if (!control->IsVisible() || !control->GetPaintRect().PtInRect(point)) continue;
        if (MControl* child = PressTaker(control->GetControls(), point)) return child;
        if (!IsBackgroundControl(control)) return control;
    }
    return nullptr;
}

}  // namespace

const std::map<UINT, KeyboardDlg::WindowHandler>& KeyboardDlg::WindowRoutes() {
    static const std::map<UINT, WindowHandler> routes = {
        {kMsgTray, &KeyboardDlg::OnTrayNotify},
        {kMsgExitRequest, &KeyboardDlg::OnExitRequest},
        {kMsgKeyAction, &KeyboardDlg::OnKeyAction},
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
    const auto& routes = WindowRoutes();
    auto it = routes.find(msg);
    if (it != routes.end()) {
        const LRESULT result = (this->*(it->second))(wParam, lParam);
        // The language and command messages still get the default handling afterwards.
        if (msg != kMsgApplyLanguage && msg != WM_COMMAND) return result;
    }
    if (msg == WM_SHOWWINDOW) windowVisible_ = wParam != 0;
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

LONG KeyboardDlg::OnMessage(UINT id, UINT code, UINT wParam, LPARAM) {
    for (const ControlRoute& route : ControlRoutes()) {
        if (id < route.first || id > route.last) continue;
        if (route.code != kAnyCode && UINT(route.code) != code) return 1;
        (this->*route.handler)(id, code, wParam);
        return 1;
    }
    // The pages' controls (and anything else) are answered as handled.
    return 1;
}

int KeyboardDlg::OnLButtonDown(UINT, CPoint point) {
    std::lock_guard<std::recursive_mutex> lock(m_pm.ControlLock());
    if (PressTaker(m_pm.GetControls(), point)) return 0;
    ReleaseCapture();
    PostMessageW(WM_NCLBUTTONDOWN, HTCAPTION, LPARAM((point.y << 16) | (point.x & 0xFFFF)));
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
    windowVisible_ = true;
    BringToTop();
    SetFocus();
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

LRESULT KeyboardDlg::OnKeyAction(WPARAM, LPARAM lParam) {
    // Keys whose function runs on this computer (program, web page, text, profile switch): the
    // key page carries them out; here the stored function is looked up.
    KeyMacroData record;
    if (DeviceDatabase::Instance().GetKeyMacro(currentProfile_, 0, int(lParam), record)) {
        if (record.macro_type >= 8 && record.macro_type <= 11 && keyActionHandler_)
            keyActionHandler_(record);
    }
    return 1;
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
    CloseProgramPopups();
    CloseWindowTipDlg dialog;
    dialog.AskCloseBehaviour(m_hWnd);
    SetCloseTooltip();
}

void KeyboardDlg::RunExitSequence() {
    tray_.Remove();
    // The virtual keyboard's state file is the last word of its witness.
    if (Tessarin::VirtualKeyboard* keyboard = link_.virtualKeyboard()) keyboard->WriteStateFile();
    exit_();
}

// --- frame controls ------------------------------------------------------------------------

void KeyboardDlg::OnCloseButton(UINT, UINT, UINT) {
    int mode = ReadSettingInt(L"exit_mode");
    if (mode == kExitModeAsk) {
        CloseWindowTipDlg dialog;
        dialog.AskCloseBehaviour(m_hWnd);
        mode = ReadSettingInt(L"exit_mode");
        SetCloseTooltip();
    }
    if (mode == kExitModeHide) {
        if (tray_.IsAdded()) {
            ShowWindow(SW_HIDE);
            windowVisible_ = false;
        } else {
            // Without a tray host a hidden window could not be found again.
            ShowWindow(SW_MINIMIZE);
        }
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
        SetPageTitle(kHeadings[position].textNumber);
        if (pageIcon_) pageIcon_->SetImage(kHeadings[position].icon, 1);
    }
    currentPage_ = position;
    ShowPagePanel(position);
}

void KeyboardDlg::SetPageTitle(int textNumber) {
    if (!pageTitle_) return;
    pageTitle_->SetTitle(textNumber ? LoadText(textNumber).c_str() : L"");
}

void KeyboardDlg::ShowPagePanel(int position) {
    for (int p = 0; p < int(pages_.size()); ++p) {
        if (pages_[p]) pages_[p]->SetVisible(p == position ? 1 : 0);
    }
}

void KeyboardDlg::ShowPages(bool visible) {
    tabs_.SetVisible(visible);
    if (tabBackground_) tabBackground_->SetVisible(visible ? 1 : 0);
    if (!visible) ShowPagePanel(0);
}

void KeyboardDlg::OnDeviceListPressed(UINT, UINT, UINT) {
    const int type = deviceList_.PressedDeviceType();
    if (type < 400) {
        ShowPages(true);
        SelectTab(1);
    }
    if (type == 0 || type == deviceType_) return;
    // Switching to another keyboard type is not carried out by the worker yet.
    link_.QueueTask(Tessarin::kTaskDeviceSelected);
}
