// CRecordListTest.cpp — the macro record list: rows, selection, and editing a row's delay in
// place (five digits, an emptied box counts as 10, Escape keeps the old delay).
#include "tests/vornui/HeadlessDialog.h"

#include "vornui/Notifications.h"
#include "widgets/CRecordList.h"

namespace VornUI::testing {
namespace {

using RecordListTest = HeadlessDialogTest;
// The list's control id. Notifications are matched against it.
constexpr UINT kList = 60;

// The list lies at (10, 10) – (450, 174): four rows of 41 pixels show.
CRecordList* MakeList(RecordingDialog& d, int rows) {
    // The list is 164 pixels high. With rows of 41 pixels that gives four visible rows: row n
    // spans y 10 + 41n to 51 + 41n.
    auto* list =
        static_cast<CRecordList*>(d.CreateControl(L"CRecordList", kList, CRect(10, 10, 450, 174)));
    // Row i gets delay 100 + i, and the type alternates 2, 3, 2 and so on. Row 1 therefore starts
    // at delay 101.
    for (int i = 0; i < rows; ++i) list->AddString(L"A", i % 2 ? 3 : 2, 4, 100 + i);
    return list;
}

// at() throws for a row that does not exist, instead of reading past the end.
int DelayOf(CRecordList* list, int row) {
    return list->GetRecordItems().at(size_t(row))->delay;
}

// Each row covers one case. Only digits are kept, at most five of them: "1234567" becomes 12345
// and "9x8" becomes 98. An empty box gives 10. Escape keeps 101 and reports nothing. Entering the
// unchanged 101 reports nothing either, so VN_EDITEND is sent only when the delay changes.
TEST_F(RecordListTest, PressInTheDelayColumnEditsTheDelay) {
    // Every row: what is typed after clearing the box, the key that ends, the delay after.
    struct Case {
        const char* typed;
        UINT endKey;
        int delay;
        bool reported;
    };
    const Case cases[] = {
        {"250", VK_RETURN, 250, true},       {"", VK_RETURN, 10, true},
        {"1234567", VK_RETURN, 12345, true}, {"9x8", VK_RETURN, 98, true},
        {"777", VK_ESCAPE, 101, false},      {"101", VK_RETURN, 101, false},
    };
    for (const Case& c : cases) {
        CRecordList* list = nullptr;
        RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { list = MakeList(d, 2); });
        // x 360 lies in the delay column, and y 71 lies in row 1 (y 51 to 92).
        Click(10 + 350, 10 + 41 + 20);  // delay column of row 1
        ASSERT_EQ(list->GetEditItem(), 1) << c.typed;
        EXPECT_EQ(list->GetEditor().GetText(), L"101");
        // Ctrl+A followed by Delete empties the box, so the typed text replaces 101.
        Key('A', native::kInjectCtrl);
        Key(VK_DELETE);
        native::InjectText(Hwnd(), c.typed);
        Pump();
        Key(c.endKey);
        EXPECT_EQ(list->GetEditItem(), -1);
        EXPECT_EQ(DelayOf(list, 1), c.delay) << c.typed;
        // A reported edit is the last note: the list id, VN_EDITEND, 0, and 1.
        bool reported =
            !dlg.notes.empty() && dlg.notes.back() == Notification{kList, VN_EDITEND, 0, 1};
        EXPECT_EQ(reported, c.reported) << c.typed;
    }
}

// Typing "5" into row 0's box, which shows 100, appends it to give 1005. Pressing in another
// column commits the edit and selects that row. Pressing below the last row clears the selection
// and reports -1.
TEST_F(RecordListTest, PressOutsideTheDelayColumnSelectsAndEndsEditing) {
    CRecordList* list = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { list = MakeList(d, 3); });
    Click(10 + 350, 10 + 20);
    native::InjectText(Hwnd(), "5");
    Pump();
    Click(10 + 50, 10 + 82 + 20);  // name column of row 2
    EXPECT_EQ(list->GetEditItem(), -1);
    EXPECT_EQ(DelayOf(list, 0), 1005);
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(dlg.notes.back(), (Notification{kList, VN_PRESSED, 2, 0}));
    dlg.notes.clear();
    // Three rows end at y 133, so y 170 hits no row.
    Click(10 + 50, 170);  // below the rows
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(dlg.notes.back(), (Notification{kList, VN_PRESSED, UINT(-1), 0}));
}

