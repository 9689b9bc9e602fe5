// WindowTest.cpp — windows, dialogs, the modal loop, messages and timers.
#include "HeadlessDialog.h"

#include <thread>

#include "vornui/ControlFactory.h"
#include "vornui/MControl.h"
#include "vornui/Notifications.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPanel.h"
#include "vornui/native/TimerService.h"

namespace VornUI::testing {
namespace {

using WindowTest = HeadlessDialogTest;

// A second Create on a window that already exists returns the existing handle. It does not run the
// builder again, so builds stays 1.
TEST_F(WindowTest, CreateOnALiveWindowReturnsItAndMakesNothing) {
    int builds = 0;
    RecordingDialog& dlg = Open([&](RecordingDialog&, CRect) { ++builds; });
    HWND first = dlg.GetSafeHwnd();
    EXPECT_EQ(dlg.Create(nullptr, L"again", WS_POPUP, 0, CRect(0, 0, 10, 10)), first);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(static_cast<MObject&>(dlg).IsClass(L"MDialog"), 1);
}

TEST_F(WindowTest, ModalResultComesFromTheClosingMessage) {
    // Every row: how the dialog is closed, the result ShowModal gives.
    const std::pair<void (MDialog::*)(), UINT> cases[] = {
        {&MDialog::DoOK, IDOK},   {&MDialog::DoCancel, IDCANCEL}, {&MDialog::DoClose, IDCANCEL},
        {&MDialog::DoYes, IDYES}, {&MDialog::DoNo, IDNO},
    };
    RecordingDialog owner;
    owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 300, 200));
    for (auto [close, result] : cases) {
        RecordingDialog modal;
        modal.Create(owner.GetSafeHwnd(), L"modal", WS_POPUP, WS_EX_TOOLWINDOW,
                     CRect(50, 50, 250, 150));
        bool ownerDisabledMeanwhile = false;
        // The closer is queued so that it runs inside ShowModal's loop, after the owner has been
        // disabled. The init-capture copies close because a lambda cannot capture a structured
        // binding before C++20.
        native::PostTask([&, close = close] {
            ownerDisabledMeanwhile = !owner.IsWindowEnabled();
            (modal.*close)();
        });
        // ShowModal returns only when the queued closer ends the loop. Its result comes from the
        // closing method in the row.
        EXPECT_EQ(modal.ShowModal(SW_SHOW), result);
        EXPECT_TRUE(ownerDisabledMeanwhile);
        EXPECT_EQ(owner.IsWindowEnabled(), 1);
        EXPECT_EQ(modal.GetSafeHwnd(), nullptr) << "the closing message destroyed the window";
    }
    RecordingDialog never;
    // A dialog that was never created has no window to show, so ShowModal gives UINT(-1).
    EXPECT_EQ(never.ShowModal(SW_SHOW), UINT(-1));
}

// A quit that arrives during the modal loop ends ShowModal with 0 and re-enables the owner. The
// quit is then posted again, so GetMessage in the outer loop returns false and carries the exit
// code 7.
TEST_F(WindowTest, QuitEndsTheModalLoopAndIsPostedAgain) {
    RecordingDialog owner;
    owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 300, 200));
    RecordingDialog modal;
    modal.Create(owner.GetSafeHwnd(), L"modal", WS_POPUP, 0, CRect(0, 0, 100, 100));
    native::PostTask([] { native::PostQuitMessage(7); });
    EXPECT_EQ(modal.ShowModal(SW_SHOW), 0u);
    EXPECT_EQ(owner.IsWindowEnabled(), 1);
    MSG msg;
    EXPECT_FALSE(native::GetMessage(msg)) << "the outer loop sees the quit too";
    EXPECT_EQ(msg.wParam, 7u);
}

// The worker finishes before ShowModal starts, so both the task and UM_CLOSEWINDOW wait in the
// queue. ShowModal's loop runs them on this thread, and the IDOK in wParam becomes the modal
// result.
TEST_F(WindowTest, MessagesPostedFromAnotherThreadArriveOnTheUiThread) {
    RecordingDialog& dlg = Open(nullptr);
    std::thread::id seenOn;
    std::thread worker([&] {
        native::PostTask([&] { seenOn = std::this_thread::get_id(); });
        dlg.PostMessageW(UM_CLOSEWINDOW, IDOK, 0);
    });
    worker.join();
    EXPECT_EQ(dlg.ShowModal(SW_SHOW), UINT(IDOK));
    EXPECT_EQ(seenOn, std::this_thread::get_id());
}

