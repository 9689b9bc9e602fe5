// SettingsPageTest.cpp — the settings page on a headless main window with a fake host, a real
// database file and scripted dialogs: its column, the language switch, the autostart entry,
// resetting the keys, restoring the defaults, the upgrade buttons with their badges, progress and
// failures, and the keyboard picture. Texts are "T<number>", so tests see which one was shown.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Language.h"
#include "app/Settings.h"
#include "app/SettingsPage.h"
#include "app/TextNumbers.h"
#include "platform/Autostart.h"
#include "platform/Folders.h"
#include "storage/DeviceDatabase.h"
#include "tests/app/PageFixture.h"
#include "tests/support/FileText.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/MComboBox.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MText.h"
#include "widgets/KeyboardCtrl.h"
#include "widgets/UpgradeButton.h"

namespace {

using namespace VornUI;
using Tessarin::kTaskFirmwareCheck;
using Tessarin::kTaskFirmwareDownload;
using Tessarin::kTaskResetKeyboard;
using Tessarin::kTaskSoftwareCheck;
using Tessarin::kTaskSoftwareDownload;
using Tessarin::kTaskWriteAllKeys;

WideString T(int number) {
    // The update prompts name the offered and the installed version.
    if (number == 1100 || number == 1101) return L"T" + std::to_wstring(number) + L" %s over %s";
    return L"T" + std::to_wstring(number);
}

/// The user's side of the page's message boxes: answers given in advance, messages kept.
struct ScriptedDialogs : SettingsDialogs {
    struct Shown {
        WideString message;
        WideString caption;
        bool question;
        bool operator==(const Shown&) const = default;
    };
    std::deque<bool> answers;  // for questions, in order; none left: cancel
    std::vector<Shown> shown;
    int installQuestions = 0;  // of the questions, those asked before an installer runs

    void ShowMessage(const WideString& message, const WideString& caption) override {
        shown.push_back({message, caption, false});
    }
    bool Confirm(const WideString& message, const WideString& caption) override {
        shown.push_back({message, caption, true});
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool ConfirmInstall(const WideString& message, const WideString& caption) override {
        ++installQuestions;
        return Confirm(message, caption);
    }
};

/// An SDK server that only keeps its status and tells its listener.
struct FakeSdkSwitch : SdkSwitch {
    SdkStatus status;
    std::function<void(const SdkStatus&)> listener;
    bool SetEnabled(bool on, const std::string&, int, std::string&) override {
        status.enabled = status.listening = on;
        if (listener) listener(status);
        return true;
    }
    SdkStatus Status() override { return status; }
    void WatchStatus(std::function<void(const SdkStatus&)> watcher) override {
        listener = std::move(watcher);
    }
};

/// The main window of the test: the page's window, with a count of the "apply every text"
/// requests.
class SettingsWindow : public PageWindow {
public:
    SettingsWindow() : PageWindow(54, {kMsgDownloadProgress, kMsgUpgradeEvent}) {}
    int languageRequests = 0;

    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == kMsgApplyLanguage) {
            ++languageRequests;
            page->ApplyLanguage();
        }
        return PageWindow::OnWindowMessage(msg, wParam, lParam);
    }
};

