// AccessibleTest.cpp — what the toolkit's windows and controls tell assistive technologies: the
// tree (roles, names, states, the parts of tab strips and lists), the actions doing what the
// mouse does, the value of sliders and the text of edit boxes, and the events a listening bridge
// hears (focus on the focused part, value, selection, state). The bridge itself is replaced by a
// recording sink.
#include "HeadlessDialog.h"

#include <string>

#include "vornui/Notifications.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/access/AccessWords.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/CColorButton.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MSlider.h"
#include "vornui/controls/MTabCtrl.h"
#include "vornui/controls/MText.h"

namespace VornUI::testing {
namespace {

using access::Accessible;
using access::Role;

// One heard event: its kind as text and the object; the defaulted comparison lets whole event
// lists be compared.
struct Event {
    std::string kind;
    Accessible* object;
    bool operator==(const Event&) const = default;
};

// Records every event in arrival order except Gone, which is dropped; state events are spelled
// "state <number> on" or "state <number> off".
class RecordingSink : public access::EventSink {
public:
    std::vector<Event> events;
    void FocusMoved(Accessible* to) override { events.push_back({"focus", to}); }
    void StateChanged(Accessible& o, access::State s, bool on) override {
        events.push_back({"state " + std::to_string(s) + (on ? " on" : " off"), &o});
    }
    void NameChanged(Accessible& o) override { events.push_back({"name", &o}); }
    void DescriptionChanged(Accessible& o) override { events.push_back({"description", &o}); }
    void ValueChanged(Accessible& o) override { events.push_back({"value", &o}); }
    void SelectionChanged(Accessible& o) override { events.push_back({"selection", &o}); }
    void ChildShown(Accessible& o, bool shown) override {
        events.push_back({shown ? "shown" : "hidden", &o});
    }
    void WindowActivated(Accessible& o, bool active) override {
        events.push_back({active ? "activated" : "deactivated", &o});
    }
    void Gone(Accessible&) override {}
    // Linear search: true when any recorded event has this kind and exactly this object pointer,
    // whatever its position or how often it occurs.
    bool Heard(const std::string& kind, Accessible* object) const {
        for (const Event& e : events)
            if (e.kind == kind && e.object == object) return true;
        return false;
    }
};

class AccessibleTest : public HeadlessDialogTest {
protected:
    // The sink is installed after the base setup, so the events of each test's Open are recorded.
    void SetUp() override {
        HeadlessDialogTest::SetUp();
        access::SetEventSink(&sink);
    }
    // The global sink is cleared after the base teardown, so teardown events still land in the
    // live member and no dangling pointer remains once the fixture goes.
    void TearDown() override {
        HeadlessDialogTest::TearDown();
        access::SetEventSink(nullptr);
    }
    RecordingSink sink;
};

// Ids run from 10 upward, so kRed is 18 and kBlue 19; the swatch test places swatches by kBlue
// minus kRed.
enum : UINT { kButton = 10, kLabel, kBare, kTabs, kList, kSlider, kEdit, kCheck, kRed, kBlue };

// Pairs each object's role and name so a whole child list is checked in one expectation.
std::vector<std::pair<Role, std::wstring>> Describe(const std::vector<Accessible*>& objects) {
    std::vector<std::pair<Role, std::wstring>> out;
    for (Accessible* o : objects) out.emplace_back(o->AccessRole(), o->AccessName());
    return out;
}

TEST_F(AccessibleTest, TheWindowIsAFrameOfItsPresentableControlsWithTheirRolesAndNames) {
    MTabCtrl* tabs = nullptr;
    DListBox* list = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        d.CreateControl(L"MButton", kButton, CRect(10, 10, 90, 40), L"Apply");
        d.CreateControl(L"MText", kLabel, CRect(10, 50, 90, 70), L"Brightness");
        d.CreateControl(L"MText", kBare, CRect(10, 80, 90, 100), L"");  // says nothing: left out
        tabs = static_cast<MTabCtrl*>(d.CreateControl(L"MTabCtrl", kTabs, CRect(100, 10, 390, 40)));
        tabs->InsertItem(100, L"Keys", L"", nullptr, 3, 80);
        tabs->InsertItem(101, L"Hidden", L"", nullptr, 3, 80);
        tabs->InsertItem(102, L"Light", L"", nullptr, 3, 80);
        // Index 1, "Hidden", is hidden and index 2, "Light", selected; hidden tabs are not
        // children, so "Light" appears as the second tab item.
        tabs->SetItemVisible(1, 0);
        tabs->SetSelectItem(2);
        list =
            static_cast<DListBox*>(d.CreateControl(L"DListBox", kList, CRect(100, 50, 300, 150)));
        list->AddString(L"Wave", 1, -1);
        list->AddString(L"Breath", 2, -1);
        list->SetCurSel(1);
        auto* slider =
            static_cast<MSlider*>(d.CreateControl(L"MSlider", kSlider, CRect(10, 160, 200, 180)));
        slider->SetAccessName(L"Speed");
    });
    MDialog& d = *dialog;
    EXPECT_EQ(d.AccessRole(), Role::Frame);
    EXPECT_EQ(d.AccessName(), L"test");
    // The empty label kBare is absent from the children; the tab strip and list have empty names
    // of their own.
    EXPECT_EQ(Describe(d.AccessChildren()),
              (std::vector<std::pair<Role, std::wstring>>{{Role::PushButton, L"Apply"},
                                                          {Role::Label, L"Brightness"},
                                                          {Role::PageTabList, L""},
                                                          {Role::List, L""},
                                                          {Role::Slider, L"Speed"}}));
    const std::vector<Accessible*> tabItems = tabs->AccessChildren();
    EXPECT_EQ(Describe(tabItems), (std::vector<std::pair<Role, std::wstring>>{
                                      {Role::PageTab, L"Keys"}, {Role::PageTab, L"Light"}}));
    EXPECT_FALSE(tabItems[0]->Has(access::kSelected));
    EXPECT_TRUE(tabItems[1]->Has(access::kSelected));
    EXPECT_EQ(tabItems[1]->AccessParent(), tabs);
    const std::vector<Accessible*> rows = list->AccessChildren();
    EXPECT_EQ(Describe(rows), (std::vector<std::pair<Role, std::wstring>>{
                                  {Role::ListItem, L"Wave"}, {Role::ListItem, L"Breath"}}));
    EXPECT_TRUE(rows[1]->Has(access::kSelected) && rows[1]->Has(access::kShowing));
    // Rows are 32 pixels high: the list's top at 50 puts the second row at 82 to 114.
    EXPECT_EQ(rows[1]->AccessBounds(), CRect(100, 82, 300, 114)) << "the second 32-pixel row";
    EXPECT_TRUE(d.GetControl(kButton)->Has(access::kFocusable));
    EXPECT_TRUE(d.GetControl(kButton)->Has(access::kEnabled));
    EXPECT_FALSE(d.GetControl(kButton)->Has(access::kFocused));
}

