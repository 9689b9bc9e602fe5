// KeyboardUseTest.cpp — the toolkit from the keyboard alone: Tab and Shift+Tab walk the controls
// that can take the focus in the order they were built, skipping hidden and disabled ones and
// what hidden panels hold; the focus ring shows in the accent colour after a key and goes at a
// press; arrows, Enter, Space and the menu keys do in lists, tab strips, sliders, combo boxes
// and buttons what the mouse does.
#include "HeadlessDialog.h"

#include "vornui/FocusRing.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MComboBox.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MSlider.h"
#include "vornui/controls/MTabCtrl.h"
#include "vornui/native/InputInjection.h"

namespace VornUI::testing {
namespace {

using KeyboardUseTest = HeadlessDialogTest;

// IDs run from 10 upward, one per name. kHidden is created hidden, kDisabled disabled, and
// kInHidden sits inside the hidden panel kHiddenPanel.
enum : UINT { kFirst = 10, kHidden, kDisabled, kPanel, kSlider, kEdit, kHiddenPanel, kInHidden };

TEST_F(KeyboardUseTest, TabWalksWhatCanTakeTheFocusInBuildOrderAndShiftTabWalksBack) {
    Open([](RecordingDialog& d, CRect) {
        d.CreateControl(L"MButton", kFirst, CRect(10, 10, 90, 40), L"First");
        // The trailing 0 creates this button hidden. The forward order expected below never
        // reaches it.
        d.CreateControl(L"MButton", kHidden, CRect(10, 50, 90, 80), L"Hidden", 0);
        // The trailing 1, 0 gives a visible but disabled check box, which Tab must pass over.
        d.CreateControl(L"CCheckButton", kDisabled, CRect(10, 90, 90, 120), L"Off", 1, 0);
        // The panel itself is not a Tab stop in the expected order. The slider and edit it holds
        // are, and they come right after kFirst.
        auto* panel =
            static_cast<MPanel*>(d.CreateControl(L"MPanel", kPanel, CRect(100, 10, 390, 200)));
        panel->CreateControl(L"MSlider", kSlider, CRect(110, 20, 300, 40));
        panel->CreateControl(L"MEdit", kEdit, CRect(110, 60, 300, 90));
        auto* hidden = static_cast<MPanel*>(
            d.CreateControl(L"MPanel", kHiddenPanel, CRect(10, 210, 390, 290), L"", 0));
        hidden->CreateControl(L"MButton", kInHidden, CRect(20, 220, 100, 250), L"Inside");
    });
    // Yields 0 when no control has the focus, so an empty focus would show up in the recorded
    // order.
    auto focusId = [&] {
        MControl* focus = dialog->m_pm.GetFocusControl();
        return focus ? focus->GetControlID() : 0u;
    };
    std::vector<UINT> forward;
    // Four Tabs visit kFirst, kSlider and kEdit, then wrap back to kFirst. They skip the hidden,
    // disabled and hidden-panel controls.
    for (int i = 0; i < 4; ++i) {
        Key(VK_TAB);
        forward.push_back(focusId());
    }
    EXPECT_EQ(forward, (std::vector<UINT>{kFirst, kSlider, kEdit, kFirst}));
    std::vector<UINT> back;
    // Starting from kFirst, Shift+Tab wraps to the last stop, kEdit, then walks back through
    // kSlider to kFirst.
    for (int i = 0; i < 3; ++i) {
        Key(VK_TAB, native::kInjectShift);
        back.push_back(focusId());
    }
    EXPECT_EQ(back, (std::vector<UINT>{kEdit, kSlider, kFirst}));
}

TEST_F(KeyboardUseTest, TheFocusRingShowsInTheAccentColourAfterAKeyAndGoesAtAPress) {
    // Set before Open, so the ring is drawn in this green from the first key on.
    Manager::SetFocusColor(0xFF00FF00);
    Open([](RecordingDialog& d, CRect) {
        d.CreateControl(L"MButton", kFirst, CRect(50, 50, 150, 90), L"");
    });
    // The ring stands 2 pixels outside the control and is 2 wide: x = 46 … 47 on the left.
    EXPECT_FALSE(NearColor(Pixel(47, 70), 0xFF00FF00, 40)) << "no ring before the keyboard is used";
    Key(VK_TAB);
    EXPECT_TRUE(NearColor(Pixel(47, 70), 0xFF00FF00, 40));
    // The button spans 50..150 by 50..90. Growing it by 2 pixels on each side gives 46..154 by
    // 46..94, and x = 47 falls inside the left band of the ring.
    EXPECT_EQ(dialog->m_pm.GetFocusRing().Bounds(), CRect(46, 46, 154, 94));
    // (300, 250) is outside the button, and the expectations below require the ring to be gone
    // after this press.
    Click(300, 250);
    EXPECT_TRUE(dialog->m_pm.GetFocusRing().Bounds().IsRectEmpty());
    EXPECT_FALSE(NearColor(Pixel(47, 70), 0xFF00FF00, 40)) << "a press takes the ring away";
}

TEST_F(KeyboardUseTest, ListArrowsChooseRowsAsClicksDoAndTheMenuKeysAskForTheRowMenu) {
    DListBox* list = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        list =
            static_cast<DListBox*>(d.CreateControl(L"DListBox", kFirst, CRect(20, 20, 220, 148)));
        // Six rows whose data equals their index, 0 to 5. They are more than the 128-pixel-high
        // list is expected to show, so End has to scroll.
        for (int i = 0; i < 6; ++i) list->AddString((L"Row " + std::to_wstring(i)).c_str(), i, -1);
    });
    // Tab gives the list the focus. The notes are cleared afterwards, so only the arrow keys'
    // choices are recorded.
    Key(VK_TAB);
    dialog->notes.clear();
    // The four keys should choose rows 0, 1, 5 and then 4. Each choice is reported as VN_CLICKED
    // with the row in wParam, just as a click would be.
    Key(VK_DOWN);  // nothing selected: the first row
    Key(VK_DOWN);
    Key(VK_END);
    Key(VK_UP);
    std::vector<UINT> chosen;
    for (const Notification& n : dialog->notes)
        if (n.code == VN_CLICKED) chosen.push_back(n.wParam);
    EXPECT_EQ(chosen, (std::vector<UINT>{0, 1, 5, 4}));
    EXPECT_EQ(list->GetCurSel(), 4);
    // The ring's bottom may lie at most 4 pixels below the list's bottom, which holds only if row
    // 4 was scrolled into view.
    EXPECT_GE(list->GetPaintRect().bottom, dialog->m_pm.GetFocusRing().Bounds().bottom - 4)
        << "the ring marks the row, which was scrolled into view";