class SettingsPageTest : public PageFixture<SettingsPage, SettingsWindow> {
protected:
    void SetUp() override {
        HeadlessDialogTest::SetUp();
        setenv("XDG_CONFIG_HOME", (data_.path() + "/config").c_str(), 1);
        setenv("LANG", "en_US.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        SetCurrentLanguage(1033);
        ASSERT_NO_FATAL_FAILURE(OpenWindow(std::make_unique<SettingsWindow>()));
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        page = std::make_unique<SettingsPage>(*host, std::move(scripted), &T);
        page->SetOfferLookup([this](UpgradeKind kind) { return offers[int(kind)]; });
        if (sdkBeforeBuild) page->SetSdkSwitch(sdkBeforeBuild);
        ShowPage();
        Pump();
    }
    /// A real click in the middle of control `id`.
    void ClickControl(UINT id) {
        MControl* control = window->panel->GetControl(id);
        ASSERT_NE(control, nullptr);
        Click(control->GetRect().CenterPoint());
    }
    void Upgrade(UpgradeKind kind, UpgradeEvent event) {
        window->SendMessageW(kMsgUpgradeEvent, WPARAM(kind), LPARAM(event));
    }
    /// A keyboard whose firmware 1.0.5 has an update tool comes in.
    void LoadKeyboardWithFirmwareTool() {
        LayoutInfo layout;
        layout.firmware_version = L"1.0.5";
        layout.firmware_file = L"updater";
        page->OnKeyboardLoaded(layout);
        Pump();
    }
    std::string AutostartEntry() const {
        return data_.path() + "/config/autostart/Tessarin.desktop";
    }

    ScriptedDialogs* dialogs = nullptr;
    UpgradeOffer offers[2] = {{L"", L"1.0.3"}, {L"", L"105"}};
    SdkSwitch* sdkBeforeBuild = nullptr;  // handed to the page before its controls exist
};

TEST_F(SettingsPageTest, TheColumnHoldsTheOptionsWithTheStoredStates) {
    // Every row: control, its place in the window.
    const std::pair<UINT, CRect> places[] = {
        {SettingsPage::kLanguageList, {100, 150, 300, 188}},
        {SettingsPage::kStartWithSession, {100, 200, 300, 238}},
        {SettingsPage::kCloseChoice, {100, 270, 300, 308}},
        {SettingsPage::kResetKeys, {100, 352, 300, 390}},
        {SettingsPage::kRestoreDefaults, {100, 402, 300, 440}},
        {SettingsPage::kSoftwareUpgrade, {100, 452, 300, 490}},
        {SettingsPage::kFirmwareUpgrade, {100, 502, 300, 540}},
    };
    for (const auto& [id, rect] : places) {
        MControl* control = window->panel->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->GetRect(), rect) << id;
    }
    MComboBox* list = page->LanguageList();
    std::vector<LONG> ids;
    for (int i = 0; i < list->GetCount(); ++i) ids.push_back(list->GetItemData(i));
    EXPECT_EQ(ids, (std::vector<LONG>{2052, 1033, 1049, 1051, 1029, 1045}));
    EXPECT_EQ(list->GetCurData(), 1033) << "the language in use is selected";
    EXPECT_EQ(page->StartWithSession()->GetCheck(), 0);
    EXPECT_EQ(page->SoftwareButton()->GetTitle(), T(156));

    // The firmware button needs both a version and an updater in the layout.
    EXPECT_FALSE(page->FirmwareButton()->IsVisible());
    LayoutInfo layout;
    layout.firmware_version = L"1.0.5";
    page->OnKeyboardLoaded(layout);
    EXPECT_FALSE(page->FirmwareButton()->IsVisible());
    layout.firmware_file = L"updater";
    page->OnKeyboardLoaded(layout);
    EXPECT_TRUE(page->FirmwareButton()->IsVisible());

    // An entry made outside the program shows when the page is shown again.
    ASSERT_TRUE(SetAutostart(L"Tessarin", true, "/opt/t/Tessarin"));
    page->OnShown(true);
    EXPECT_EQ(page->StartWithSession()->GetCheck(), 1);
}

TEST_F(SettingsPageTest, ChoosingALanguageStoresItAndAppliesEveryTextAtOnce) {
    MComboBox* list = page->LanguageList();
    list->SetCurSel(2);  // what the drop-down does before it reports the choice
    page->OnNotify(SettingsPage::kLanguageList, VN_CLICKED, 2, 0);
    EXPECT_EQ(CurrentLanguage(), 1049);
    EXPECT_EQ(ReadSettingInt(L"LCID"), 1049);
    EXPECT_EQ(window->languageRequests, 1) << "one request re-applies every page's texts";
    EXPECT_EQ(host->events, std::vector<PageEvent>{PageEvent::LanguageChanged});
}