// ShowEdit opens the editor on the selected row 0 even though row 2 is hovered. Enter with the
// text unchanged leaves both delays as they were and sends no VN_EDITEND.
TEST_F(RecordListTest, EditingStartedWithAnotherRowHoveredKeepsTheSelectedRowsDelay) {
    CRecordList* list = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { list = MakeList(d, 3); });
    Click(10 + 50, 10 + 20);      // select row 0 by its name column
    Move(10 + 50, 10 + 82 + 20);  // then hover row 2
    Pump();
    dlg.notes.clear();
    list->ShowEdit();
    ASSERT_EQ(list->GetEditItem(), 0);
    EXPECT_EQ(list->GetEditor().GetText(), L"100");
    Key(VK_RETURN);
    EXPECT_EQ(DelayOf(list, 0), 100);
    EXPECT_EQ(DelayOf(list, 2), 102);
    for (const Notification& n : dlg.notes) EXPECT_NE(n.code, UINT(VN_EDITEND));
}

TEST_F(RecordListTest, ActionColumnNamesOnlyKeyDownAndKeyUp) {
    CRecordList* list = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        list = static_cast<CRecordList*>(
            d.CreateControl(L"CRecordList", kList, CRect(10, 10, 450, 174)));
        // Types 2 and 3 have action names, and type 5 has none.
        for (int type : {2, 3, 5}) list->AddString(L"", type, 0, 0);
    });
    // Count text pixels in the action column (x 180 … 280) of each row.
    auto inked = [&](int row) {
        int count = 0;
        for (int y = 10 + row * 41 + 4; y < 10 + row * 41 + 37; ++y)
            for (int x = 10 + 180; x < 10 + 280; x += 2)
                if (!NearColor(Pixel(x, y), Pixel(5, 5), 40)) ++count;
        return count;
    };
    EXPECT_GT(inked(0), 20) << "Key Down";
    EXPECT_GT(inked(1), 20) << "Key Up";
    EXPECT_EQ(inked(2), 0) << "another type shows nothing";
}

// Each colour is sampled between columns, where no text is drawn. The selected, hovered and plain
// rows must each differ by more than 6 from one another.
TEST_F(RecordListTest, TheSelectedRowTheHoveredRowAndTheOthersEachLookTheirOwn) {
    CRecordList* list = nullptr;
    Open([&](RecordingDialog& d, CRect) { list = MakeList(d, 3); });
    list->ScrollTo(0);
    Click(10 + 50, 10 + 20);      // select row 0
    Move(10 + 50, 10 + 41 + 20);  // hover row 1
    ASSERT_EQ(list->GetCurSel(), 0);
    ASSERT_EQ(list->GetHoverItem(), 1);
    // Inside each row, between its columns.
    const Color selected = Pixel(10 + 170, 10 + 20), hovered = Pixel(10 + 170, 10 + 41 + 20),
                plain = Pixel(10 + 170, 10 + 82 + 20);
    EXPECT_FALSE(NearColor(selected, hovered, 6));
    EXPECT_FALSE(NearColor(hovered, plain, 6));
    EXPECT_FALSE(NearColor(selected, plain, 6));
}

// On an empty list, UpdateDelayTime has no last row and returns false. After six rows it sets row
// 5's delay. Adding the rows scrolled the list to the end, so y 170 hits the fourth visible row,
// which is row 5. Deleting index 6 fails; deleting row 5 succeeds and clears the selection.
TEST_F(RecordListTest, RecordingAppendsRowsAndUpdatesTheLastDelay) {
    CRecordList* list = nullptr;
    Open([&](RecordingDialog& d, CRect) { list = MakeList(d, 0); });
    EXPECT_FALSE(list->UpdateDelayTime(40));
    for (int i = 0; i < 6; ++i) list->AddString(L"B", 2, 5, 0);
    EXPECT_TRUE(list->UpdateDelayTime(40));
    EXPECT_EQ(DelayOf(list, 5), 40);
    Move(200, 170);
    EXPECT_EQ(list->GetHoverItem(), 5) << "adding a row scrolls to the end";
    EXPECT_EQ(list->DeleteItem(6), 0);
    EXPECT_EQ(list->DeleteItem(5), 1);
    EXPECT_EQ(list->GetCurSel(), -1);
}

}  // namespace
}  // namespace VornUI::testing