TEST_F(AccessibleTest, ActionsDoWhatTheMouseDoes) {
    MTabCtrl* tabs = nullptr;
    DListBox* list = nullptr;
    CCheckButton* check = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        d.CreateControl(L"MButton", kButton, CRect(10, 10, 90, 40), L"Apply");
        tabs = static_cast<MTabCtrl*>(d.CreateControl(L"MTabCtrl", kTabs, CRect(100, 10, 390, 40)));
        tabs->InsertItem(100, L"Keys", L"", nullptr, 3, 80);
        tabs->InsertItem(101, L"Light", L"", nullptr, 3, 80);
        tabs->SetSelectItem(0);
        list =
            static_cast<DListBox*>(d.CreateControl(L"DListBox", kList, CRect(100, 50, 300, 150)));
        list->AddString(L"Wave", 1, -1);
        list->AddString(L"Breath", 2, -1);
        check = static_cast<CCheckButton*>(
            d.CreateControl(L"CCheckButton", kCheck, CRect(10, 160, 200, 180), L"Multicolour"));
    });
    // Notes from opening are dropped so Codes shows only what the actions send.
    dialog->notes.clear();
    MControl* button = dialog->GetControl(kButton);
    ASSERT_EQ(button->AccessActions().size(), 1u);
    EXPECT_EQ(button->AccessActions()[0].name, "click");
    EXPECT_TRUE(button->DoAccessAction(0));
    // The single click action sends the same pressed-then-clicked pair as a mouse click.
    EXPECT_EQ(dialog->Codes(kButton), (std::vector<UINT>{VN_PRESSED, VN_CLICKED}));

    // The action belongs to the tab item, but the selection event is raised on the tab strip.
    EXPECT_TRUE(tabs->AccessChildren()[1]->DoAccessAction(0));
    EXPECT_EQ(tabs->GetSelectItem(), 1);
    EXPECT_TRUE(sink.Heard("selection", tabs));

    Accessible* breath = list->AccessChildren()[1];
    // A row's second action opens the menu: it selects the row and sends pressed, clicked, then a
    // right click.
    EXPECT_EQ(breath->AccessActions()[1].name, "menu");
    EXPECT_TRUE(breath->DoAccessAction(1));
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(dialog->Codes(kList), (std::vector<UINT>{VN_PRESSED, VN_CLICKED, VN_RCLICK}));

    EXPECT_TRUE(check->DoAccessAction(0));
    EXPECT_EQ(check->GetCheck(), 1);
    EXPECT_TRUE(check->Has(access::kChecked));
    // A check button reports only clicked, not pressed.
    EXPECT_EQ(dialog->Codes(kCheck), (std::vector<UINT>{VN_CLICKED}));

    button->SetEnabled(0);
    // With the button disabled the action reports failure instead of sending notes.
    EXPECT_FALSE(button->DoAccessAction(0)) << "a disabled button does nothing";
}

