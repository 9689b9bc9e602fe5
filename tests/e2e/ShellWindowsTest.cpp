// ShellWindowsTest.cpp — the message box, the close-choice and wait dialogs, closing popups by
// title, the UI-thread gate and the main window's routing, on SDL's dummy video driver. Each
// modal dialog is driven by a task posted before it runs: the task executes inside its modal loop.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/CatalogueFiles.h"
#include "app/CloseWindowTipDlg.h"
#include "app/KeyboardDlg.h"
#include "app/PopupWindows.h"
#include "app/Settings.h"
#include "app/UIMessageBox.h"
#include "app/UiThread.h"
#include "app/WaitDlg.h"
#include "base/TextConvert.h"
#include "lighting/LightPage.h"
#include "storage/DeviceDatabase.h"
#include "storage/ProfileList.h"
#include "tests/support/DummyVideo.h"
#include "tests/support/TempFolder.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"

using namespace VornUI;

namespace {

/// The dialog object behind the one live window titled `title`, or null.
template <class Dialog>
Dialog* FindDialog(const wchar_t* title) {
    std::vector<HWND> windows = FindToolkitWindows(title);
    if (windows.size() != 1) return nullptr;
    return dynamic_cast<Dialog*>(windows[0]->target());
}

class ShellWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartDummyVideo()); }

    void SetUp() override {
        folder_ = temp_.path();
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    }

    void TearDown() override { native::ProcessPending(); }

    TempFolder temp_;  // removed after TearDown
    std::filesystem::path folder_;
};

// --- message box ---------------------------------------------------------------------------

struct BoxCase {
    int kind;
    bool hasConfirm;
    bool hasCancel;
    int press;  // control to click, 0: closed from outside by the popup closing
    int expected;
};

TEST_F(ShellWindowsTest, MessageBoxButtonsFollowTheKindAndGiveTheirResult) {
    const BoxCase cases[] = {
        {kMessageBoxOk, true, false, CUIMessageBox::kConfirmButton, kMessageBoxConfirmed},
        {kMessageBoxOkCancel, true, true, CUIMessageBox::kConfirmButton, kMessageBoxConfirmed},
        {kMessageBoxOkCancel, true, true, CUIMessageBox::kCancelButton, kMessageBoxCancelled},
        {kMessageBoxOkCancel, true, true, 0, kMessageBoxCancelled},
        {1, false, false, 0, kMessageBoxCancelled},  // no buttons: only the popup closing ends it
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " press " << c.press);
        bool seen = false;
        native::PostTask([&] {
            auto* box = FindDialog<CUIMessageBox>(L"MessageBox");
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->GetControl(CUIMessageBox::kConfirmButton) != nullptr, c.hasConfirm);
            EXPECT_EQ(box->GetControl(CUIMessageBox::kCancelButton) != nullptr, c.hasCancel);
            if (c.kind == kMessageBoxOk) {
                // The single button spans the lower middle.
                EXPECT_EQ(box->GetControl(CUIMessageBox::kConfirmButton)->GetRect(),
                          CRect(60, 160, 320, 190));
            }
            if (c.press) {
                box->OnMessage(UINT(c.press), VN_PRESSED, 0, 0);  // a press alone does nothing
                box->OnMessage(UINT(c.press), VN_CLICKED, 0, 0);
            } else {
                CloseProgramPopups();
            }
        });
        EXPECT_EQ(ShowMessageBox(nullptr, L"message", L"title", c.kind), c.expected);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(FindToolkitWindows(L"MessageBox").empty());
    }
}

// --- close choice --------------------------------------------------------------------------

struct ChoiceCase {
    const wchar_t* stored;  // "exit_mode" before, null: absent
    bool hidePreselected;
    int choose;            // option to click first, 0: none
    bool confirm;          // confirm, or closed from outside
    const wchar_t* after;  // "exit_mode" afterwards, null: still absent
};

