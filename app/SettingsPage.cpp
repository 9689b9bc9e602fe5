// SettingsPage.cpp — the settings page.
#include "app/SettingsPage.h"

#include <algorithm>

#include "app/Language.h"
#include "app/PageHost.h"
#include "app/PanelLook.h"
#include "app/Settings.h"
#include "app/SoftwareIdentity.h"
#include "app/TextNumbers.h"
#include "app/UIMessageBox.h"
#include "base/WideFormat.h"
#include "platform/Autostart.h"
#include "platform/Folders.h"
#include "platform/UserLocale.h"
#include "storage/DeviceDatabase.h"
#include "vornui/MDialog.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MComboBox.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MText.h"
#include "widgets/KeyboardCtrl.h"
#include "widgets/UpgradeButton.h"

using namespace VornUI;

namespace {

// The option column, in page coordinates (the page starts at window x 80, y 65).
constexpr int kColumnWidth = 240;
constexpr int kColumnLeft = 20;  // controls start at window x 100
constexpr int kControlWidth = 200;
constexpr int kControlHeight = 38;
// The picture sits right of the column, with this margin around it.
constexpr int kViewMargin = 20;
constexpr DWORD kColumnColour = 0x2A1A0E;  // 0x00BBGGRR: a shade above the page's background
constexpr Color kCaptionColour = 0xFFADADAD;
constexpr Color kProgressColour = 0xFF10A8FD;
constexpr Color kNoticeColour = 0xFFF0A040;  // a refused update, told on the page
constexpr Color kButtonText = 0xFFFFFFFF;

class MessageBoxDialogs final : public SettingsDialogs {
public:
    explicit MessageBoxDialogs(MDialog& window) : window_(window) {}
    void ShowMessage(const WideString& message, const WideString& caption) override {
        ShowMessageBox(window_.GetSafeHwnd(), message, caption, kMessageBoxOk);
    }
    bool Confirm(const WideString& message, const WideString& caption) override {
        return ShowMessageBox(window_.GetSafeHwnd(), message, caption, kMessageBoxOkCancel) ==
               kMessageBoxConfirmed;
    }
    bool ConfirmInstall(const WideString& message, const WideString& caption) override {
        return ShowMessageBox(window_.GetSafeHwnd(), message, caption, kMessageBoxOkCancel,
                              kLastingQuestionWindow) == kMessageBoxConfirmed;
    }

private:
    MDialog& window_;
};

int Index(UpgradeKind kind) {
    return kind == UpgradeKind::Software ? 0 : 1;
}

int TitleOf(UpgradeKind kind) {
    return kind == UpgradeKind::Software ? text::kSoftwareUpgrade : text::kFirmwareUpgrade;
}

}  // namespace

std::unique_ptr<SettingsDialogs> MakeMessageBoxDialogs(MDialog& window) {
    return std::make_unique<MessageBoxDialogs>(window);
}

SettingsPage::SettingsPage(PageHost& host, std::unique_ptr<SettingsDialogs> dialogs,
                           TextLookup texts)
    : host_(host), dialogs_(std::move(dialogs)), text_(std::move(texts)) {
    if (!text_) text_ = [](int number) { return LoadText(number); };
}

SettingsPage::~SettingsPage() = default;

std::unique_ptr<Page> MakeSettingsPage(PageHost& host) {
    return std::make_unique<SettingsPage>(host, MakeMessageBoxDialogs(host.Window()));
}

const std::vector<std::pair<UINT, SettingsPage::Handler>>& SettingsPage::Handlers() {
    static const std::vector<std::pair<UINT, Handler>> handlers = {
        {kLanguageList, &SettingsPage::OnLanguageChosen},
        {kStartWithSession, &SettingsPage::OnStartWithSession},
        {kResetKeys, &SettingsPage::OnResetKeys},
        {kRestoreDefaults, &SettingsPage::OnRestoreDefaults},
        {kSoftwareUpgrade, &SettingsPage::OnSoftwareUpgrade},
        {kFirmwareUpgrade, &SettingsPage::OnFirmwareUpgrade},
        {kCloseChoice, &SettingsPage::OnCloseChoice},
        {SettingsPageSdk::kCheckBox, &SettingsPage::OnSdkServer},
    };
    return handlers;
}

