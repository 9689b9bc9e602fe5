// SettingsPage.h — the settings page: the language of the texts, starting with the desktop
// session, resetting the current profile's keys, restoring the defaults, the software and
// firmware upgrade buttons with their badges and the download's progress, and the keyboard
// picture when the layout asks for it. UI thread.
#pragma once

#include <functional>
#include <memory>

#include "app/Page.h"
#include "app/SettingsPageSdk.h"
#include "app/WindowMessageNumbers.h"
#include "app/upgrade/UpgradeService.h"

class PageHost;
namespace VornUI {
class CArea;
class CCheckButton;
class KeyboardCtrl;
class MDialog;
class MButton;
class MComboBox;
class MPanel;
class MText;
class UpgradeButton;
}  // namespace VornUI

/// How the settings page talks to the user. The program shows its message boxes; tests answer in
/// the user's place. UI thread.
class SettingsDialogs {
public:
    virtual ~SettingsDialogs() = default;
    /// A message with one confirm button.
    virtual void ShowMessage(const WideString& message, const WideString& caption) = 0;
    /// A question with confirm and cancel; true when confirmed.
    virtual bool Confirm(const WideString& message, const WideString& caption) = 0;
    /// The question before an installer runs: it stays open when the connection view changes.
    virtual bool ConfirmInstall(const WideString& message, const WideString& caption) {
        return Confirm(message, caption);
    }
};

/// What an update offers and what it would replace, as the page shows them.
struct UpgradeOffer {
    WideString offered;    // the newer version the last check found (empty: none)
    WideString installed;  // this program's version, or the keyboard's firmware
};

/// The program's message boxes over `window`.
std::unique_ptr<SettingsDialogs> MakeMessageBoxDialogs(VornUI::MDialog& window);

class SettingsPage final : public Page {
public:
    /// Control ids of the page (the window routes 189 to 199 and 1400 to 1499 here; 187 and 188
    /// only decorate).
    enum ControlId : VornUI::UINT {
        kOptionColumn = 187,
        kLanguageCaption = 188,
        kLanguageList = 189,
        kStartWithSession = 190,
        kResetKeys = 191,
        kRestoreDefaults = 192,
        kSoftwareUpgrade = 193,
        kFirmwareUpgrade = 194,
        kKeyboardView = 195,
        kDownloadProgress = 1400,
        kCloseCaption = 1430,
        kCloseChoice = 1431,  // what the window's close button does
        kCloseNote = 1432,    // shown while no tray host runs
    };
    /// The window message that re-applies every text (the main window's).

    /// The texts of the language file by number (tests give their own).
    using TextLookup = std::function<WideString(int number)>;

    /// A page that talks to the user through `dialogs` and shows `texts` (the current
    /// language's by default).
    SettingsPage(PageHost& host, std::unique_ptr<SettingsDialogs> dialogs, TextLookup texts = {});
    ~SettingsPage() override;

    void Build(VornUI::MPanel& panel) override;
    void Layout(const VornUI::CRect& panel) override;
    void OnNotify(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                  VornUI::LPARAM lParam) override;
    /// Download progress (kMsgDownloadProgress) and upgrade events (kMsgUpgradeEvent).
    VornUI::LRESULT OnPageMessage(VornUI::UINT msg, VornUI::WPARAM wParam,
                                  VornUI::LPARAM lParam) override;
    void ApplyLanguage() override;
    void OnKeyboardLoaded(const LayoutInfo& layout) override;
    void OnShown(bool shown) override;
    void ClearKeyboardView() override;
    void PlaceKeyboardView(const LayoutRect& place, const WideString& image, int width,
                           int height) override;
    void AddKeyToView(const LayoutKey& key) override;