    dialog->notes.clear();
    // Both the Apps key and Shift+F10 must each send one VN_RCLICK carrying the selected row, 4.
    Key(VK_APPS);
    Key(VK_F10, native::kInjectShift);
    EXPECT_EQ(dialog->notes,
              (std::vector<Notification>{{kFirst, VN_RCLICK, 4, 0}, {kFirst, VN_RCLICK, 4, 0}}));
}

TEST_F(KeyboardUseTest, ArrowsAlongATabStripSelectTheNextShownTab) {
    MTabCtrl* tabs = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        tabs = static_cast<MTabCtrl*>(d.CreateControl(L"MTabCtrl", kFirst, CRect(0, 0, 80, 300)));
        tabs->SetTabType(TAB_VERTICAL);
        // Each tab is 60 high. Tab 1 is hidden, and tab 0 starts selected.
        tabs->SetItemHeight(60, 60, 0);
        for (int i = 0; i < 4; ++i)
            tabs->InsertItem(UINT(100 + i), (L"Tab " + std::to_wstring(i)).c_str(), L"", nullptr, 3,
                             80);
        tabs->SetItemVisible(1, 0);
        tabs->SetSelectItem(0);
    });
    Key(VK_TAB);
    // Down from tab 0 skips the hidden tab 1 and lands on 2. Two more Downs go to 3 and then stay
    // there.
    Key(VK_DOWN);
    EXPECT_EQ(tabs->GetSelectItem(), 2) << "the hidden tab is passed over";
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(tabs->GetSelectItem(), 3) << "the last tab stays";
    Key(VK_HOME);
    EXPECT_EQ(tabs->GetSelectItem(), 0);
    // On a vertical strip Left and Right do not move the selection. Only Up, Down, Home and End
    // do.
    Key(VK_RIGHT);
    EXPECT_EQ(tabs->GetSelectItem(), 0) << "across a vertical strip nothing moves";
}