TEST_F(AccessibleTest, SlidersHaveAValueAndEditBoxesATextThatCanBeSetAsTheUserWould) {
    MSlider* slider = nullptr;
    MEdit* edit = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        slider =
            static_cast<MSlider*>(d.CreateControl(L"MSlider", kSlider, CRect(10, 10, 210, 30)));
        // The range maximum is set directly on the member before the value is read.
        slider->m_max = 4;
        edit = static_cast<MEdit*>(d.CreateControl(L"MEdit", kEdit, CRect(10, 50, 210, 80), L"12"));
        edit->SetTipInfo(L"Red");
    });
    access::ValueRange range;
    ASSERT_TRUE(slider->AccessValue(range));
    EXPECT_EQ(range.maximum, 4);
    // Asking for 9 with a maximum of 4 still succeeds, and the progress becomes 4.
    EXPECT_TRUE(slider->SetAccessValue(9)) << "kept inside the range";
    EXPECT_EQ(slider->GetProgress(), 4);
    EXPECT_TRUE(sink.Heard("value", slider));
    EXPECT_EQ(dialog->Codes(kSlider), (std::vector<UINT>{VN_THUMBMOVE, VN_CLICKED}));

    EXPECT_EQ(edit->AccessRole(), Role::Entry);
    // The edit box's accessible name comes from its tip text.
    EXPECT_EQ(edit->AccessName(), L"Red");
    ASSERT_NE(edit->AccessText(), nullptr);
    EXPECT_EQ(edit->AccessText()->AccessTextContent(), L"12");
    EXPECT_TRUE(edit->AccessText()->SetAccessTextContent(L"255"));
    EXPECT_EQ(edit->GetEditText(), L"255");
    const std::vector<UINT> codes = dialog->Codes(kEdit);
    ASSERT_FALSE(codes.empty());
    // Only the last note is checked, since setting the text may send others before it.
    EXPECT_EQ(codes.back(), UINT(VN_EDITEND)) << "the page takes the text as after Enter";
}