// What the close button does can be chosen here as well as in the tray's menu; without a tray
// host the page says that closing quits.
TEST_F(SettingsPageTest, TheCloseChoiceShowsAndStoresWhatTheCloseButtonDoes) {
    bool tray = true;
    int told = 0;
    page->SetCloseChoiceHooks({[&] { return tray; }, [&] { ++told; }});
    MComboBox* choice = page->CloseChoice();
    ASSERT_EQ(choice->GetCount(), 3);
    EXPECT_EQ(choice->GetItemText(0), T(171));
    EXPECT_EQ(choice->GetItemText(1), T(172));
    EXPECT_EQ(choice->GetItemText(2), T(1440));
    EXPECT_EQ(choice->GetCurSel(), 2) << "not chosen yet: the first close asks, and says so";
    EXPECT_FALSE(page->CloseNote()->IsVisible());

    choice->SetCurSel(1);  // what the drop-down does before it reports the choice
    page->OnNotify(SettingsPage::kCloseChoice, VN_CLICKED, 1, 0);
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 2);
    EXPECT_EQ(told, 1) << "the window's close tooltip follows";

    // Chosen elsewhere (the close dialog, the tray's menu), shown when the page shows again;
    // the tray host went away meanwhile.
    WriteSettingString(L"exit_mode", L"1");
    tray = false;
    page->OnShown(true);
    EXPECT_EQ(choice->GetCurData(), 1);
    EXPECT_TRUE(page->CloseNote()->IsVisible());
    EXPECT_EQ(page->CloseNote()->GetTitle(), T(1175));

    // Back to being asked.
    choice->SetCurSel(2);
    page->OnNotify(SettingsPage::kCloseChoice, VN_CLICKED, 2, 0);
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0);
}

TEST_F(SettingsPageTest, StartWithSessionWritesTheEntryAndTakesItAway) {
    ClickControl(SettingsPage::kStartWithSession);
    ASSERT_TRUE(std::filesystem::exists(AutostartEntry()));
    EXPECT_NE(
        ReadWholeFile(AutostartEntry()).find("Exec=" + QuoteExecArgument(GetProgramPath()) + "\n"),
        std::string::npos)
        << "the running program, by its absolute path";
    EXPECT_EQ(page->StartWithSession()->GetCheck(), 1);

    ClickControl(SettingsPage::kStartWithSession);
    EXPECT_FALSE(std::filesystem::exists(AutostartEntry()));
    EXPECT_EQ(page->StartWithSession()->GetCheck(), 0);
}

TEST_F(SettingsPageTest, ResetKeysEmptiesTheCurrentProfileAndWritesEveryKey) {
    const int current = host->CurrentProfile();
    const int other = host->Profiles().Items().back().id;
    ASSERT_NE(current, other);
    for (int profile : {current, other}) {
        KeyMacroData key;
        key.profile = profile;
        key.key_code = 4;
        key.macro_type = 2;
        key.macro_value = 5;
        ASSERT_GT(database().SaveKeyMacro(key), 0);
    }
    auto rows = [](int profile) {
        std::vector<KeyMacroData> list;
        database().LoadKeyMacros(profile, 0, list);
        return list.size();
    };

    dialogs->answers = {false};
    ClickControl(SettingsPage::kResetKeys);
    EXPECT_EQ(dialogs->shown, (std::vector<ScriptedDialogs::Shown>{{T(165), T(166), true}}));
    EXPECT_EQ(rows(current), 1u) << "cancelled: nothing changes";
    EXPECT_TRUE(host->tasks.empty());

    dialogs->answers = {true};
    ClickControl(SettingsPage::kResetKeys);
    EXPECT_EQ(rows(current), 0u);
    EXPECT_EQ(rows(other), 1u);
    EXPECT_EQ(host->TaskCodes(), std::vector<int>{kTaskWriteAllKeys});
    EXPECT_EQ(host->waitDialogs, 1);
    EXPECT_EQ(host->events, std::vector<PageEvent>{PageEvent::KeysChanged});
}

