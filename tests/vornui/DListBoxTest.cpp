// DListBoxTest.cpp — the named-row list: row operations, selection and its notifications,
// scrolling, and in-place renaming with commit, cancel and the ten-character limit.
#include "HeadlessDialog.h"

#include "vornui/Notifications.h"
#include "vornui/controls/DListBox.h"

namespace VornUI::testing {
namespace {

using ListBoxTest = HeadlessDialogTest;
constexpr UINT kList = 50;

// The list fills (20, 20) – (220, 148): four rows of 32 pixels show at once.
DListBox* MakeList(RecordingDialog& d, int rows) {
    auto* list =
        static_cast<DListBox*>(d.CreateControl(L"DListBox", kList, CRect(20, 20, 220, 148)));
    for (int i = 0; i < rows; ++i)
        list->AddString((L"Profile " + std::to_wstring(i + 1)).c_str(), LONG(100 + i), -1);
    list->m_enableEdit = 1;
    return list;
}

/// Opens the rename box on `row`, with the list scrolled to its top.
void StartRenaming(DListBox* list, int row) {
    list->ScrollTo(0);
    list->SetCurSel(row);
    list->ShowEdit();
}

TEST_F(ListBoxTest, RowOperationsReturnWhatCallersTestFor) {
    DListBox* list = nullptr;
    Open([&](RecordingDialog& d, CRect) { list = MakeList(d, 3); });
    EXPECT_EQ(list->GetCurData(), 0) << "no selection reads as data 0";
    EXPECT_EQ(list->SetCurSel(1), 1);
    EXPECT_EQ(list->GetCurData(), 101);
    EXPECT_EQ(list->SetCurData(999), -1);
    EXPECT_EQ(list->GetCurSel(), 1) << "unknown data keeps the selection";
    EXPECT_EQ(list->SetCurData(102), 2);
    EXPECT_EQ(list->SetCurSel(3), 0);
    EXPECT_EQ(list->SetCurSel(-1), 1);
    EXPECT_EQ(list->InsertString(5, L"x", -1, 0), -1);
    EXPECT_EQ(list->InsertString(0, L"First", -1, 7), 0);
    EXPECT_EQ(list->FindString(L"Profile 1"), 1);
    EXPECT_EQ(list->FindItemData(7), 0);
    EXPECT_EQ(list->GetItemText(9), L"");
    EXPECT_EQ(list->ModifyItemString(9, L"x"), 0);
    list->SwapItem(0, 3);
    EXPECT_EQ(list->GetItemText(0), L"Profile 3");
    EXPECT_EQ(list->DeleteItem(4), 0);
    EXPECT_EQ(list->DeleteItem(0), 1);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->DeleteAllItems(), 1);
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(ListBoxTest, HoverAndSelectionLookApartAndTheSelectedRowShowsIconFrameOne) {
    WriteFrames("icon/dot.png", 10, 10, {0xFFC00000, 0xFF00C000});
    DListBox* list = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        list = MakeList(d, 3);
        list->SetImage(L"icon\\dot.png", 2);
    });
    list->ScrollTo(0);
    list->SetCurSel(1);
    Move(100, 20 + 10);  // row 0
    const Color hovered = Pixel(60, 20 + 3), selected = Pixel(60, 20 + 32 + 3);
    const Color plain = Pixel(60, 20 + 64 + 3);
    EXPECT_TRUE(NearColor(selected, Manager::GetSelectColor())) << "selection fill";
    EXPECT_FALSE(NearColor(hovered, selected, 30)) << "hover is not the selection's look";
    EXPECT_FALSE(NearColor(hovered, plain, 10)) << "but it shows";
    EXPECT_FALSE(NearColor(plain, Manager::GetSelectColor(), 30)) << "other rows are not filled";
    // The selected row has an accent bar at its left edge; hovering it keeps its look.
    EXPECT_TRUE(NearColor(Pixel(20 + 2, 20 + 32 + 16), 0xFF10A8FD));
    Move(100, 20 + 32 + 10);
    EXPECT_TRUE(NearColor(Pixel(60, 20 + 32 + 3), selected));
    // Icons sit centred in the 50-pixel column: x 20 … 30, y 11 … 21 of the row.
    EXPECT_TRUE(NearColor(Pixel(20 + 25, 20 + 16), 0xFFC00000));
    EXPECT_TRUE(NearColor(Pixel(20 + 25, 20 + 32 + 16), 0xFF00C000));
}