// The window is 400 × 300 at (100, 100). Pressing on the button at (50, 20) leaves it where it is.
// A press at (200, 200) moved to (230, 210) shifts the window by (30, 10). With EnableWndDrag(0)
// the same drag moves nothing.
TEST_F(WindowTest, PressOnEmptyBackgroundDragsTheWindowButNotOnAControl) {
    Open([](RecordingDialog& d,
            CRect) { d.CreateControl(L"MButton", 1, CRect(0, 0, 100, 40), L"b"); },
         CRect(100, 100, 500, 400));
    CRect before;
    dialog->GetWindowRect(&before);
    Press(50, 20);
    Move(80, 60);
    Release(80, 60);
    CRect after;
    dialog->GetWindowRect(&after);
    EXPECT_EQ(after, before) << "the button took the press";

    // The window follows the pointer, so the release comes at the client point of the press.
    Press(200, 200);
    Move(230, 210);
    Release(200, 200);
    dialog->GetWindowRect(&after);
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 10);

    dialog->EnableWndDrag(0);
    Press(200, 200);
    Move(260, 260);
    Release(260, 260);
    CRect still;
    dialog->GetWindowRect(&still);
    EXPECT_EQ(still, after);
}

TEST_F(WindowTest, DragOverDecorationsMovesFromLabelsAndPagesButNotFromTheirButtons) {
    // A label that hears the mouse, and a page holding a picture, a button and a disabled one.
    Open(
        [](RecordingDialog& d, CRect) {
            d.CreateControl(L"MText", 1, CRect(0, 0, 120, 30), L"label");
            auto* page =
                static_cast<MPanel*>(d.CreateControl(L"MTabLayout", 2, CRect(150, 0, 400, 300)));
            page->CreateControl(L"MPicture", 3, CRect(160, 10, 260, 110));
            page->CreateControl(L"MButton", 4, CRect(160, 150, 260, 190), L"b");
            page->CreateControl(L"MButton", 5, CRect(280, 150, 380, 190), L"off", 1, 0);
        },
        CRect(100, 100, 500, 400));
    // With this switched on, presses on labels, pages and pictures drag the window too. Enabled
    // buttons still keep their presses.
    dialog->m_pm.EnableDragOverDecorations(1);
    // Every row: press point, whether the press moves the window.
    const struct {
        CPoint at;
        bool moves;
    } kPresses[] = {
        {{50, 15}, true},     // the label
        {{200, 50}, true},    // the picture on the page
        {{200, 170}, false},  // the button on the page
        {{300, 170}, true},   // a disabled button takes no press: only the page lies there
        {{140, 250}, true},   // bare background
    };
    for (const auto& press : kPresses) {
        // What SDL's hit test asks before the press (a window manager then moves the window)
        // agrees with what the press itself does.
        LRESULT hit =
            native::SendMessage(Hwnd(), WM_NCHITTEST, 0, MakeLParam(press.at.x, press.at.y));
        // The hit test must give HTCAPTION exactly where a press drags the window, and HTCLIENT
        // elsewhere.
        EXPECT_EQ(hit, press.moves ? LRESULT(HTCAPTION) : LRESULT(HTCLIENT))
            << press.at.x << "," << press.at.y;
        CRect before, after;
        dialog->GetWindowRect(&before);
        Press(press.at.x, press.at.y);
        Move(press.at.x + 7, press.at.y + 5);
        // Where a moved window's pointer lies now; a control that took the press hears the
        // release where the press was.
        Release(press.at.x + (press.moves ? 0 : 7), press.at.y + (press.moves ? 0 : 5));
        dialog->GetWindowRect(&after);
        EXPECT_EQ(after.left - before.left, press.moves ? 7 : 0) << press.at.x << "," << press.at.y;
    }
    // Of all the rows, only the press at (200, 170) reaches button 4. It therefore reports exactly
    // one pressed/clicked pair. The disabled button 5 takes no press.
    EXPECT_EQ(dialog->Codes(4), (std::vector<UINT>{VN_PRESSED, VN_CLICKED}));
}

// While the window is disabled, neither the click nor Space reaches the button, so no note is
// recorded. After it is enabled again, the same click reports as usual.
TEST_F(WindowTest, DisabledWindowIgnoresInput) {
    RecordingDialog& dlg = Open([](RecordingDialog& d, CRect) {
        d.CreateControl(L"MButton", 1, CRect(0, 0, 100, 40), L"b");
    });
    dlg.EnableWindow(0);
    Click(50, 20);
    Key(VK_SPACE);
    EXPECT_TRUE(dlg.notes.empty());
    dlg.EnableWindow(1);
    Click(50, 20);
    EXPECT_EQ(dlg.Codes(1), (std::vector<UINT>{VN_PRESSED, VN_CLICKED}));
}

/// Counts the per-control timer ticks it gets, by key.
class TickProbe : public MControl {
public:
    using MControl::MControl;
    // Records the key of each per-control timer tick and reports it handled.
    int OnControlWindowTimer(UINT key) override {
        ticks.push_back(key);
        return 1;
    }
    // Counts the ticks of the shared animation timer.
    int OnControlTimer() override {
        ++animationTicks;
        return 1;
    }
    std::vector<UINT> ticks;
    int animationTicks = 0;
};