TEST_F(SettingsPageTest, RestoreDefaultsResetsSettingsLanguageAutostartAndTheKeyboard) {
    struct Case {
        const char* locale;
        int selectedBefore;  // the language in use before
        int current;         // the language in use and stored afterwards
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", 1033, 1049},
        {"zh_CN.UTF-8", 1033, 2052},
        {"fr_FR.UTF-8", 1051, 1051},  // not offered: the selected language stays
    };
    KeyboardEntry cable;
    cable.device_type = 301;
    host->interfaces = {cable, cable};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        setenv("LANG", c.locale, 1);
        SetCurrentLanguage(c.selectedBefore);
        page->ApplyLanguage();
        WriteSettingString(L"exit_mode", L"2");
        ASSERT_TRUE(SetAutostart(L"Tessarin", true, "/opt/t/Tessarin"));
        host->tasks.clear();
        host->renewedDatabases.clear();
        host->waitDialogs = 0;

        dialogs->answers = {true};
        ClickControl(SettingsPage::kRestoreDefaults);
        EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0) << "the next close asks again";
        EXPECT_EQ(CurrentLanguage(), c.current);
        EXPECT_EQ(ReadSettingInt(L"LCID"), c.current);
        EXPECT_EQ(page->LanguageList()->GetCurData(), c.current);
        EXPECT_FALSE(std::filesystem::exists(AutostartEntry()));
        EXPECT_EQ(page->StartWithSession()->GetCheck(), 0);
        EXPECT_EQ(host->renewedDatabases, std::vector<int>{301}) << "the first interface's type";
        EXPECT_EQ(host->TaskCodes(), std::vector<int>{kTaskResetKeyboard});
        EXPECT_EQ(host->waitDialogs, 1);
    }

    // Without a catalogued keyboard the database and keyboard steps have nothing to act on.
    host->interfaces.clear();
    host->tasks.clear();
    host->renewedDatabases.clear();
    WriteSettingString(L"exit_mode", L"1");
    dialogs->answers = {true};
    ClickControl(SettingsPage::kRestoreDefaults);
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0);
    EXPECT_TRUE(host->renewedDatabases.empty());
    EXPECT_TRUE(host->tasks.empty());

    // Cancelled: nothing at all.
    WriteSettingString(L"exit_mode", L"1");
    dialogs->answers = {false};
    ClickControl(SettingsPage::kRestoreDefaults);
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 1);
}

TEST_F(SettingsPageTest, AnUpdateIsInstalledOnlyAfterTheUserSaidYesToItsVersion) {
    using Shown = ScriptedDialogs::Shown;
    // Found by the check at start: asked at once, with both versions.
    offers[0].offered = L"1.0.4";
    Upgrade(UpgradeKind::Software, UpgradeEvent::NewerKnown);
    EXPECT_EQ(page->SoftwareButton()->GetUpgradeStatus(), 1);
    EXPECT_EQ(dialogs->shown, (std::vector<Shown>{{L"T1100 1.0.4 over 1.0.3", T(156), true}}));
    EXPECT_EQ(dialogs->installQuestions, 1);
    EXPECT_TRUE(host->tasks.empty()) << "no: nothing is downloaded";

    // The same version found again in this run is not asked again; the badge stays.
    dialogs->shown.clear();
    Upgrade(UpgradeKind::Software, UpgradeEvent::NewerKnown);
    EXPECT_TRUE(dialogs->shown.empty());
    // The button asks again, and a yes queues the install.
    dialogs->answers = {true};
    ClickControl(SettingsPage::kSoftwareUpgrade);
    EXPECT_EQ(dialogs->shown, (std::vector<Shown>{{L"T1100 1.0.4 over 1.0.3", T(156), true}}));
    EXPECT_EQ(host->TaskCodes(), std::vector<int>{kTaskSoftwareDownload});

    // A newer version found later is asked for.
    dialogs->shown.clear();
    offers[0].offered = L"1.0.5";
    Upgrade(UpgradeKind::Software, UpgradeEvent::NewerKnown);
    EXPECT_EQ(dialogs->shown.size(), 1u);

    // Firmware: the same, with the keyboard's release.
    LoadKeyboardWithFirmwareTool();
    host->tasks.clear();
    dialogs->shown.clear();
    offers[1].offered = L"106";
    dialogs->answers = {true};
    Upgrade(UpgradeKind::Firmware, UpgradeEvent::NewerKnown);
    EXPECT_EQ(dialogs->shown, (std::vector<Shown>{{L"T1101 106 over 105", T(157), true}}));
    EXPECT_EQ(host->TaskCodes(), std::vector<int>{kTaskFirmwareDownload});
}