TEST_F(KeyboardUseTest, AnOpenComboListTakesArrowsEnterAndEscapeWhereverTheKeysArrive) {
    MComboBox* combo = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        combo =
            static_cast<MComboBox*>(d.CreateControl(L"MComboBox", kEdit, CRect(10, 50, 210, 80)));
        // More rows than the list shows at once: the marked row scrolls into view.
        for (int i = 0; i < 7; ++i) combo->AddItem((L"Item " + std::to_wstring(i)).c_str(), i);
        combo->SetCurSel(1);
    });
    Key(VK_TAB);
    dialog->notes.clear();
    // Enter opens the list. The notes were cleared just before, so the only expected note is the
    // final choice.
    Key(VK_RETURN);
    ASSERT_TRUE(combo->IsListOpen());
    CComboBoxList* list = combo->GetDropDown()->GetList();
    EXPECT_EQ(list->GetHoverItem(), 1) << "the list opens at the current choice";
    // The hover row moves 1 → 2 → 6 (End) → 5 (Up), while the selection stays at 1 until Enter.
    Key(VK_DOWN);
    Key(VK_END);
    Key(VK_UP);
    EXPECT_EQ(list->GetHoverItem(), 5);
    // The offset equals the full height of seven rows minus the height the list shows, meaning it
    // is scrolled to the very end.
    EXPECT_EQ(list->GetScrollOffset().y, 7 * CComboBoxList::kRowHeight - list->GetRect().Height())
        << "the last rows are scrolled into view";
    EXPECT_EQ(combo->GetCurSel(), 1) << "marking a row is not choosing it";
    // Enter commits the hovered row 5, closes the list and sends exactly one VN_CLICKED with 5.
    Key(VK_RETURN);
    EXPECT_FALSE(combo->IsListOpen());
    EXPECT_EQ(combo->GetCurSel(), 5);
    EXPECT_EQ(dialog->notes, (std::vector<Notification>{{kEdit, VN_CLICKED, 5, 0}}));

    // Escape closes without a choice; keys that reach the drop-down's own window (which a bare
    // X server gives the keyboard) do the same as those that reach the dialog.
    dialog->notes.clear();
    Key(VK_SPACE);
    ASSERT_TRUE(combo->IsListOpen());
    HWND dropDown = combo->GetDropDown()->GetSafeHwnd();
    // These keys are injected into the drop-down's own window instead of the dialog. Pump
    // processes them before the hover row is read.
    native::InjectKey(dropDown, VK_HOME, true);
    Pump();
    EXPECT_EQ(combo->GetDropDown()->GetList()->GetHoverItem(), 0);
    native::InjectKey(dropDown, VK_ESCAPE, true);
    Pump();
    EXPECT_FALSE(combo->IsListOpen());
    // Escape closes the list, keeps the earlier choice 5 and sends no note.
    EXPECT_EQ(combo->GetCurSel(), 5);
    EXPECT_TRUE(dialog->notes.empty());
}

TEST_F(KeyboardUseTest, SlidersComboBoxesButtonsAndCheckBoxesAnswerTheirKeys) {
    MSlider* slider = nullptr;
    MComboBox* combo = nullptr;
    CCheckButton* check = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        slider =
            static_cast<MSlider*>(d.CreateControl(L"MSlider", kSlider, CRect(10, 10, 210, 30)));
        // With a maximum of 4, End moves the thumb to 4.
        slider->m_max = 4;
        combo =
            static_cast<MComboBox*>(d.CreateControl(L"MComboBox", kEdit, CRect(10, 50, 210, 80)));
        for (int i = 0; i < 3; ++i) combo->AddItem((L"Item " + std::to_wstring(i)).c_str(), i);
        combo->SetCurSel(0);
        d.CreateControl(L"MButton", kFirst, CRect(10, 100, 110, 130), L"Go");
        check = static_cast<CCheckButton*>(
            d.CreateControl(L"CCheckButton", kDisabled, CRect(10, 150, 110, 180), L"Check"));
    });
    // The slider is the first control built that can take the focus. In the expected notes, Right
    // gives THUMBMOVE 1 then CLICKED, and End gives THUMBMOVE 4 then CLICKED. The second End is
    // already at 4, so it sends only CLICKED.
    Key(VK_TAB);  // the slider
    dialog->notes.clear();
    Key(VK_RIGHT);
    Key(VK_END);
    Key(VK_END);
    EXPECT_EQ(slider->GetProgress(), 4);
    EXPECT_EQ(dialog->notes, (std::vector<Notification>{{kSlider, VN_THUMBMOVE, 1, 0},
                                                        {kSlider, VN_CLICKED, 0, 0},
                                                        {kSlider, VN_THUMBMOVE, 4, 0},
                                                        {kSlider, VN_CLICKED, 0, 0},
                                                        {kSlider, VN_CLICKED, 0, 0}}));

    Key(VK_TAB);  // the combo box
    dialog->notes.clear();
    // With three items and the selection at 0, the Downs go to 1 and 2, and the third stays at 2.
    // That is why only two VN_CLICKED are expected.
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(dialog->Codes(kEdit), (std::vector<UINT>{VN_CLICKED, VN_CLICKED}));

    Key(VK_TAB);  // the button
    dialog->notes.clear();
    // Enter and Space each press the button as a click would, sending VN_PRESSED and then
    // VN_CLICKED.
    Key(VK_RETURN);
    Key(VK_SPACE);
    EXPECT_EQ(dialog->Codes(kFirst),
              (std::vector<UINT>{VN_PRESSED, VN_CLICKED, VN_PRESSED, VN_CLICKED}));

    // This check box uses the ID kDisabled but was created enabled. Space toggles it to checked.
    Key(VK_TAB);  // the check box
    Key(VK_SPACE);
    EXPECT_EQ(check->GetCheck(), 1);
}

}  // namespace
}  // namespace VornUI::testing