// A second SetTimer with a running key returns 0 and keeps the 5 ms period. The loop dispatches
// messages until two ticks have come. KillTimer returns 1 the first time and 0 once the timer is
// gone, and after that the key can start again.
TEST_F(WindowTest, PerControlTimersStartOnceAndTickOnTheUiThread) {
    TickProbe* probe = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) {
        probe = AddControl<TickProbe>(d, 4, CRect(0, 0, 10, 10), 1, 1);
    });
    PaintManager& pm = dlg.m_pm;
    EXPECT_EQ(pm.SetTimer(probe, 5, 5), 1);
    EXPECT_EQ(pm.SetTimer(probe, 5, 500), 0) << "already running: the old period stays";
    while (probe->ticks.size() < 2) {
        MSG msg;
        native::GetMessage(msg);
        native::DispatchMessage(msg);
    }
    EXPECT_EQ(probe->ticks[0], 5u);
    EXPECT_EQ(pm.KillTimer(probe, 5), 1);
    EXPECT_EQ(pm.KillTimer(probe, 5), 0);
    EXPECT_EQ(pm.SetTimer(probe, 5, 5), 1) << "a stopped timer restarts";
    pm.KillTimer(probe);
}

// SetMTimer and AddMTimer alone start no native timer. One starts only while a visible control on
// a shown window has its run flag set. Hiding the window or the control stops it again, and the
// native timer count returns to its starting value.
TEST_F(WindowTest, AnimationTimerTicksOnlyWhileAControlRuns) {
    TickProbe* probe = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) {
        probe = AddControl<TickProbe>(d, 4, CRect(0, 0, 10, 10), 1, 1);
    });
    int before = native::RunningTimerCount();
    dlg.SetMTimer(2);
    probe->AddMTimer();
    EXPECT_FALSE(dlg.m_pm.IsAnimating());
    EXPECT_EQ(native::RunningTimerCount(), before) << "nothing animates: the timer holds";
    probe->SetRunTimer(1);
    EXPECT_TRUE(dlg.m_pm.IsAnimating());
    while (probe->animationTicks < 3) {
        MSG msg;
        native::GetMessage(msg);
        native::DispatchMessage(msg);
    }
    dlg.ShowWindow(SW_HIDE);
    EXPECT_FALSE(dlg.m_pm.IsAnimating()) << "a hidden window does not animate";
    EXPECT_EQ(native::RunningTimerCount(), before);
    dlg.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dlg.m_pm.IsAnimating()) << "shown again, it goes on";
    probe->SetVisible(0);
    EXPECT_FALSE(dlg.m_pm.IsAnimating()) << "a hidden control does not keep the timer running";
    EXPECT_EQ(native::RunningTimerCount(), before);
}

// The probe class is registered in the panel table only. So the dialog refuses it and a panel
// builds it. Empty, wrongly cased and unknown names all give nullptr.
TEST_F(WindowTest, FactoryTablesDecideWhereAClassMayBeCreated) {
    RegisterControlClass(
        L"PanelOnlyProbe",
        [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int e) -> MControl* {
            return new TickProbe(p, id, r, v, e);
        },
        kPanelFactory);
    MPanel* page = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        page = static_cast<MPanel*>(d.CreateControl(L"MPanel", 1, CRect(0, 0, 200, 200)));
    });
    EXPECT_EQ(dialog->CreateControl(L"PanelOnlyProbe", 2, CRect(0, 0, 10, 10)), nullptr);
    EXPECT_NE(page->CreateControl(L"PanelOnlyProbe", 2, CRect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(dialog->CreateControl(L"", 3, CRect()), nullptr);
    EXPECT_EQ(dialog->CreateControl(L"mbutton", 3, CRect()), nullptr) << "names are case-sensitive";
    EXPECT_EQ(dialog->CreateControl(L"NoSuchControl", 3, CRect()), nullptr);
}

// SetDarkness(256) is rejected and the default 150 stays, while 255 is accepted. A shadow size or
// sharpness of 36 is rejected, and a position of (-35, 35) is accepted.
TEST_F(WindowTest, ShadowSettersRejectValuesOutOfRange) {
    RecordingDialog& dlg = Open(nullptr);
    EXPECT_EQ(dlg.SetDarkness(256), 0);
    EXPECT_EQ(dlg.GetDarkness(), 150u);
    EXPECT_EQ(dlg.SetDarkness(255), 1);
    EXPECT_EQ(dlg.GetDarkness(), 255u);
    EXPECT_EQ(dlg.SetShadowSize(36), 0);
    EXPECT_EQ(dlg.SetPosition(-35, 35), 1);
    EXPECT_EQ(dlg.SetSharpness(36), 0);
}

}  // namespace
}  // namespace VornUI::testing