// --- building -------------------------------------------------------------------------------

void SettingsPage::Build(MPanel& panel) {
    panel_ = &panel;
    column_ = static_cast<CArea*>(panel.CreateControl(L"CArea", kOptionColumn, CRect()));
    if (column_) {
        column_->SetTransparent(0, 0, kColumnColour);
        column_->SetMouseResponse(0);
    }
    caption_ = static_cast<MText*>(panel.CreateControl(L"MText", kLanguageCaption, CRect()));
    if (caption_) {
        caption_->SetTextColor(kCaptionColour);
        caption_->SetAlignment(DT_LEFT, DT_VCENTER);
        caption_->SetMouseResponse(0);
    }

    languages_ = static_cast<MComboBox*>(panel.CreateControl(L"MComboBox", kLanguageList, CRect()));
    if (languages_) {
        languages_->SetImage(L"img_combobox.png", 4);
        // The names are each language's own and never translated.
        for (const OfferedLanguage& language : OfferedLanguages())
            languages_->AddItem(language.name, LONG(language.id));
        languages_->SelectData(LONG(CurrentLanguage()));
    }

    auto button = [&panel](const wchar_t* className, UINT id) {
        auto* made = static_cast<MControlFont*>(panel.CreateControl(className, id, CRect()));
        if (made) made->SetImage(L"btn_apply.png", 4);
        return made;
    };
    autostart_ = static_cast<CCheckButton*>(
        panel.CreateControl(L"CCheckButton", kStartWithSession, CRect()));
    if (autostart_) autostart_->SetImage(L"btn_checkbox.png", 8);
    resetKeys_ = static_cast<MButton*>(button(L"MButton", kResetKeys));
    restore_ = static_cast<MButton*>(button(L"MButton", kRestoreDefaults));
    software_ = static_cast<UpgradeButton*>(button(L"UpgradeButton", kSoftwareUpgrade));
    firmware_ = static_cast<UpgradeButton*>(button(L"UpgradeButton", kFirmwareUpgrade));
    for (MControlFont* upgrade :
         {static_cast<MControlFont*>(software_), static_cast<MControlFont*>(firmware_)})
        if (upgrade) upgrade->SetTextColor(kButtonText);
    // Shown once a layout names a firmware version and its updater.
    if (firmware_) firmware_->SetVisible(0);

    closeCaption_ = static_cast<MText*>(panel.CreateControl(L"MText", kCloseCaption, CRect()));
    if (closeCaption_) {
        closeCaption_->SetTextColor(kCaptionColour);
        closeCaption_->SetAlignment(DT_LEFT, DT_VCENTER);
        closeCaption_->SetMouseResponse(0);
    }
    closeChoice_ =
        static_cast<MComboBox*>(panel.CreateControl(L"MComboBox", kCloseChoice, CRect()));
    if (closeChoice_) closeChoice_->SetImage(L"img_combobox.png", 4);
    closeNote_ = panel_look::AddNote(panel, kCloseNote, kNoticeColour);

    progress_ =
        static_cast<MText*>(panel.CreateControl(L"MText", kDownloadProgress, CRect(), L"", 0));
    if (progress_) {
        progress_->SetTextColor(kProgressColour);
        progress_->SetAlignment(DT_CENTER, DT_TOP);
        progress_->EnableMultiLine(1);
        progress_->SetMouseResponse(0);
    }

    view_ = static_cast<KeyboardCtrl*>(
        panel.CreateControl(L"KeyboardCtrl", kKeyboardView, CRect(), L"", 0));
    if (view_) {
        view_->SetKeyboardCtrlMode(KeyboardCtrl::ModeLight);
        view_->SetMouseResponse(0);  // a picture here: it takes no clicks
    }

    sdk_.Build(panel);

    ShowAutostartState();
    ApplyLanguage();
}

