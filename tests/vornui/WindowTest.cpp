// WindowTest.cpp — windows, dialogs, the modal loop, messages and timers.
#include "HeadlessDialog.h"

#include "vornui/ControlFactory.h"
#include "vornui/MControl.h"
#include "vornui/Notifications.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPanel.h"

namespace VornUI::testing {
namespace {

using WindowTest = HeadlessDialogTest;

TEST_F(WindowTest, CreateOnALiveWindowReturnsItAndMakesNothing) {
    int builds = 0;
    RecordingDialog& dlg = Open([&](RecordingDialog&, CRect) { ++builds; });
    HWND first = dlg.GetSafeHwnd();
    EXPECT_EQ(dlg.Create(nullptr, L"again", WS_POPUP, 0, CRect(0, 0, 10, 10)), first);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(dlg.IsClass(L"MDialog"), 1);
}

}  // namespace
}  // namespace VornUI::testing