// Typing stops at ten characters, and the editor says why under its box until editing ends.
TEST_F(ListBoxTest, RenameSaysWhyTypingStopsAtTheLimit) {
    DListBox* list = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        list = MakeList(d, 3);
        list->SetLimitHint(L"At most 10");
    });
    StartRenaming(list, 0);
    native::InjectText(Hwnd(), "X");  // "Profile 1X": ten characters, room for no more
    Pump();
    EXPECT_FALSE(list->ShowsLimitHint());
    const Color before = Pixel(100, 20 + 32 + 12);
    native::InjectText(Hwnd(), "YZ");
    Pump();
    EXPECT_EQ(list->GetEditor().GetText(), L"Profile 1X");
    EXPECT_TRUE(list->ShowsLimitHint());
    EXPECT_FALSE(NearColor(Pixel(100, 20 + 32 + 12), before, 20)) << "the hint shows under the box";
    Key(VK_RETURN);
    EXPECT_FALSE(list->ShowsLimitHint());
    EXPECT_EQ(list->GetItemText(0), L"Profile 1X");
}

TEST_F(ListBoxTest, ClicksSelectAndReportTheRow) {
    DListBox* list = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { list = MakeList(d, 3); });
    list->ScrollTo(0);
    Click(100, 20 + 32 + 10);  // row 1
    EXPECT_EQ(list->GetCurSel(), 1);
    ASSERT_EQ(dlg.notes.size(), 2u);
    EXPECT_EQ(dlg.notes[0], (Notification{kList, VN_PRESSED, 1, 0}));
    EXPECT_EQ(dlg.notes[1], (Notification{kList, VN_CLICKED, 1, 0}));
    dlg.notes.clear();
    Move(100, 140);
    native::InjectMouseButton(Hwnd(), native::MouseButton::Right, true, 100, 140);
    native::InjectMouseButton(Hwnd(), native::MouseButton::Right, false, 100, 140);
    Pump();
    ASSERT_EQ(dlg.notes.size(), 1u);
    EXPECT_EQ(dlg.notes[0], (Notification{kList, VN_RCLICK, UINT(-1), 0}))
        << "a right click on empty space";
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(ListBoxTest, AddingScrollsToTheEndAndTheWheelScrollsBack) {
    DListBox* list = nullptr;
    Open([&](RecordingDialog& d, CRect) { list = MakeList(d, 10); });
    // Ten rows of 32 in 128 pixels: the last row is at the bottom after adding.
    Move(100, 140);
    EXPECT_EQ(list->GetHoverItem(), 9);
    // Forty notches away from the user over the list (screen point = client point here).
    for (int i = 0; i < 40; ++i)
        native::PostMessage(Hwnd(), WM_MOUSEWHEEL, MakeWParam(0, 120), MakeLParam(100, 100));
    Pump();
    Move(100, 30);
    EXPECT_EQ(list->GetHoverItem(), 0);
    DListBox* few = nullptr;
    Open([&](RecordingDialog& d, CRect) { few = MakeList(d, 2); });
    native::PostMessage(Hwnd(), WM_MOUSEWHEEL, MakeWParam(0, unsigned(-360)), MakeLParam(100, 100));
    Pump();
    Move(100, 30);
    EXPECT_EQ(few->GetHoverItem(), 0) << "a list whose rows fit ignores the wheel";
}

