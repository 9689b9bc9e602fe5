// The UI-thread check: a UI-only entry of a control, the painting manager or the native window
// called from another thread stops the process with the entry's name; the same calls on the UI
// thread pass, and so does work handed to the UI thread from another thread.
#include <thread>

#include "HeadlessDialog.h"
#include "vornui/MControl.h"
#include "vornui/ThreadCheck.h"

namespace VornUI::testing {
namespace {

using ThreadCheckTest = HeadlessDialogTest;

TEST_F(ThreadCheckTest, UiOnlyEntriesStopTheProcessWhenCalledFromAnotherThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(ThreadChecksOn()) << "the test suite runs with the checks on";
    MControl* control = nullptr;
    auto& dlg = Open([&](RecordingDialog& d, CRect) {
        control = d.CreateControl(L"MButton", 10, CRect(10, 10, 60, 30));
    });
    control->SetVisible(0);  // on the UI thread: fine
    control->SetVisible(1);

    auto fromAnotherThread = [](auto call) { std::thread(call).join(); };
    EXPECT_DEATH(fromAnotherThread([&] { control->SetVisible(0); }),
                 "SetVisible.*off the UI thread");
    EXPECT_DEATH(fromAnotherThread([&] { dlg.m_pm.Invalidate(); }),
                 "Invalidate.*off the UI thread");
    EXPECT_DEATH(fromAnotherThread([&] { Hwnd()->Show(SW_HIDE); }), "Show.*off the UI thread");

    // Handed over, the same call runs on the UI thread and passes.
    std::thread([&] { native::PostTask([&] { control->SetVisible(0); }); }).join();
    Pump();
    EXPECT_FALSE(control->IsVisible());
}

}  // namespace
}  // namespace VornUI::testing
