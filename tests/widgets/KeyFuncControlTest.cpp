// Key function list: the cell table, hover tooltips for the icon row only, press and the pressed
// cell's data, and the checked cell.
#include <map>
#include <set>

#include "tests/vornui/HeadlessDialog.h"
#include "vornui/Notifications.h"
#include "vornui/controls/MPanel.h"
#include "widgets/KeyFuncControl.h"

namespace VornUI::testing {
namespace {

// The list's id. Press notifications are matched against it.
constexpr UINT kId = 120;
// The list sits at (0, 0) inside a page at (20, 20), so a cell at (x, y) shows at (x + 20, y + 20).
constexpr int kOrigin = 20;

// Each test builds the same list: a four-frame cell image, one icon file and two descriptions.
class KeyFuncControlTest : public HeadlessDialogTest {
protected:
    // InitItemInfo builds the cell table. The two SetItemDesc calls then attach tooltip and name
    // text to codes 242 and 44.
    KeyFuncControl* OpenList() {
        WriteFrames("img_customkey.png", 20, 20, {0xFF202020, 0xFF404040, 0xFF00A0FF, 0xFF101010});
        WriteFrames("icon/icon_cal.png", 20, 20, {0xFFFF0000});
        KeyFuncControl* list = nullptr;
        Open(
            [&](RecordingDialog& d, CRect) {
                auto* page = static_cast<MPanel*>(
                    d.CreateControl(L"MPanel", 50, CRect(kOrigin, kOrigin, 940, 280)));
                list = static_cast<KeyFuncControl*>(
                    page->CreateControl(L"KeyFuncControl", kId, CRect(kOrigin, kOrigin, 924, 257)));
                list->SetImage(L"img_customkey.png", 4);
                list->InitItemInfo();
                list->SetItemDesc(242, L"Calculator");
                list->SetItemDesc(44, L"Space bar");
            },
            CRect(0, 0, 960, 300));
        return list;
    }
    // Returns an empty rect when no cell has the code.
    static CRect CellOf(KeyFuncControl* list, int code) {
        for (const auto& cell : list->GetCells())
            if (cell.code == code) return cell.rect;
        return {};
    }
    // Moves to the cell's centre and then one pixel on. This gives the list a move inside the cell
    // after the first entry into it.
    void HoverCell(const CRect& cell) {
        int x = kOrigin + (cell.left + cell.right) / 2, y = kOrigin + (cell.top + cell.bottom) / 2;
        Move(x, y);
        Move(x + 1, y);
    }
};

// The eighteen icon cells lie in one row at a 50-pixel pitch, each 43 × 28: cell i starts at x
// 50i. Their codes are 232 to 249, and the row starts with 249. Only cell 1 has an icon file in
// the fixture; the other icon cells are drawn without one.
TEST_F(KeyFuncControlTest, TableHoldsEighteenFunctionsAndAFullSizeKeyboard) {
    KeyFuncControl* list = OpenList();
    std::vector<KeyFuncControl::Cell> cells = list->GetCells();
    ASSERT_EQ(cells.size(), 18u + 104u);
    std::set<int> functionCodes;
    for (int i = 0; i < 18; ++i) {
        functionCodes.insert(cells[size_t(i)].code);
        EXPECT_EQ(cells[size_t(i)].rect, CRect(50 * i, 0, 50 * i + 43, 28));
    }
    EXPECT_EQ(functionCodes.size(), 18u);
    EXPECT_EQ(*functionCodes.begin(), 232);
    EXPECT_EQ(*functionCodes.rbegin(), 249);
    EXPECT_EQ(cells[0].code, 249);
    EXPECT_NE(cells[1].icon, nullptr) << "the calculator icon exists in the fixture";
    EXPECT_EQ(cells[0].icon, nullptr) << "a missing icon leaves the cell bare";

    // Every keyboard cell has its own code; left and right modifiers differ.
    std::set<int> keyCodes;
    for (size_t i = 18; i < cells.size(); ++i) keyCodes.insert(cells[i].code);
    EXPECT_EQ(keyCodes.size(), 104u);
    // Each sample gives a key code and its cell. 87 and 88 are two rows tall, 44 is the wide bar,
    // and the left and right modifier pairs sit at opposite ends of the bottom rows.
    const std::tuple<int, CRect> kSamples[] = {
        {41, CRect(0, 38, 36, 66)},       {39, CRect(390, 76, 426, 104)},
        {19, CRect(429, 109, 465, 137)},  {15, CRect(400, 142, 436, 170)},
        {16, CRect(338, 175, 374, 203)},  {87, CRect(867, 109, 903, 170)},
        {88, CRect(867, 175, 903, 236)},  {44, CRect(159, 208, 383, 236)},
        {225, CRect(0, 175, 101, 203)},   {229, CRect(494, 175, 595, 203)},
        {224, CRect(0, 208, 50, 236)},    {228, CRect(545, 208, 595, 236)},
        {226, CRect(106, 208, 156, 236)}, {230, CRect(386, 208, 436, 236)},
        {227, CRect(53, 208, 103, 236)},  {231, CRect(439, 208, 489, 236)},
        {99, CRect(789, 208, 864, 236)},  {49, CRect(546, 109, 595, 137)},
    };
    for (const auto& [code, rect] : kSamples)
        EXPECT_EQ(CellOf(list, code), rect) << "code " << code;
    // No two cells overlap.
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_FALSE(cells[i].rect.Intersects(cells[j].rect))
                << cells[i].code << " and " << cells[j].code;
}

// A tooltip shows only for an icon-row cell that has a description. Space has text but lies in the
// keyboard, so it shows none. Leaving the list clears both the tooltip and the hover index.
TEST_F(KeyFuncControlTest, TooltipsExplainTheIconRowButNotTheKeys) {
    KeyFuncControl* list = OpenList();
    HoverCell(CellOf(list, 242));
    EXPECT_EQ(list->GetHoverIndex(), 1);
    EXPECT_EQ(dialog->m_pm.GetTooltipText(), L"Calculator");

    HoverCell(CellOf(list, 44));  // Space has a text, but is a keyboard cell
    EXPECT_EQ(dialog->m_pm.GetTooltipText(), L"");
    HoverCell(CellOf(list, 249));  // an icon cell without a text
    EXPECT_EQ(dialog->m_pm.GetTooltipText(), L"");
    HoverCell(CellOf(list, 242));
    Move(5, 290);  // out of the list
    EXPECT_EQ(dialog->m_pm.GetTooltipText(), L"");
    EXPECT_EQ(list->GetHoverIndex(), -1);
}

// GetCurItemData returns false before any press and leaves reserved at 77. After pressing Space,
// the cell's code, values and text stay readable once the pointer has left the list. A press in a
// gap reports -1 and drops the data.
TEST_F(KeyFuncControlTest, PressReportsTheCellAndItsDataOutlivesTheMouse) {
    KeyFuncControl* list = OpenList();
    int reserved = 77, code = 0, a = -1, b = -1;
    WideString text;
    EXPECT_FALSE(list->GetCurItemData(reserved, code, a, b, text));

    CRect space = CellOf(list, 44);
    HoverCell(space);
    Press(kOrigin + space.left + 5, kOrigin + space.top + 5);
    Release(kOrigin + space.left + 5, kOrigin + space.top + 5);
    int spaceIndex = list->GetHoverIndex();
    EXPECT_EQ(dialog->notes.back(), (Notification{kId, VN_PRESSED, UINT(spaceIndex), 0}));
    // The pressed cell is drawn with the third frame of the cell image.
    EXPECT_TRUE(NearColor(Pixel(kOrigin + space.left + 5, kOrigin + space.top + 3), 0xFF00A0FF))
        << "pressed face";
    Move(5, 290);
    ASSERT_TRUE(list->GetCurItemData(reserved, code, a, b, text));
    EXPECT_EQ(reserved, 77);
    EXPECT_EQ((std::tuple{code, a, b, text}), (std::tuple{44, 0, 0, WideString(L"Space bar")}));

    // A press between cells reports -1 and leaves no data.
    Move(kOrigin + 40, kOrigin + 50);
    Press(kOrigin + 40, kOrigin + 50);
    Release(kOrigin + 40, kOrigin + 50);
    EXPECT_EQ(dialog->notes.back(), (Notification{kId, VN_PRESSED, UINT(-1), 0}));
    EXPECT_FALSE(list->GetCurItemData(reserved, code, a, b, text));
}

// Checking by (240, 0, 0) marks the first cell with that data, clears the pressed cell and draws
// the mark. A triple that no cell carries, like (240, 1, 0) or (0, 0, 0), clears the check. After
// the final clear no cell data is left, and the mail cell shows its plain frame again.
TEST_F(KeyFuncControlTest, CheckMarksTheFirstMatchingCellAndZeroClearsIt) {
    KeyFuncControl* list = OpenList();
    CRect space = CellOf(list, 44);
    HoverCell(space);
    Press(kOrigin + space.left + 5, kOrigin + space.top + 5);
    Release(kOrigin + space.left + 5, kOrigin + space.top + 5);

    list->SetItemCheckByItemData(240, 0, 0);
    EXPECT_EQ(list->GetCells()[size_t(list->GetCheckedIndex())].code, 240);
    EXPECT_EQ(list->GetPressedIndex(), -1);
    CRect mail = CellOf(list, 240);
    EXPECT_TRUE(NearColor(Pixel(kOrigin + mail.left + 2, kOrigin + mail.top + 2), 0xFF00A0FF));

    list->SetItemCheckByItemData(240, 1, 0);  // no cell carries (240, 1, 0)
    EXPECT_EQ(list->GetCheckedIndex(), -1);
    list->SetItemCheckByItemData(4, 0, 0);
    EXPECT_NE(list->GetCheckedIndex(), -1);
    list->SetItemCheckByItemData(0, 0, 0);
    EXPECT_EQ(list->GetCheckedIndex(), -1);
    int reserved = 0, code = 0, a = 0, b = 0;
    WideString text;
    EXPECT_FALSE(list->GetCurItemData(reserved, code, a, b, text));
    EXPECT_TRUE(NearColor(Pixel(kOrigin + mail.left + 2, kOrigin + mail.top + 2), 0xFF202020));
}

// Tab gives the list focus. The first Down marks cell 0, the next moves to the key under it
// (Escape, 41), and Right moves on to 58. Return presses the marked cell as a click would. The
// accessible children mirror the cells one for one, and the marked child reports focus.
TEST_F(KeyFuncControlTest, TheArrowsWalkTheCellsAsTheyLieAndEnterPressesTheMarkedOne) {
    KeyFuncControl* list = OpenList();
    list->SetItemCheckByItemData(0, 0, 0);
    Key(VK_TAB);
    Key(VK_DOWN);
    EXPECT_EQ(list->GetHoverIndex(), 0) << "the first arrow puts the mark on the first cell";
    Key(VK_DOWN);  // from the first icon to the key row under it: Escape
    const std::vector<KeyFuncControl::Cell> cells = list->GetCells();
    ASSERT_GE(list->GetHoverIndex(), 0);
    EXPECT_EQ(cells[size_t(list->GetHoverIndex())].code, 41);
    Key(VK_RIGHT);
    EXPECT_EQ(cells[size_t(list->GetHoverIndex())].code, 58) << "F1 follows Escape";
    dialog->notes.clear();
    Key(VK_RETURN);
    EXPECT_EQ(dialog->notes,
              (std::vector<Notification>{{kId, VN_PRESSED, UINT(list->GetHoverIndex()), 0}}));
    int reserved = 0, code = 0, a = 0, b = 0;
    WideString text;
    ASSERT_TRUE(list->GetCurItemData(reserved, code, a, b, text));
    EXPECT_EQ(code, 58);
    const std::vector<access::Accessible*> table = list->AccessChildren();
    ASSERT_EQ(table.size(), cells.size());
    EXPECT_EQ(table[size_t(list->GetHoverIndex())]->AccessName(),
              cells[size_t(list->GetHoverIndex())].text);
    EXPECT_TRUE(table[size_t(list->GetHoverIndex())]->Has(access::kFocused));
}

}  // namespace
}  // namespace VornUI::testing