TEST_F(ShellWindowsTest, CloseChoicePreselectsAndStoresOnlyOnConfirm) {
    const ChoiceCase cases[] = {
        {nullptr, true, 0, true, L"1"},
        {nullptr, true, CloseWindowTipDlg::kExitOption, true, L"2"},
        {L"2", false, 0, true, L"2"},
        {L"2", false, CloseWindowTipDlg::kHideOption, true, L"1"},
        {nullptr, true, CloseWindowTipDlg::kExitOption, false, nullptr},
        {L"1", true, CloseWindowTipDlg::kExitOption, false, L"1"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << (c.stored ? 1 : 0) << " choose " << c.choose
                                        << " confirm " << c.confirm);
        std::filesystem::remove_all(folder_ / "Tessarin");
        if (c.stored) WriteSettingString(L"exit_mode", c.stored);
        native::PostTask([&] {
            auto* dialog = FindDialog<CloseWindowTipDlg>(L"CloseWindowTipDlg");
            ASSERT_NE(dialog, nullptr);
            auto* hide =
                static_cast<CRadioButton*>(dialog->GetControl(CloseWindowTipDlg::kHideOption));
            auto* exit =
                static_cast<CRadioButton*>(dialog->GetControl(CloseWindowTipDlg::kExitOption));
            ASSERT_TRUE(hide && exit);
            EXPECT_EQ(hide->GetCheck() != 0, c.hidePreselected);
            EXPECT_EQ(exit->GetCheck() != 0, !c.hidePreselected);
            if (c.choose)
                static_cast<CRadioButton*>(dialog->GetControl(UINT(c.choose)))->SetCheck(1);
            if (c.confirm) {
                dialog->OnMessage(CloseWindowTipDlg::kConfirmButton, VN_CLICKED, 0, 0);
            } else {
                CloseProgramPopups();
            }
        });
        CloseWindowTipDlg dialog;
        dialog.AskCloseBehaviour(nullptr);
        std::ifstream file(folder_ / "Tessarin" / "settings.ini");
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        if (c.after) {
            EXPECT_EQ(ReadSettingInt(L"exit_mode"), c.after[0] - L'0');
            EXPECT_NE(text.find("exit_mode="), std::string::npos);
        } else {
            EXPECT_EQ(text.find("exit_mode="), std::string::npos) << text;
        }
    }
}

// --- wait dialog ---------------------------------------------------------------------------

TEST_F(ShellWindowsTest, WaitDialogSitsCentredOverItsParentEvenOffScreen) {
    EXPECT_EQ(WaitDlg::PlaceOver(CRect(0, 0, 1280, 720)), CRect(589, 309, 691, 411));
    // A parent hanging over the screen's top-left corner: the dialog follows it, unclamped.
    EXPECT_EQ(WaitDlg::PlaceOver(CRect(-600, -400, 680, 320)), CRect(-11, -91, 91, 11));
}

TEST_F(ShellWindowsTest, WaitDialogIsClosedFromAnotherThread) {
    WaitDlg dialog;
    std::thread worker;
    native::PostTask([&] {
        ASSERT_EQ(FindToolkitWindows(L"WaitDlg").size(), 1u);
        worker = std::thread([&] { dialog.DoOK(); });  // as the worker does when its task ends
    });
    dialog.ShowWait(nullptr);
    worker.join();
    EXPECT_TRUE(FindToolkitWindows(L"WaitDlg").empty());
}

// --- popups and the gate -------------------------------------------------------------------

TEST_F(ShellWindowsTest, PopupClosingHidesTipWindowsAndLeavesOthers) {
    struct Plain : MDialog {};
    Plain tip, other;
    ASSERT_TRUE(
        tip.Create(nullptr, L"KeyboardTip Window", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 50, 50)));
    ASSERT_TRUE(
        other.Create(nullptr, L"Some Window", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 50, 50)));
    CloseProgramPopups();
    native::ProcessPending();
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_TRUE(native::IsWindow(tip.GetSafeHwnd()));  // hidden, not closed
    EXPECT_TRUE(other.IsWindowVisible());
    tip.DestroyWindow();
    other.DestroyWindow();
}