    /// The OpenRGB SDK server the page's check box switches (the row shows only with one).
    void SetSdkSwitch(SdkSwitch* sdk) { sdk_.SetSwitch(sdk); }
    /// Where the page learns the versions an update prompt names (the window's upgrade
    /// service). UI thread.
    using OfferLookup = std::function<UpgradeOffer(UpgradeKind)>;
    void SetOfferLookup(OfferLookup lookup) { offers_ = std::move(lookup); }
    /// What the close choice needs of the window: whether a tray host shows its item (without
    /// one the close button quits, whatever is chosen), and whom to tell when the choice
    /// changed. UI thread.
    struct CloseChoiceHooks {
        std::function<bool()> trayAvailable;
        std::function<void()> changed;
    };
    void SetCloseChoiceHooks(CloseChoiceHooks hooks);
    /// Shows the stored close choice and whether a tray host runs (after either changed
    /// elsewhere). UI thread.
    void ShowCloseChoice();

    // For tests.
    VornUI::MComboBox* LanguageList() const { return languages_; }
    const SettingsPageSdk& Sdk() const { return sdk_; }
    VornUI::CCheckButton* StartWithSession() const { return autostart_; }
    VornUI::UpgradeButton* SoftwareButton() const { return software_; }
    VornUI::UpgradeButton* FirmwareButton() const { return firmware_; }
    VornUI::KeyboardCtrl* View() const { return view_; }
    VornUI::MText* Progress() const { return progress_; }
    VornUI::MComboBox* CloseChoice() const { return closeChoice_; }
    VornUI::MText* CloseNote() const { return closeNote_; }

private:
    using Handler = void (SettingsPage::*)();
    static const std::vector<std::pair<VornUI::UINT, Handler>>& Handlers();

    // One handler per control.
    void OnLanguageChosen();
    void OnStartWithSession();
    void OnResetKeys();
    void OnRestoreDefaults();
    void OnSoftwareUpgrade();
    void OnFirmwareUpgrade();
    void OnCloseChoice();
    void OnSdkServer() { sdk_.OnClicked(); }

    void OnUpgradeEvent(UpgradeKind kind, UpgradeEvent event);
    /// Asks whether the version the last check found should be installed; queues the install
    /// when the user agrees.
    void OfferInstall(UpgradeKind kind);
    /// The download's percentage under the buttons; −1 takes it away.
    void ShowProgress(int percent);
    /// A refused update found without the user asking, kept under the buttons.
    void ShowNotice(const WideString& notice);
    /// Makes `language` current and stored, and every text of the window follow it.
    void UseLanguage(int language);
    void ShowAutostartState();
    void PlaceView();
    VornUI::UpgradeButton* ButtonOf(UpgradeKind kind) const;

    PageHost& host_;
    std::unique_ptr<SettingsDialogs> dialogs_;
    TextLookup text_;
    VornUI::MPanel* panel_ = nullptr;
    VornUI::CRect panelRect_;
    VornUI::CArea* column_ = nullptr;
    VornUI::MText* caption_ = nullptr;
    VornUI::MComboBox* languages_ = nullptr;
    VornUI::CCheckButton* autostart_ = nullptr;
    VornUI::MButton* resetKeys_ = nullptr;
    VornUI::MButton* restore_ = nullptr;
    VornUI::UpgradeButton* software_ = nullptr;
    VornUI::UpgradeButton* firmware_ = nullptr;
    VornUI::KeyboardCtrl* view_ = nullptr;
    VornUI::MText* progress_ = nullptr;
    VornUI::MText* closeCaption_ = nullptr;
    VornUI::MComboBox* closeChoice_ = nullptr;
    VornUI::MText* closeNote_ = nullptr;
    CloseChoiceHooks closeHooks_;
    SettingsPageSdk sdk_;
    bool viewWanted_ = false;            // the layout's page flags ask for the picture
    LayoutRect place_;                   // the picture's size as the layout gives it
    bool askedFor_[2] = {false, false};  // the user pressed the button of that upgrade
    WideString declined_[2];             // the version the user said no to in this run
    OfferLookup offers_;
};

/// Makes the settings page for the page table.
std::unique_ptr<Page> MakeSettingsPage(PageHost& host);