void SettingsPage::Layout(const CRect& panel) {
    panelRect_ = panel;
    const int x = panel.left + kColumnLeft;
    auto place = [&](MControl* control, int top, int height = kControlHeight) {
        if (control) control->SetRect(CRect(x, top, x + kControlWidth, top + height));
    };
    if (column_)
        column_->SetRect(CRect(panel.left, panel.top, panel.left + kColumnWidth, panel.bottom));
    // Window coordinates of the classic page: caption at y 120, list at 150, check box at 200.
    // Then what the close button does (with the note when no tray host runs), reset keys,
    // restore, the upgrades and their progress, each row a little lower than the classic page.
    const int y = panel.top - 65;
    if (caption_) caption_->SetRect(CRect(x + 5, y + 120, x + 160, y + 150));
    place(languages_, y + 150);
    place(autostart_, y + 200);
    if (closeCaption_) closeCaption_->SetRect(CRect(x + 5, y + 246, x + kControlWidth, y + 270));
    place(closeChoice_, y + 270);
    place(closeNote_, y + 310, 36);
    place(resetKeys_, y + 352);
    place(restore_, y + 402);
    place(software_, y + 452);
    place(firmware_, y + 502);
    place(progress_, y + 552, 66);
    // The SDK server at the foot of the column, under the download's progress.
    sdk_.Place(x, y + 624, kControlWidth);
    PlaceView();
}

void SettingsPage::PlaceView() {
    if (!view_) return;
    const int width = place_.right - place_.left, height = place_.bottom - place_.top;
    if (!viewWanted_ || width <= 0 || height <= 0 || panelRect_.IsRectEmpty()) {
        view_->SetVisible(0);
        return;
    }
    // Right of the option column, centred in what is left of the page; smaller when the picture
    // is wider than that room.
    const CRect room(panelRect_.left + kColumnWidth + kViewMargin, panelRect_.top + kViewMargin,
                     panelRect_.right - kViewMargin, panelRect_.bottom - kViewMargin);
    const double scale =
        std::min({1.0, double(room.Width()) / width, double(room.Height()) / height});
    const int shownHeight = int(height * scale + 0.5);
    const int top = room.top + (room.Height() - shownHeight) / 2;
    view_->SetRect(CRect(room.left, top, room.right, top + shownHeight));
    view_->SetWidthAndHeight(width, height);
    view_->SetScale(scale);
    view_->SetVisible(1);
}

void SettingsPage::ApplyLanguage() {
    if (caption_) caption_->SetTitle(text_(text::kLanguageCaption).c_str());
    if (languages_) languages_->SetAccessName(text_(text::kLanguageCaption));
    if (view_) view_->SetAccessName(text_(text::kAccessKeyboardView));
    if (autostart_) autostart_->SetTitle(text_(text::kStartWithSystem).c_str());
    if (resetKeys_) resetKeys_->SetTitle(text_(text::kResetKeys).c_str());
    if (restore_) restore_->SetTitle(text_(text::kRestoreDefaults).c_str());
    if (software_) software_->SetTitle(text_(text::kSoftwareUpgrade).c_str());
    if (firmware_) firmware_->SetTitle(text_(text::kFirmwareUpgrade).c_str());
    if (closeCaption_) closeCaption_->SetTitle(text_(text::kCloseChoiceTitle).c_str());
    if (closeChoice_) closeChoice_->SetAccessName(text_(text::kCloseChoiceTitle));
    if (closeNote_) closeNote_->SetTitle(text_(text::kCloseQuitsWithoutTray).c_str());
    if (closeChoice_) {
        closeChoice_->DelAllItems();
        closeChoice_->AddItem(text_(text::kHideToTray).c_str(), LONG(kExitModeHide));
        closeChoice_->AddItem(text_(text::kExitProgram).c_str(), LONG(kExitModeExit));
        closeChoice_->AddItem(text_(text::kAskWhenClosing).c_str(), LONG(kExitModeAsk));
    }
    ShowCloseChoice();
    sdk_.ApplyLanguage();
    // The list shows the language now in use (also after another part of the program changed
    // it).
    if (languages_) languages_->SelectData(LONG(CurrentLanguage()));
}