TEST_F(ShellWindowsTest, GateRunsOnTheUiThreadAndReleasesWaitersWhenClosed) {
    UiThreadGate gate;
    std::atomic<bool> ranOnUi{false};
    std::atomic<bool> done{false};
    bool result = false;
    std::thread other([&] {
        result = gate.Run([&] { ranOnUi = native::IsUiThread(); });
        done = true;
    });
    while (!done) native::ProcessPending();
    other.join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(ranOnUi);

    // Nobody pumps the UI thread now: closing the gate must free the waiting thread, and the
    // task must not run later.
    std::atomic<bool> late{false};
    std::thread waiter([&] { result = gate.Run([&] { late = true; }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    gate.Close();
    waiter.join();
    EXPECT_FALSE(result);
    native::ProcessPending();
    EXPECT_FALSE(late);
}

// --- main window routing ---------------------------------------------------------------------

TEST_F(ShellWindowsTest, MainWindowAnswersEveryControlIdAndIgnoresOtherExitCodes) {
    bool exited = false;
    KeyboardDlg window(VirtualKeyboardRequest{}, [&] { exited = true; });
    for (UINT id : {43u, 60u, 150u, 189u, 9999u})
        EXPECT_EQ(window.OnMessage(id, VN_CLICKED, 0, 0), 1) << id;
    window.OnWindowMessage(kMsgExitRequest, 0, 609);
    EXPECT_FALSE(exited);
    window.OnWindowMessage(kMsgExitRequest, 0, kExitRequestCode);
    EXPECT_TRUE(exited);
}

TEST_F(ShellWindowsTest, PagesBuildTheirControlsWhenFirstShownOrUsed) {
    KeyboardDlg window(VirtualKeyboardRequest{}, [] {});
    ASSERT_TRUE(window.Create(nullptr, L"Tessarin", WS_POPUP, 0,
                              CRect(0, 0, KeyboardDlg::kWidth, KeyboardDlg::kHeight)));
    PageDirectory& pages = window.pages();
    const int count = int(PageTable().size());
    for (int position = 1; position < count; ++position)
        EXPECT_FALSE(pages.IsBuilt(position)) << "nothing of page " << position << " at start";
    EXPECT_EQ(pages.PageAt(kKeysPosition), nullptr);

    pages.Show(kKeysPosition);
    EXPECT_TRUE(pages.IsBuilt(kKeysPosition)) << "shown, so built";
    ASSERT_NE(pages.PageAt(kKeysPosition), nullptr);
    int light = -1;
    for (int position = 1; position < count; ++position) {
        if (PageTable()[position].pageFlag == kPageLight) light = position;
        if (position != kKeysPosition) {
            EXPECT_FALSE(pages.IsBuilt(position)) << position;
        }
    }
    // A script reaching the light page builds it, so it acts as a click on it would.
    ASSERT_NE(pages.Find<LightPage>(), nullptr);
    EXPECT_FALSE(pages.IsBuilt(light)) << "found, not used";
    ASSERT_NE(pages.Built<LightPage>(), nullptr);
    EXPECT_TRUE(pages.IsBuilt(light));
    window.DestroyWindow();
}

TEST_F(ShellWindowsTest, AKeyboardLoadedStoresItsLightModesThoughNobodyOpenedTheLightPage) {
    // The status, scripts and SDK clients read the selected light mode from the database: on a
    // fresh file it must be there before anybody opened the light page.
    KeyboardDlg window(VirtualKeyboardRequest{}, [] {});
    ASSERT_TRUE(window.Create(nullptr, L"Tessarin", WS_POPUP, 0,
                              CRect(0, 0, KeyboardDlg::kWidth, KeyboardDlg::kHeight)));
    DeviceDatabase& database = DeviceDatabase::Instance();
    window.pages().RenewKeyboardDatabase(301);
    ASSERT_TRUE(database.IsOpenForDevice());
    ASSERT_EQ(database.GetActiveLightMode(1), 0) << "a fresh file";
    LayoutInfo layout;
    LayoutSections sections;
    ASSERT_TRUE(
        ReadLayoutFile(FromUtf8(TESSARIN_SOURCE_DIR "/data/layouts/QL-300.xml"), layout, sections));
    ASSERT_FALSE(layout.light_modes.empty());

    window.pages().KeyboardLoaded(layout);
    EXPECT_EQ(database.GetActiveLightMode(1), layout.default_mode);
    std::vector<LightData> rows;
    database.LoadLights(1, rows);
    EXPECT_EQ(rows.size(), layout.light_modes.size());
    for (int position = 1; position < int(PageTable().size()); ++position) {
        if (PageTable()[position].pageFlag == kPageLight) {
            EXPECT_FALSE(window.pages().IsBuilt(position)) << "stored, not built";
        }
    }
    database.CloseForDevice();
    window.DestroyWindow();
}

TEST_F(ShellWindowsTest, TheWorkerReadsTheLayoutAsLoadedWhileTheNextOneIsRead) {
    // Selecting another keyboard reads its layout into the catalogue's copy in place, on the UI
    // thread, while the worker may be sending a live frame: the worker answers from the layout
    // as it was when it was loaded, until the next one has been read whole.
    KeyboardDlg window(VirtualKeyboardRequest{}, [] {});
    ASSERT_TRUE(window.Create(nullptr, L"Tessarin", WS_POPUP, 0,
                              CRect(0, 0, KeyboardDlg::kWidth, KeyboardDlg::kHeight)));
    PageDirectory& pages = window.pages();
    pages.RenewKeyboardDatabase(301);
    LayoutInfo layout;
    LayoutSections sections;
    ASSERT_TRUE(
        ReadLayoutFile(FromUtf8(TESSARIN_SOURCE_DIR "/data/layouts/QL-300.xml"), layout, sections));
    ASSERT_FALSE(layout.light_map.empty());
    EXPECT_TRUE(pages.ViewKeys().empty()) << "no keyboard loaded yet";

    pages.KeyboardLoaded(layout);
    const std::vector<Tessarin::ViewKey> keys = pages.ViewKeys();
    ASSERT_EQ(keys.size(), layout.keys.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i].key_code, layout.keys[i].code);
    const auto [code, led] = *layout.light_map.begin();
    EXPECT_EQ(pages.LedPosition(code), led);
    EXPECT_EQ(pages.LedPosition(-5), -1) << "a key without an LED";

    layout.keys.clear();  // the next keyboard's read under way
    layout.light_map.clear();
    EXPECT_EQ(pages.ViewKeys().size(), keys.size());
    EXPECT_EQ(pages.LedPosition(code), led);

    pages.KeyboardLoaded(layout);
    EXPECT_TRUE(pages.ViewKeys().empty());
    EXPECT_EQ(pages.LedPosition(code), -1);
    DeviceDatabase::Instance().CloseForDevice();
    window.DestroyWindow();
}

TEST_F(ShellWindowsTest, RenewingTheDatabaseStartsAFreshFileWithDefaultProfiles) {
    KeyboardDlg window(VirtualKeyboardRequest{}, [] {});
    DeviceDatabase& database = DeviceDatabase::Instance();
    // No catalogue in the test's program folder: the selection names no keyboard, as at start.
    window.pages().RenewKeyboardDatabase(301);
    ASSERT_TRUE(database.IsOpenForDevice());
    ProfileData marker;
    marker.name = L"Marker";
    ASSERT_GT(database.AddProfile(marker), 0);

    window.pages().RenewKeyboardDatabase(301);
    std::vector<ProfileData> profiles;
    database.LoadProfiles(profiles);
    EXPECT_EQ(profiles.size(), 3u) << "the default profiles of a new file";
    for (const ProfileData& profile : profiles) EXPECT_NE(profile.name, L"Marker");
    EXPECT_EQ(window.pages().Profiles().Items().size(), 3u) << "the page list follows the file";
    database.CloseForDevice();
}

}  // namespace
