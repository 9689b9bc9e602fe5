// MTabCtrlTest.cpp — the vertical tab strip: layout with hidden tabs, selection and the order of
// its notification, the pages it shows and hides, which releases select, and the four-copy look.
#include "HeadlessDialog.h"

#include <chrono>
#include <thread>

#include "vornui/Notifications.h"
#include "vornui/controls/MTabCtrl.h"

namespace VornUI::testing {
namespace {

constexpr UINT kStrip = 70;

/// Records, for each VN_CLICKED of the strip, which page was visible when it arrived.
class TabDialog : public RecordingDialog {
public:
    // One entry per strip VN_CLICKED: the index of the last page in `pages` that was visible at
    // that moment, or -1 when none was.
    std::vector<int> visibleAtNotice;
    std::vector<MControl*> pages;
    // Visibility is sampled before the base class records the note, so each entry shows the pages
    // as they stood when the notification arrived, not after the strip finished switching.
    LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override {
        if (id == kStrip && code == VN_CLICKED) {
            int shown = -1;
            for (size_t i = 0; i < pages.size(); ++i)
                if (pages[i]->IsVisible()) shown = int(i);
            visibleAtNotice.push_back(shown);
        }
        return RecordingDialog::OnMessage(id, code, wParam, lParam);
    }
};

class TabCtrlTest : public HeadlessDialogTest {
protected:
    // The main window's strip: 80×80 tabs along the left edge, five icons of four frames.
    MTabCtrl* Build(RecordingDialog& d, std::vector<MControl*>* pages) {
        // Five pages of ids 80 to 84 share one rectangle right of the strip, and each item owns
        // one page in insertion order.
        auto* strip =
            static_cast<MTabCtrl*>(d.CreateControl(L"MTabCtrl", kStrip, CRect(0, 0, 80, 500)));
        strip->SetTextColor(0xFFADADAD);
        strip->SetTabCtrlWidth(80);
        strip->SetTabCtrlHeight(80);
        strip->SetTabType(TAB_VERTICAL);
        // The IDs skip 4, so index 4 carries ID 5 and a test can tell an item's index from its ID.
        const UINT ids[] = {0, 1, 2, 3, 5};
        for (int i = 0; i < 5; ++i) {
            MControl* page = d.CreateControl(L"MTabLayout", 80 + i, CRect(100, 0, 400, 300));
            if (pages) pages->push_back(page);
            strip->InsertItem(ids[i], (L"Tab" + std::to_wstring(i)).c_str(), L"icon\\tab.png", page,
                              4, 0);
        }
        // Both the item width and the item height are 80, which makes the strip's rows 80 tall.
        strip->SetItemWidth(80, 80, 1);
        strip->SetItemHeight(80, 80, 1);
        return strip;
    }
    void SetUp() override {
        HeadlessDialogTest::SetUp();
        // The hover test reads the frames in this order: the first is the normal look, the second
        // the hover look, the third the selected look.
        WriteFrames("icon/tab.png", 40, 40, {0xFF202020, 0xFF00A000, 0xFF0000C0, 0xFFC00000});
    }
};

// Tabs are 80 tall with a one-pixel gap, so tab i starts at 81 * i. With tab 1 hidden, tab 2 moves
// up to 81 and tab 4 to 81 * 3 = 243.
TEST_F(TabCtrlTest, TabsStackWithAGapAndHiddenTabsTakeNoRoom) {
    MTabCtrl* strip = nullptr;
    Open([&](RecordingDialog& d, CRect) { strip = Build(d, nullptr); }, CRect(0, 0, 420, 520));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(strip->GetItemInfo(i)->rect, CRect(0, 81 * i, 80, 81 * i + 80)) << i;
    strip->SetItemVisible(1, 0);
    EXPECT_TRUE(strip->GetItemInfo(1)->rect.IsRectEmpty());
    EXPECT_EQ(strip->GetItemInfo(2)->rect.top, 81);
    EXPECT_EQ(strip->GetItemInfo(4)->rect.top, 243);
    // Index 5 is past the five items, so it gives no info and ID 0.
    EXPECT_EQ(strip->GetItemInfo(5), nullptr);
    EXPECT_EQ(strip->GetItemID(4), 5);
    EXPECT_EQ(strip->GetItemID(5), 0);
    // 40 is the width of one 40×40 icon frame.
    EXPECT_EQ(strip->GetItemInfo(0)->frameWidth, 40);
}

TEST_F(TabCtrlTest, SelectingNotifiesBeforeThePagesSwitchAndReturnsThePrevious) {
    auto* dlg = new TabDialog;
    MTabCtrl* strip = nullptr;
    dialog.reset(dlg);
    // The callback is set before Create, because the checks below need `strip` and the pages
    // gathered in `dlg->pages`.
    dlg->build = [&](RecordingDialog& d, CRect) { strip = Build(d, &dlg->pages); };
    dlg->Create(nullptr, L"tabs", WS_POPUP, 0, CRect(0, 0, 420, 520));
    dlg->ShowWindow(SW_SHOW);
    Pump();
    // SetSelectItem returns the previous selection, and -1 when nothing was selected yet.
    EXPECT_EQ(strip->SetSelectItem(0), -1);
    EXPECT_EQ(strip->SetSelectItem(0), 0) << "the same tab again";
    EXPECT_EQ(strip->SetSelectItem(7), 0) << "out of range";
    EXPECT_EQ(strip->SetSelectItem(3), 0);
    // Four calls give only two notifications: reselecting tab 0 and the out-of-range 7 stay
    // silent.
    EXPECT_EQ(dlg->Codes(kStrip), (std::vector<UINT>{VN_CLICKED, VN_CLICKED}));
    // The second notification's wParam carries the new index.
    EXPECT_EQ(dlg->notes[1].wParam, 3u);
    // At the first notice no page is shown yet, and at the second page 0 still is, so pages change
    // only after the dialog has been told.
    EXPECT_EQ(dlg->visibleAtNotice, (std::vector<int>{-1, 0}))
        << "pages switch after the notification";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dlg->pages[size_t(i)]->IsVisible(), i == 3 ? 1 : 0) << i;
    strip->SetVisible(0);
    EXPECT_FALSE(dlg->pages[3]->IsVisible()) << "a hidden strip hides its pages";
    strip->SetVisible(1);
    EXPECT_TRUE(dlg->pages[3]->IsVisible());
}

TEST_F(TabCtrlTest, RemovingTheSelectedLastTabSelectsTheLastVisibleOne) {
    MTabCtrl* strip = nullptr;
    Open([&](RecordingDialog& d, CRect) { strip = Build(d, nullptr); }, CRect(0, 0, 420, 520));
    // Tab 4 is selected, then tab 3 is hidden, so deleting tab 4 falls back past the hidden tab 3
    // to tab 2.
    strip->SetSelectItem(4);
    strip->SetItemVisible(3, 0);
    strip->DeleteItem(4);
    EXPECT_EQ(strip->GetItemCount(), 4);
    EXPECT_EQ(strip->GetSelectItem(), 2) << "the last visible tab";
    // After the delete of index 0, the tab selected at index 3 shifts down to index 2.
    strip->SetSelectItem(3);
    strip->DeleteItem(0);
    EXPECT_EQ(strip->GetSelectItem(), 2) << "the same tab stays selected at its new index";
    // Index 9 is out of range, so the count stays at 3.
    strip->DeleteItem(9);
    EXPECT_EQ(strip->GetItemCount(), 3);
}

TEST_F(TabCtrlTest, OnlyReleasesInsideTheWindowSelect) {
    MTabCtrl* strip = nullptr;
    Open([&](RecordingDialog& d, CRect) { strip = Build(d, nullptr); }, CRect(0, 0, 420, 520));
    strip->SetSelectItem(2);
    // Every row: where the press and release happen, the selection afterwards.
    struct Case {
        CPoint at;
        int selected;
    };
    const Case cases[] = {
        {{0, 40}, 2}, {{40, 0}, 2}, {{40, 40}, 0}, {{40, 81 * 4 + 10}, 4}, {{40, 80}, 4}};
    for (const Case& c : cases) {
        Click(c.at.x, c.at.y);
        EXPECT_EQ(strip->GetSelectItem(), c.selected) << c.at.x << "," << c.at.y;
    }
}

TEST_F(TabCtrlTest, HoverShowsTheHoverLookAndASelectedTabKeepsItsOwn) {
    MTabCtrl* strip = nullptr;
    Open([&](RecordingDialog& d, CRect) { strip = Build(d, nullptr); }, CRect(0, 0, 420, 520));
    strip->SetSelectItem(0);
    // The icon's frame shows at its centre column: x 40, y (80 - 40 - 25) / 2 + 5 = 12.
    EXPECT_TRUE(NearColor(Pixel(40, 12), 0xFF0000C0)) << "selected look";
    EXPECT_TRUE(NearColor(Pixel(40, 81 + 12), 0xFF202020)) << "normal look";
    // Hwnd() may be null, and then the baseline count is 0.
    int paints = Hwnd() ? dialog->m_pm.PaintCount() : 0;
    Move(40, 81 + 12);
    EXPECT_EQ(strip->GetHoverItem(), 1);
    EXPECT_TRUE(NearColor(Pixel(40, 81 + 12), 0xFF00A000)) << "hover look";
    int afterHover = dialog->m_pm.PaintCount();
    EXPECT_GT(afterHover, paints);
    // The pointer stays within tab 1 (81 to 160), so the hover item does not change.
    Move(45, 81 + 20);
    EXPECT_EQ(dialog->m_pm.PaintCount(), afterHover)
        << "moving inside the same tab repaints nothing";
    Move(40, 12);
    EXPECT_TRUE(NearColor(Pixel(40, 12), 0xFF0000C0)) << "a hovered selected tab looks selected";
}

TEST_F(TabCtrlTest, TheTipIsTheTabsUnderTheMouseAndAPressPutsItAway) {
    MTabCtrl* strip = nullptr;
    Open([&](RecordingDialog& d, CRect) { strip = Build(d, nullptr); }, CRect(0, 0, 420, 520));
    PaintManager& pm = dialog->m_pm;
    // Jiggles the pointer between x and x + 1 every 20 ms until a tip shows or 3 seconds pass. On
    // timeout it returns "(none)", so a failure prints a readable value.
    const auto hoverUntilShown = [&](int x, int y) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (int step = 0; !pm.IsTooltipShown() && std::chrono::steady_clock::now() < deadline;
             ++step) {
            Move(x + step % 2, y);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return pm.IsTooltipShown() ? pm.GetTooltipText() : WideString(L"(none)");
    };
    EXPECT_EQ(hoverUntilShown(40, 40), L"Tab0");

    // One move to the next tab: the first tab's text is not shown there, not even later.
    Move(40, 81 + 40);
    EXPECT_NE(pm.GetTooltipText(), L"Tab0");
    // Waiting and pumping lets any pending tip for tab 0 appear before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Pump();
    EXPECT_FALSE(pm.IsTooltipShown() && pm.GetTooltipText() == L"Tab0");
    EXPECT_EQ(hoverUntilShown(40, 81 + 40), L"Tab1");

    // A press on the tab puts the tip away: the page it opens lies free.
    Press(40, 81 + 40);
    EXPECT_FALSE(pm.IsTooltipShown());
    Release(40, 81 + 40);
    // No move follows the release, so the wait must not bring the tip back.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Pump();
    EXPECT_FALSE(pm.IsTooltipShown()) << "no move since the press";
    EXPECT_EQ(strip->GetSelectItem(), 1);
}

}  // namespace
}  // namespace VornUI::testing