void SettingsPage::OnShown(bool shown) {
    // The entry may have been removed or made outside the program, a tray host may have come
    // or gone.
    if (!shown) return;
    ShowAutostartState();
    ShowCloseChoice();
}

void SettingsPage::SetCloseChoiceHooks(CloseChoiceHooks hooks) {
    closeHooks_ = std::move(hooks);
    ShowCloseChoice();
}

void SettingsPage::ShowCloseChoice() {
    const bool tray = !closeHooks_.trayAvailable || closeHooks_.trayAvailable();
    if (closeChoice_) {
        // Not chosen yet shows as its own entry: an empty box reads as a fault, and a user who
        // chose by mistake can go back to being asked.
        const int mode = ReadSettingInt(L"exit_mode");
        closeChoice_->SelectData(
            LONG(mode == kExitModeHide || mode == kExitModeExit ? mode : kExitModeAsk));
    }
    if (closeNote_) closeNote_->SetVisible(tray ? 0 : 1);
}

void SettingsPage::OnCloseChoice() {
    if (!closeChoice_ || closeChoice_->GetCurSel() < 0) return;
    const int mode = int(closeChoice_->GetCurData());
    WriteSettingString(L"exit_mode", mode == kExitModeExit   ? L"2"
                                     : mode == kExitModeHide ? L"1"
                                                             : L"0");
    if (closeHooks_.changed) closeHooks_.changed();
}

void SettingsPage::ShowAutostartState() {
    if (autostart_) autostart_->SetCheck(IsAutostartEnabled(GetSoftwareName()) ? 1 : 0);
}

// --- the keyboard --------------------------------------------------------------------------

void SettingsPage::OnKeyboardLoaded(const LayoutInfo& layout) {
    // The firmware button is offered only for a keyboard whose layout names both.
    if (firmware_)
        firmware_->SetVisible(!layout.firmware_version.empty() && !layout.firmware_file.empty());
    viewWanted_ = (layout.page_flags & kPageSettingsView) != 0;
    PlaceView();
}

void SettingsPage::ClearKeyboardView() {
    if (view_) view_->ClearItem();
}

void SettingsPage::PlaceKeyboardView(const LayoutRect&, const WideString& image, int width,
                                     int height) {
    place_ = {0, 0, width, height};
    viewWanted_ = true;
    if (view_) view_->SetKeyboardImage(image);
    PlaceView();
}

void SettingsPage::AddKeyToView(const LayoutKey& key) {
    if (!view_) return;
    const LayoutRect& r = key.rect;
    view_->AddKeyItem(key.name, key.desc, DWORD(key.code), CRect(r.left, r.top, r.right, r.bottom),
                      key.icon);
}

// --- notifications -------------------------------------------------------------------------

void SettingsPage::OnNotify(UINT id, UINT code, UINT, LPARAM) {
    if (code == VN_CLICKED) CallHandlerOf(*this, Handlers(), id);
}

void SettingsPage::OnLanguageChosen() {
    if (!languages_ || languages_->GetCurSel() < 0) return;
    UseLanguage(int(languages_->GetCurData()));
}

void SettingsPage::UseLanguage(int language) {
    SetCurrentLanguage(language);
    WriteLanguageSetting(language);
    // The window sets every page's texts (this one's too) at once.
    host_.Window().SendMessageW(kMsgApplyLanguage, 0, 0);
    host_.NotifyPages(this, PageEvent::LanguageChanged);
}