TEST_F(SettingsPageTest, APressWithNothingNewerKnownChecksAgainAndSaysWhatCameOfIt) {
    using Shown = ScriptedDialogs::Shown;
    struct Case {
        UpgradeKind kind;
        UpgradeEvent event;
        int message;
    };
    // Offline is never "already the latest version": the check could not be made, and why.
    const Case cases[] = {
        {UpgradeKind::Software, UpgradeEvent::UpToDate, 175},
        {UpgradeKind::Software, UpgradeEvent::NoNetwork, 1102},
        {UpgradeKind::Software, UpgradeEvent::ServerError, 1103},
        {UpgradeKind::Software, UpgradeEvent::SignatureRefused, 1104},
        {UpgradeKind::Software, UpgradeEvent::PackageManaged, 1108},
        {UpgradeKind::Firmware, UpgradeEvent::UpToDate, 1106},
        {UpgradeKind::Firmware, UpgradeEvent::NoNetwork, 1102},
    };
    LoadKeyboardWithFirmwareTool();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const bool software = c.kind == UpgradeKind::Software;
        host->tasks.clear();
        dialogs->shown.clear();
        ClickControl(software ? SettingsPage::kSoftwareUpgrade : SettingsPage::kFirmwareUpgrade);
        EXPECT_TRUE(dialogs->shown.empty()) << "nothing is said before the service answered";
        EXPECT_EQ(host->TaskCodes(),
                  std::vector<int>{software ? kTaskSoftwareCheck : kTaskFirmwareCheck});
        Upgrade(c.kind, c.event);
        EXPECT_EQ(dialogs->shown,
                  (std::vector<Shown>{{T(c.message), T(software ? 156 : 157), false}}));
    }

    // The same answers to the check at start stay quiet.
    dialogs->shown.clear();
    for (UpgradeEvent event :
         {UpgradeEvent::UpToDate, UpgradeEvent::NoNetwork, UpgradeEvent::ServerError})
        Upgrade(UpgradeKind::Software, event);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_FALSE(page->Progress()->IsVisible());
}

TEST_F(SettingsPageTest, TheKeyboardPictureFitsBesideTheColumnWhenTheLayoutAsksForIt) {
    KeyboardCtrl* view = page->View();
    EXPECT_FALSE(view->IsVisible());
    LayoutInfo layout;
    layout.page_flags = kPageKeys;  // no settings view
    page->OnKeyboardLoaded(layout);
    EXPECT_FALSE(view->IsVisible());

    layout.page_flags = 0x47;
    page->ClearKeyboardView();
    page->PlaceKeyboardView({50, 150, 1150, 470}, L"keyboard\\none.png", 1100, 320);
    LayoutKey key;
    key.code = 4;
    key.rect = {10, 10, 50, 50};
    page->AddKeyToView(key);
    page->OnKeyboardLoaded(layout);
    ASSERT_TRUE(view->IsVisible());
    EXPECT_EQ(view->GetKeyCount(), 1);
    EXPECT_EQ(view->GetKeyboardCtrlMode(), KeyboardCtrl::ModeLight);
    const CRect r = view->GetRect();
    EXPECT_GE(r.left, 320) << "right of the option column";
    EXPECT_LE(r.right, 1279);
    EXPECT_LT(view->GetScale(), 1.0) << "1100 pixels do not fit beside the column";
    EXPECT_NEAR(r.Height(), 320 * view->GetScale(), 1.0);
}

// The window hands the page its server at start, before anybody opened the page.
class SettingsPageSdkTest : public SettingsPageTest {
protected:
    void SetUp() override {
        sdk.status = {true, true, "127.0.0.1", 6742, "", {}, ""};
        sdkBeforeBuild = &sdk;
        SettingsPageTest::SetUp();
    }
    FakeSdkSwitch sdk;
};

TEST_F(SettingsPageSdkTest, TheRowOfAServerHandedOverBeforeTheBuildShowsAndSwitchesIt) {
    auto* check = static_cast<CCheckButton*>(window->panel->GetControl(SettingsPageSdk::kCheckBox));
    auto* status = static_cast<MText*>(window->panel->GetControl(SettingsPageSdk::kStatus));
    ASSERT_NE(check, nullptr);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(check->IsVisible() && status->IsVisible());
    EXPECT_EQ(check->GetCheck(), 1) << "on, as the server is";
    EXPECT_NE(status->GetTitle(), LoadText(text::kSdkOffHint));
    ClickControl(SettingsPageSdk::kCheckBox);
    EXPECT_FALSE(sdk.status.enabled);
    EXPECT_EQ(check->GetCheck(), 0);
    EXPECT_EQ(status->GetTitle(), LoadText(text::kSdkOffHint)) << "the line says it is off";
}

}  // namespace
