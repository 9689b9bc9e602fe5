// MComboBoxTest.cpp — the combo box: item operations, where the drop-down opens, choosing a row
// through the drop-down window, and opening and closing it hundreds of times.
#include "HeadlessDialog.h"

#include "vornui/Notifications.h"
#include "vornui/controls/MComboBox.h"

namespace VornUI::testing {
namespace {

using ComboTest = HeadlessDialogTest;
// The only combo box in this file. Its notes are filtered by this ID.
constexpr UINT kCombo = 95;

// Items are titled "Mode i" and carry data 10 * i, so SelectData(20) means index 2. The box is 32
// high, from 20 to 52.
MComboBox* MakeCombo(RecordingDialog& d, int items) {
    auto* combo =
        static_cast<MComboBox*>(d.CreateControl(L"MComboBox", kCombo, CRect(20, 20, 220, 52), L""));
    for (int i = 0; i < items; ++i)
        combo->AddItem((L"Mode " + std::to_wstring(i)).c_str(), LONG(10 * i));
    return combo;
}

TEST_F(ComboTest, SelectionOperationsKeepTheShownText) {
    MComboBox* combo = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { combo = MakeCombo(d, 3); });
    EXPECT_EQ(combo->GetCurData(), 0);
    // SelectData returns 1 when it finds the data and 0 when it does not. SetCurSel returns 0 for
    // index 3, which is past the last of 3 items, and 1 for -1, which clears the title.
    EXPECT_EQ(combo->SelectData(20), 1);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->GetTitle(), L"Mode 2");
    EXPECT_EQ(combo->SelectData(55), 0);
    EXPECT_EQ(combo->GetCurSel(), 2) << "unknown data keeps the selection";
    EXPECT_EQ(combo->SetItemText(2, L"Wave"), 1);
    EXPECT_EQ(combo->GetTitle(), L"Wave");
    EXPECT_EQ(combo->SetCurSel(3), 0);
    EXPECT_EQ(combo->SetCurSel(-1), 1);
    EXPECT_EQ(combo->GetTitle(), L"");
    // Inserting at 4, past the end of 3 items, fails with -1. Inserting at 0 returns the new
    // index, and that item's data 7 is then found there.
    EXPECT_EQ(combo->InsertItem(4, L"x"), -1);
    EXPECT_EQ(combo->InsertItem(0, L"First", 7), 0);
    EXPECT_EQ(combo->FindData(7), 0);
    EXPECT_TRUE(dlg.notes.empty()) << "nothing is reported for the program's own changes";
}

TEST_F(ComboTest, DropDownOpensBelowOrAboveNearTheBottomOfTheWorkArea) {
    MComboBox* combo = nullptr;
    Open([&](RecordingDialog& d, CRect) { combo = MakeCombo(d, 8); }, CRect(100, 100, 500, 400));
    CRect work = Hwnd()->WorkArea();
    CRect below = combo->DropDownRect();
    // The dialog sits at (100, 100). The list starts 2 pixels under the combo's bottom edge of 52
    // and is inset 4 on each side of 20..220. It is 162 high for five of the eight rows.
    EXPECT_EQ(below, CRect(100 + 24, 100 + 54, 100 + 214, 100 + 54 + 162))
        << "five rows of eight, 162 high";
    dialog->MoveWindow(100, work.bottom - 60, 400, 300);
    CRect above = combo->DropDownRect();
    // Near the bottom of the work area the combo's top is at work.bottom - 60 + 20, and the list
    // ends exactly there, above the box.
    int top = work.bottom - 60 + 20;
    EXPECT_EQ(above, CRect(100 + 24, top - 162, 100 + 214, top));
    MComboBox* small = nullptr;
    Open([&](RecordingDialog& d, CRect) { small = MakeCombo(d, 2); }, CRect(100, 100, 500, 400));
    // With only two items the list shrinks to 72 high, instead of keeping the five-row 162.
    EXPECT_EQ(small->DropDownRect().Height(), 72);
}

TEST_F(ComboTest, ChoosingARowSelectsItAndReportsTheIndex) {
    MComboBox* combo = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { combo = MakeCombo(d, 8); });
    Click(100, 36);
    ASSERT_TRUE(combo->IsListOpen());
    CComboBoxWnd* popup = combo->GetDropDown();
    ASSERT_NE(popup, nullptr);
    HWND h = popup->GetSafeHwnd();
    CRect r;
    popup->GetWindowRect(&r);
    EXPECT_EQ(r.Height(), 162);
    // Row 6 is below the five rows shown: scroll to the end first.
    popup->GetList()->ScrollTo(240);
    Pump();
    // Scrolled by 240 - 150 = 90: row 6 lies at 6 + 6 * 30 - 90 = 96 … 126.
    native::InjectMouseMove(h, 50, 110);
    native::InjectMouseButton(h, native::MouseButton::Left, true, 50, 110);
    native::InjectMouseButton(h, native::MouseButton::Left, false, 50, 110);
    Pump();
    EXPECT_FALSE(combo->IsListOpen());
    EXPECT_EQ(combo->GetCurSel(), 6);
    EXPECT_EQ(combo->GetCurData(), 60);
    EXPECT_EQ(combo->GetTitle(), L"Mode 6");
    EXPECT_EQ(dlg.notes.back(), (Notification{kCombo, VN_CLICKED, 6, 0}));
    // After the choice the drop-down's window is destroyed, not merely hidden.
    EXPECT_FALSE(native::IsWindow(h)) << "the drop-down closed";
}

TEST_F(ComboTest, DeactivatedDropDownClosesWithoutAChoiceHundredsOfTimes) {
    MComboBox* combo = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { combo = MakeCombo(d, 8); });
    // 500 open-close rounds alternate the way the focus is lost. Odd rounds inject a focus-out
    // into the drop-down, and even rounds press elsewhere in the dialog.
    for (int i = 0; i < 500; ++i) {
        Click(100, 36);
        ASSERT_TRUE(combo->IsListOpen()) << i;
        if (i % 2)
            native::InjectFocus(combo->GetDropDown()->GetSafeHwnd(), false);
        else
            Click(300, 200);  // a press elsewhere in the window takes the focus away
        Pump();
        ASSERT_FALSE(combo->IsListOpen()) << i;
    }
    // No round may choose a row or send a note, so the selection stays -1.
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_TRUE(dlg.Codes(kCombo).empty());
}

}  // namespace
}  // namespace VornUI::testing