void SettingsPage::OnStartWithSession() {
    if (!autostart_) return;
    SetAutostart(GetSoftwareName(), autostart_->GetCheck() != 0, GetProgramPath());
    // The box shows what is on disk, also when the entry could not be written.
    ShowAutostartState();
}

void SettingsPage::OnResetKeys() {
    if (!dialogs_->Confirm(text_(text::kResetKeysMessage), text_(text::kResetKeysCaption))) return;
    DeviceDatabase::Instance().DeleteProfileKeys(host_.CurrentProfile());
    host_.NotifyPages(this, PageEvent::KeysChanged);
    // Every key of the layer goes out: keys without a stored function get their default back on
    // the keyboard too (writing only the stored rows would leave the old functions there).
    host_.QueueTask(Tessarin::kTaskWriteAllKeys);
    host_.ShowWaitDialog();
}

void SettingsPage::OnRestoreDefaults() {
    if (!dialogs_->Confirm(text_(text::kRestoreDefaultsMessage),
                           text_(text::kRestoreDefaultsCaption)))
        return;
    WriteSettingString(L"exit_mode", L"0");
    ShowCloseChoice();
    if (closeHooks_.changed) closeHooks_.changed();

    // The user's own language when it is one of ours, else the one selected before.
    const int userLanguage = GetUserDefaultUILanguage();
    SetCurrentLanguage(userLanguage);
    WriteLanguageSetting(userLanguage == 2052 ? 2052 : 1033);
    int language = 1033;
    if (languages_) {
        languages_->SelectData(LONG(userLanguage));
        if (languages_->GetCurSel() >= 0) language = int(languages_->GetCurData());
    }
    UseLanguage(language);

    if (autostart_) autostart_->SetCheck(0);
    OnStartWithSession();

    // Without a catalogued keyboard there is no database to renew and nothing to reset.
    const std::vector<KeyboardEntry> interfaces = host_.Interfaces();
    if (interfaces.empty()) return;
    host_.RenewKeyboardDatabase(interfaces.front().device_type);
    host_.NotifyPages(this, PageEvent::ProfilesChanged);
    host_.QueueTask(Tessarin::kTaskResetKeyboard);
    host_.ShowWaitDialog();
}

void SettingsPage::OnSoftwareUpgrade() {
    askedFor_[Index(UpgradeKind::Software)] = true;
    if (software_ && software_->GetUpgradeStatus() != 0) {
        OfferInstall(UpgradeKind::Software);
        return;
    }
    // Nothing newer known: ask the service again and tell what it said, also that it could not
    // be asked.
    host_.QueueTask(Tessarin::kTaskSoftwareCheck);
}

void SettingsPage::OnFirmwareUpgrade() {
    askedFor_[Index(UpgradeKind::Firmware)] = true;
    if (firmware_ && firmware_->GetUpgradeStatus() != 0) {
        OfferInstall(UpgradeKind::Firmware);
        return;
    }
    host_.QueueTask(Tessarin::kTaskFirmwareCheck);
}

void SettingsPage::OfferInstall(UpgradeKind kind) {
    const UpgradeOffer offer = offers_ ? offers_(kind) : UpgradeOffer{};
    const int index = Index(kind);
    if (offer.offered.empty()) {
        host_.QueueTask(kind == UpgradeKind::Software ? Tessarin::kTaskSoftwareCheck
                                                      : Tessarin::kTaskFirmwareCheck);
        return;
    }
    const int question =
        kind == UpgradeKind::Software ? text::kOfferSoftware : text::kOfferFirmware;
    const WideString installed = offer.installed.empty() ? L"?" : offer.installed;
    const WideString message =
        FormatWide(text_(question).c_str(), offer.offered.c_str(), installed.c_str());
    if (!dialogs_->ConfirmInstall(message, text_(TitleOf(kind)))) {
        declined_[index] = offer.offered;
        askedFor_[index] = false;
        return;
    }
    // What the download and the install come to is told in a message box.
    askedFor_[index] = true;
    host_.QueueTask(kind == UpgradeKind::Software ? Tessarin::kTaskSoftwareDownload
                                                  : Tessarin::kTaskFirmwareDownload);
}