TEST_F(AccessibleTest, SwatchesSayTheirColourAndAreChosenFromTheKeyboardAsByAClick) {
    CColorButton* red = nullptr;
    CColorButton* blue = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        // A group is the swatches of one name under one panel.
        auto* panel = static_cast<MPanel*>(d.CreateControl(L"MPanel", kBare, CRect(0, 0, 200, 50)));
        for (auto [id, colour] : {std::pair{kRed, 0x0000FFu}, std::pair{kBlue, 0xFF0000u}}) {
            // Red sits at x 10 and blue at x 50.
            const int x = 10 + 40 * int(id - kRed);
            auto* swatch = static_cast<CColorButton*>(
                panel->CreateControl(L"CColorButton", id, CRect(x, 10, x + 30, 40)));
            swatch->SetColor(colour);
            swatch->SetGroupName(L"colours");
            (id == kRed ? red : blue) = swatch;
        }
    });
    // The stored 0x0000FF reads back as #FF0000, so the number is the stored value with its bytes
    // reversed.
    EXPECT_EQ(red->AccessName(), L"#FF0000") << "a number until the program gives its words";
    // The words function receives the stored value: blue was stored as 0xFF0000.
    access::SetColourWords([](DWORD colour) { return colour == 0xFF0000 ? L"modrá" : L""; });
    EXPECT_EQ(blue->AccessName(), L"modrá");
    access::SetColourWords(nullptr);
    // Setting another colour changes the name, which the sink hears as a name event.
    blue->SetColor(0x00FF00);
    EXPECT_TRUE(sink.Heard("name", blue)) << "a new colour is a new name";

    dialog->notes.clear();
    // From the start the first Tab focuses red and the second blue.
    Key(VK_TAB);
    Key(VK_TAB);
    EXPECT_TRUE(blue->Has(access::kFocused)) << "Tab reaches both swatches";
    Key(VK_SPACE);
    EXPECT_EQ(dialog->Codes(kBlue), (std::vector<UINT>{VN_PRESSED, VN_CLICKED}));
    EXPECT_TRUE(blue->Has(access::kChecked) && blue->Has(access::kCheckable));
    EXPECT_TRUE(sink.Heard("state " + std::to_string(access::kChecked) + " on", blue));
    // Choosing red by its action unchecks blue, and the sink hears blue's checked state go off.
    EXPECT_TRUE(red->DoAccessAction(0));
    EXPECT_TRUE(red->Has(access::kChecked));
    EXPECT_FALSE(blue->Has(access::kChecked)) << "one swatch of a group is checked";
    EXPECT_TRUE(sink.Heard("state " + std::to_string(access::kChecked) + " off", blue));
}

TEST_F(AccessibleTest, FocusEventsNameTheFocusedPartAndFollowTheArrows) {
    DListBox* list = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        d.CreateControl(L"MButton", kButton, CRect(10, 10, 90, 40), L"Apply");
        list =
            static_cast<DListBox*>(d.CreateControl(L"DListBox", kList, CRect(100, 50, 300, 150)));
        list->AddString(L"Wave", 1, -1);
        list->AddString(L"Breath", 2, -1);
        list->SetCurSel(0);
    });
    // Events from opening are dropped so only the keyboard's focus moves count.
    sink.events.clear();
    // The first Tab focuses the button; the second enters the list, where focus lands on the
    // current row rather than the list.
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_DOWN);
    std::vector<Accessible*> focus;
    for (const Event& e : sink.events)
        if (e.kind == "focus") focus.push_back(e.object);
    const std::vector<Accessible*> rows = list->AccessChildren();
    // The list itself never appears: focus events name the row, and Down moves them from the first
    // row to the second.
    EXPECT_EQ(focus, (std::vector<Accessible*>{dialog->GetControl(kButton), rows[0], rows[1]}));
    EXPECT_TRUE(rows[1]->Has(access::kFocused));
    EXPECT_FALSE(rows[0]->Has(access::kFocused));
}

}  // namespace
}  // namespace VornUI::testing