TEST_F(ListBoxTest, OnlyWholeRowsShowAtEveryScrollPosition) {
    // 140 pixels hold four whole rows of 32 and 12 pixels more, which stay empty.
    DListBox* list = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        list = static_cast<DListBox*>(d.CreateControl(L"DListBox", kList, CRect(20, 20, 220, 160)));
        for (int i = 0; i < 10; ++i) list->AddString(L"WWWWWWWWWW", LONG(i), -1);
    });
    const Color empty = Pixel(120, 20 + 136);
    // The row under the list's first pixel line, when it reaches exactly 32 pixels down.
    auto topRow = [&] {
        Move(120, 20);
        const int first = list->GetHoverItem();
        Move(120, 20 + 31);
        const int same = list->GetHoverItem();
        Move(120, 20 + 32);
        return first == same && list->GetHoverItem() == first + 1 ? first : -1;
    };
    // Every scroll position, the end (where adding left it) included: the first row shows from
    // the list's top, and nothing is drawn in the 12 pixels at its foot.
    for (int pos : {-1, 0, 5, 17, 100, 161, 250, 320}) {
        if (pos >= 0) list->ScrollTo(pos);
        Pump();
        EXPECT_GE(topRow(), 0) << pos;
        for (int y = 20 + 128; y < 20 + 140; y += 3)
            EXPECT_TRUE(NearColor(Pixel(120, y), empty)) << pos << " y " << y;
    }
    // A press in that empty foot hits no row; a wheel notch moves one whole row.
    list->ScrollTo(0);
    Click(120, 20 + 134);
    EXPECT_EQ(list->GetCurSel(), -1);
    Move(120, 60);
    native::PostMessage(Hwnd(), WM_MOUSEWHEEL, MakeWParam(0, unsigned(-120)), MakeLParam(120, 60));
    Pump();
    EXPECT_EQ(topRow(), 1);
}

TEST_F(ListBoxTest, RenameCommitsOnEnterOnlyWhenTheTextChanged) {
    DListBox* list = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { list = MakeList(d, 3); });
    StartRenaming(list, 2);
    ASSERT_EQ(list->GetEditItem(), 2);
    Key(VK_BACK);
    native::InjectText(Hwnd(), "9 配置文件测试超长");
    Pump();
    EXPECT_EQ(list->GetEditor().GetText(), L"Profile 9 ") << "at most ten characters";
    Key(VK_RETURN);
    EXPECT_EQ(list->GetEditItem(), -1);
    EXPECT_EQ(list->GetItemText(2), L"Profile 9 ");
    ASSERT_FALSE(dlg.notes.empty());
    EXPECT_EQ(dlg.notes.back(), (Notification{kList, VN_EDITEND, 0, 2}));

    // The same name again: nothing is reported.
    dlg.notes.clear();
    list->ShowEdit();
    Key(VK_RETURN);
    EXPECT_TRUE(dlg.Codes(kList).empty());
}

TEST_F(ListBoxTest, RenameCancelsOnEscapeAndCommitsWhenAnotherRowIsPressed) {
    DListBox* list = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { list = MakeList(d, 3); });
    StartRenaming(list, 0);
    native::InjectText(Hwnd(), "X");
    Pump();
    Key(VK_ESCAPE);
    EXPECT_EQ(list->GetItemText(0), L"Profile 1");
    EXPECT_TRUE(dlg.Codes(kList).empty());

    list->ShowEdit();
    native::InjectText(Hwnd(), "Y");
    Pump();
    Click(100, 20 + 64 + 10);  // press on row 2 ends the rename of row 0
    EXPECT_EQ(list->GetItemText(0), L"Profile 1Y");
    auto codes = dlg.Codes(kList);
    EXPECT_NE(std::find(codes.begin(), codes.end(), UINT(VN_EDITEND)), codes.end());
    EXPECT_EQ(list->GetCurSel(), 2);

    list->EnableShowEdit(0);
    list->ShowEdit();
    EXPECT_EQ(list->GetEditItem(), -1) << "renaming must be switched on";
}

}  // namespace
}  // namespace VornUI::testing