// --- upgrade messages ----------------------------------------------------------------------

LRESULT SettingsPage::OnPageMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kMsgDownloadProgress) {
        // The tray's notifications share the message: their lParam is a mouse message.
        if (wParam == 0 && lParam >= 0 && lParam <= 100) ShowProgress(int(lParam));
        return 0;
    }
    if (msg == kMsgUpgradeEvent && wParam <= 1)
        OnUpgradeEvent(wParam == 0 ? UpgradeKind::Software : UpgradeKind::Firmware,
                       UpgradeEvent(lParam));
    return 0;
}

UpgradeButton* SettingsPage::ButtonOf(UpgradeKind kind) const {
    return kind == UpgradeKind::Software ? software_ : firmware_;
}

void SettingsPage::OnUpgradeEvent(UpgradeKind kind, UpgradeEvent event) {
    const int index = Index(kind);
    bool& asked = askedFor_[index];
    if (event == UpgradeEvent::NewerKnown) {
        if (UpgradeButton* button = ButtonOf(kind)) button->SetUpgradeStatus(1);
        // Found at start or after a replug: asked once per version and run.
        const WideString offered = offers_ ? offers_(kind).offered : WideString();
        if (asked || offered.empty() || offered != declined_[index]) OfferInstall(kind);
        return;
    }
    if (event == UpgradeEvent::UpToDate) {
        if (UpgradeButton* button = ButtonOf(kind)) button->SetUpgradeStatus(0);
    }
    int message = 0;
    switch (event) {
        case UpgradeEvent::UpToDate:
            message =
                kind == UpgradeKind::Software ? text::kNoNewerSoftware : text::kFirmwareIsNewest;
            break;
        case UpgradeEvent::NoNetwork:
            message = text::kCheckNoNetwork;
            break;
        case UpgradeEvent::ServerError:
            message = text::kCheckServerError;
            break;
        case UpgradeEvent::DownloadFailed:
            message = text::kDownloadFailed;
            break;
        case UpgradeEvent::SignatureRefused:
            message = text::kManifestRefused;
            break;
        case UpgradeEvent::ArchiveMismatch:
            message = text::kArchiveMismatch;
            break;
        case UpgradeEvent::NotStarted:
            message = text::kInstallerNotStarted;
            break;
        case UpgradeEvent::PackageManaged:
            message = text::kUpdatesFromPackages;
            break;
        default:
            break;
    }
    ShowProgress(-1);
    // A check at start that finds nothing newer, or no network, stays quiet; whatever the user
    // asked for is answered. A refused update is told even unasked: on the page, since a
    // message box would be closed again by the first connection view.
    const bool refused = event == UpgradeEvent::SignatureRefused ||
                         event == UpgradeEvent::ArchiveMismatch ||
                         event == UpgradeEvent::NotStarted;
    if (message && asked)
        dialogs_->ShowMessage(text_(message), text_(TitleOf(kind)));
    else if (message && refused)
        ShowNotice(text_(message));
    asked = false;
}

void SettingsPage::ShowProgress(int percent) {
    if (!progress_) return;
    if (percent < 0) {
        progress_->SetVisible(0);
        return;
    }
    progress_->SetTextColor(kProgressColour);
    progress_->SetTitle(
        (text_(text::kDownloading) + L" " + std::to_wstring(percent) + L"%").c_str());
    progress_->SetVisible(1);
}

void SettingsPage::ShowNotice(const WideString& notice) {
    if (!progress_) return;
    progress_->SetTextColor(kNoticeColour);
    progress_->SetTitle(notice.c_str());
    progress_->SetVisible(1);
}
