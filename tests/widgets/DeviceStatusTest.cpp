// The program's status widgets: the device list's drawing order and press index, GetCurDeviceType
// across scans, and the upgrade badge.
#include "tests/vornui/HeadlessDialog.h"
#include "vornui/Notifications.h"
#include "vornui/controls/MPanel.h"
#include "widgets/CDeviceCtrl.h"
#include "widgets/UpgradeButton.h"

namespace VornUI::testing {
namespace {

constexpr Color kBackground = 0xFF090D13;  // the dialog's default back colour
constexpr Color kConnected = 0xFF0000C0;
constexpr Color kAbsent = 0xFF303030;

using DeviceStatusTest = HeadlessDialogTest;

TEST_F(DeviceStatusTest, DeviceListDrawsConnectedKeyboardsFirstAndReportsListPositions) {
    WriteFrames("img_device_state.png", 30, 30, {kAbsent, kConnected});
    CDeviceCtrl* list = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        list =
            static_cast<CDeviceCtrl*>(d.CreateControl(L"CDeviceCtrl", 56, CRect(10, 10, 210, 200)));
        list->SetImage(L"img_device_state.png", 2);
        list->AddDevice(L"First", 0, 0, 300, true);  // shown, not connected
        list->AddDevice(L"Second", 0, 0, 301, false);
        list->AddDevice(L"Third", 0, 0, 302, false);
    });
    // Nothing is connected: not even the shown keyboard is drawn.
    EXPECT_TRUE(NearColor(Pixel(12, 12), kBackground));
    EXPECT_EQ(list->GetCurDeviceType(), 0);

    list->SetDeviceState(301, 1);
    EXPECT_TRUE(NearColor(Pixel(12, 12), kConnected)) << "Second, connected, at the top";
    EXPECT_TRUE(NearColor(Pixel(12, 62), kAbsent)) << "First, not connected, below it";
    EXPECT_TRUE(NearColor(Pixel(12, 112), kBackground)) << "Third is not shown";

    Click(100, 25);  // the top row is the second record
    EXPECT_EQ(dialog->notes.back(), (Notification{56, VN_PRESSED, 1, 0}));
    Click(100, 75);
    EXPECT_EQ(dialog->notes.back(), (Notification{56, VN_PRESSED, 0, 0}));
    EXPECT_EQ(list->GetCurDeviceType(), 300) << "a pressed record becomes current";
    size_t notes = dialog->notes.size();
    Click(100, 125);  // no row there
    EXPECT_EQ(dialog->notes.size(), notes);

    list->SetDeviceState(302, 1);
    EXPECT_EQ(list->GetCurDeviceType(), 302) << "the later scan result is current";

    // A new scan starts by resetting: nothing is drawn, but the last count still stands.
    list->ResetAllState();
    EXPECT_TRUE(NearColor(Pixel(12, 12), kBackground));
    EXPECT_EQ(list->GetCurDeviceType(), 302);
    list->SetDeviceState(999, 1);  // not in the list: only recounts
    EXPECT_EQ(list->GetCurDeviceType(), 0);

    list->ClearList();
    EXPECT_EQ(list->GetCurrentIndex(), -1);
    EXPECT_EQ(list->GetRecords().size(), 0u);
}

TEST_F(DeviceStatusTest, UpgradeBadgeShowsOneWhateverTheStatusAndRepaintsOnlyOnChange) {
    WriteFrames("btn_apply.png", 80, 30, {0xFF404040, 0xFF505050, 0xFF606060, 0xFF707070});
    UpgradeButton* button = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        auto* page = static_cast<MPanel*>(d.CreateControl(L"MPanel", 54, CRect(0, 0, 400, 300)));
        button = static_cast<UpgradeButton*>(
            page->CreateControl(L"UpgradeButton", 193, CRect(20, 20, 100, 50), L"Update"));
        button->SetImage(L"btn_apply.png", 4);
    });
    EXPECT_TRUE(NearColor(Pixel(88, 23), 0xFF404040));
    button->SetUpgradeStatus(1);
    EXPECT_TRUE(NearColor(Pixel(88, 28), 0xFFFF0000, 40)) << "red badge in the corner";
    EXPECT_EQ(button->GetUpdate(), 1);
    button->SetUpgradeStatus(1);
    EXPECT_EQ(button->GetUpdate(), 1) << "the same status asks for no render";
    button->SetUpgradeStatus(5);
    EXPECT_EQ(button->GetUpdate(), 0);
    Move(40, 35);  // hover look: the digit stays, the disc does not
    EXPECT_TRUE(NearColor(Pixel(88, 28), 0xFF505050, 40));
    Press(40, 35);
    Release(40, 35);
    EXPECT_EQ(dialog->Codes(193), (std::vector<UINT>{VN_PRESSED, VN_CLICKED}));
    button->SetUpgradeStatus(0);
    Move(300, 200);
    EXPECT_TRUE(NearColor(Pixel(88, 28), 0xFF404040));
}

}  // namespace
}  // namespace VornUI::testing
