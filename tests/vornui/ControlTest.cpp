// ControlTest.cpp — the basic controls driven through synthetic input: notifications, states,
// radio groups, focus, wheel, keyboard.
#include "HeadlessDialog.h"

#include <chrono>
#include <functional>
#include <thread>

#include "vornui/Notifications.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MText.h"

namespace VornUI::testing {
namespace {

using ControlTest = HeadlessDialogTest;

// Every button test gives its button this id, and Codes(kButton) picks that control's
// notifications out of the dialog's record.
constexpr UINT kButton = 10;

// The press is always at (50, 30), inside the button's rect (20, 20, 120, 50). VN_CLICKED is sent
// only when the release lands inside that rect again. A drag that leaves the rect still ends in a
// click if it comes back before the release.
TEST_F(ControlTest, ButtonClicksOnlyWhenReleasedInsideAfterAPress) {
    // Every row: the path of the mouse after the press at (50, 30), the codes the button sends.
    struct Case {
        const char* name;
        std::vector<CPoint> path;
        std::vector<UINT> codes;
    };
    const Case cases[] = {
        {"release inside", {}, {VN_PRESSED, VN_CLICKED}},
        {"dragged out, released outside", {{300, 200}}, {VN_PRESSED}},
        {"dragged out and back", {{300, 200}, {60, 35}}, {VN_PRESSED, VN_CLICKED}},
    };
    // Open builds a fresh dialog for each case, so the codes checked never include those of an
    // earlier case.
    for (const Case& c : cases) {
        RecordingDialog& dlg = Open([](RecordingDialog& d, CRect) {
            d.CreateControl(L"MButton", kButton, CRect(20, 20, 120, 50), L"OK");
        });
        Move(50, 30);
        Press(50, 30);
        CPoint last(50, 30);
        for (CPoint p : c.path) {
            Move(p.x, p.y);
            last = p;
        }
        // The release happens at the path's last point. With an empty path that is the press
        // point, and in the second case it is (300, 200), outside the button.
        Release(last.x, last.y);
        EXPECT_EQ(dlg.Codes(kButton), c.codes) << c.name;
    }
}

TEST_F(ControlTest, ButtonStatesFollowTheMouseAndShowTheirFrame) {
    // The image holds four 30x20 frames of one colour each. The assertions below read them as
    // normal, hover, pressed and disabled, in that order.
    WriteFrames("btn.png", 30, 20, {0xFF102030, 0xFF204060, 0xFF306090, 0xFF404040});
    MButton* button = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        button = static_cast<MButton*>(
            d.CreateControl(L"CImageButton", kButton, CRect(20, 20, 50, 40), L""));
        ASSERT_EQ(button->SetImage(L"btn.png", 4), 1);
    });
    // NearColor allows a tolerance. Pixel (25, 25) lies inside the button's rect (20, 20, 50, 40),
    // so it shows the current frame.
    EXPECT_TRUE(NearColor(Pixel(25, 25), 0xFF102030));
    Move(25, 25);
    EXPECT_EQ(button->GetState(), MButton::Hover);
    EXPECT_TRUE(NearColor(Pixel(25, 25), 0xFF204060));
    Press(25, 25);
    EXPECT_EQ(button->GetState(), MButton::Pressed);
    EXPECT_TRUE(NearColor(Pixel(25, 25), 0xFF306090));
    Release(25, 25);
    // Moving the mouse off the button after the release is what brings the state back to Normal,
    // not the release itself.
    Move(200, 200);
    EXPECT_EQ(button->GetState(), MButton::Normal);
    button->SetEnabled(0);
    EXPECT_EQ(button->GetState(), MButton::Disabled);
    EXPECT_TRUE(NearColor(Pixel(25, 25), 0xFF404040));
    // The earlier press and release left notifications behind. Clearing them means the check below
    // sees only what the click on the disabled button sends.
    dialog->notes.clear();
    Click(25, 25);
    EXPECT_TRUE(dialog->Codes(kButton).empty()) << "a disabled button sends nothing";
}

// Radio exclusion is keyed by group name and parent together. top[] and inner[] share "exit_mode"
// but live under different parents, and other has its own group under the dialog.
TEST_F(ControlTest, RadioGroupsAreKeptPerParent) {
    CRadioButton* top[2] = {};
    CRadioButton* inner[2] = {};
    CRadioButton* other = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) {
        for (int i = 0; i < 2; ++i) {
            top[i] = static_cast<CRadioButton*>(d.CreateControl(
                L"CRadioButton", 20 + i, CRect(10, 10 + 30 * i, 150, 30 + 30 * i), L"top"));
            top[i]->SetGroupName(L"exit_mode");
        }
        other = static_cast<CRadioButton*>(
            d.CreateControl(L"CRadioButton", 25, CRect(10, 70, 150, 90), L"other"));
        other->SetGroupName(L"IDC_LIGHT_STC_DIRECTION1");
        auto* panel = static_cast<MPanel*>(d.CreateControl(L"MPanel", 30, CRect(200, 0, 400, 300)));
        for (int i = 0; i < 2; ++i) {
            inner[i] = static_cast<CRadioButton*>(panel->CreateControl(
                L"CRadioButton", 40 + i, CRect(210, 10 + 30 * i, 390, 30 + 30 * i), L"inner"));
            inner[i]->SetGroupName(L"exit_mode");
        }
    });
    // top[0], inner[0] and other are checked first. Checking top[1] afterwards should then clear
    // top[0] alone.
    top[0]->SetCheck(1);
    inner[0]->SetCheck(1);
    other->SetCheck(1);
    top[1]->SetCheck(1);
    EXPECT_EQ(top[0]->GetCheck(), 0) << "same group, same parent";
    EXPECT_EQ(inner[0]->GetCheck(), 1) << "same group name under another panel";
    EXPECT_EQ(other->GetCheck(), 1) << "another group";
    EXPECT_TRUE(dlg.notes.empty()) << "SetCheck does not notify";

    // The panel spans (200, 0, 400, 300), and (250, 45) falls in inner[1]'s rect (210, 40, 390,
    // 60).
    Click(250, 45);  // inner[1]
    EXPECT_EQ(inner[1]->GetCheck(), 1);
    EXPECT_EQ(inner[0]->GetCheck(), 0);
    EXPECT_EQ(top[1]->GetCheck(), 1);
    // A radio click yields VN_CLICKED alone, with no VN_PRESSED before it as the buttons send.
    EXPECT_EQ(dlg.Codes(41), std::vector<UINT>{VN_CLICKED})
        << "a panel passes notifications up unchanged";
}

TEST_F(ControlTest, DisabledCheckAndRadioIgnoreSetCheck) {
    CCheckButton* check = nullptr;
    CRadioButton* radio = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        // The trailing 1, 0 create both controls disabled. SetCheck(1) therefore returns 0 until
        // SetEnabled(1) is called.
        check = static_cast<CCheckButton*>(
            d.CreateControl(L"CCheckButton", 1, CRect(10, 10, 150, 30), L"c", 1, 0));
        radio = static_cast<CRadioButton*>(
            d.CreateControl(L"CRadioButton", 2, CRect(10, 40, 150, 60), L"r", 1, 0));
    });
    EXPECT_EQ(check->SetCheck(1), 0);
    EXPECT_EQ(radio->SetCheck(1), 0);
    EXPECT_EQ(check->GetCheck(), 0);
    // The checked state adds 4 to the frame index: unchecked disabled is 3 and checked disabled is
    // 7.
    EXPECT_EQ(check->GetStateIndex(), 3) << "the disabled unchecked frame";
    check->SetEnabled(1);
    EXPECT_EQ(check->SetCheck(1), 1);
    check->SetEnabled(0);
    EXPECT_EQ(check->GetStateIndex(), 7) << "the disabled checked frame";
}

// Three toggles arrive by click, Space and Alt+A. The click reports VN_CLICKED with a last field
// of 0. Each key toggle reports VN_CHECKKEY with the new check state in its last field: 0 after
// Space, 1 after Alt+A.
TEST_F(ControlTest, CheckButtonTogglesByClickSpaceAndAccelerator) {
    CCheckButton* check = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) {
        check = static_cast<CCheckButton*>(
            d.CreateControl(L"CCheckButton", 5, CRect(10, 10, 150, 30), L"Autostart"));
        check->SetAccelerator('A', MOD_MASK_ALT);
    });
    Click(20, 20);
    EXPECT_EQ(check->GetCheck(), 1);
    EXPECT_EQ(check->GetStateIndex(), 5) << "checked, mouse over";
    Key(VK_SPACE);  // the click gave it the focus
    EXPECT_EQ(check->GetCheck(), 0);
    Key('A', native::kInjectAlt);
    EXPECT_EQ(check->GetCheck(), 1);
    const std::vector<Notification> expected = {
        {5, VN_CLICKED, 0, 0}, {5, VN_CHECKKEY, 0, 0}, {5, VN_CHECKKEY, 0, 1}};
    EXPECT_EQ(dlg.notes, expected);
}

// Tab visits the check boxes in creation order. It skips the disabled boxes[2] and the MText, then
// wraps from boxes[3] back to boxes[0]. Shift+Tab from boxes[0] wraps backwards to boxes[3].
TEST_F(ControlTest, TabCyclesFocusThroughTabStopsBothWays) {
    std::vector<CCheckButton*> boxes;
    Open([&](RecordingDialog& d, CRect) {
        for (int i = 0; i < 4; ++i)
            boxes.push_back(static_cast<CCheckButton*>(d.CreateControl(
                L"CCheckButton", 1 + i, CRect(10, 10 + 25 * i, 150, 30 + 25 * i), L"x")));
        d.CreateControl(L"MText", 9, CRect(200, 10, 300, 30), L"not a tab stop");
    });
    // This is disabled before the first Tab, so it never takes the focus.
    boxes[2]->SetEnabled(0);
    PaintManager& pm = dialog->m_pm;
    std::vector<MControl*> seen;
    for (int i = 0; i < 4; ++i) {
        Key(VK_TAB);
        seen.push_back(pm.GetFocusControl());
    }
    EXPECT_EQ(seen, (std::vector<MControl*>{boxes[0], boxes[1], boxes[3], boxes[0]}));
    Key(VK_TAB, native::kInjectShift);
    EXPECT_EQ(pm.GetFocusControl(), boxes[3]);
    EXPECT_EQ(boxes[3]->IsFocused(), 1);
    EXPECT_EQ(boxes[0]->IsFocused(), 0);
}

// The panel is 100 high over 300 of content. One notch moves the scroll position by 10: Wheel(-2)
// gives 20, two more notches give 40, and Wheel(1) brings it back to 30.
TEST_F(ControlTest, WheelNotchesScrollThePanelUnderTheMouse) {
    MPanel* panel = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        panel = static_cast<MPanel*>(d.CreateControl(L"MPanel", 30, CRect(0, 0, 200, 100)));
        panel->SetVirtualHeight(300);
        panel->CreateControl(L"MButton", 31, CRect(10, 150, 100, 180), L"deep");
    });
    Move(50, 50);
    Wheel(-2);  // two notches towards the user
    EXPECT_EQ(panel->GetScrollVertical()->GetScrollPos(), 20);
    // +60 is less than one notch; -240 is two.
    native::PostMessage(Hwnd(), WM_MOUSEWHEEL, MakeWParam(0, 60), MakeLParam(50, 50));
    Pump();
    EXPECT_EQ(panel->GetScrollVertical()->GetScrollPos(), 20);
    // The value -240 is passed as unsigned so its 16-bit two's-complement form fills the delta
    // word. It scrolls exactly two notches, 20 to 40, which shows that the earlier +60 was not
    // carried over; otherwise the net -180 would give one notch.
    native::PostMessage(Hwnd(), WM_MOUSEWHEEL, MakeWParam(0, unsigned(-240)), MakeLParam(50, 50));
    Pump();
    EXPECT_EQ(panel->GetScrollVertical()->GetScrollPos(), 40);
    Wheel(1);
    EXPECT_EQ(panel->GetScrollVertical()->GetScrollPos(), 30);
    // Scrolled by (300 - 100) * 30 / 100 = 60: the child at content y 150 shows at 90.
    EXPECT_EQ(panel->GetControl(31)->GetPaintRect().top, 90);
    // The child's rect (10, 150, 100, 180) now paints at (10, 90, 100, 120), so (50, 95) hits it.
    Click(50, 95);
    EXPECT_EQ(dialog->Codes(31), (std::vector<UINT>{VN_PRESSED, VN_CLICKED}));
}

/// Records the modifier masks of the keys it is offered.
class KeyProbe : public MControl {
public:
    // OnControlKeyDown returns 1 for every key but records the mask only for 'K', so other keys
    // reaching the probe add nothing.
    KeyProbe(MObject* parent, UINT id, CRect rect) : MControl(parent, id, rect, 1, 1) {}
    int OnControlKeyDown(UINT key, UINT, UINT modifiers) override {
        if (key == 'K') masks.push_back(modifiers);
        return 1;
    }
    std::vector<UINT> masks;
};

TEST_F(ControlTest, KeyDownsCarryTheModifierMask) {
    KeyProbe* probe = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        probe = AddControl<KeyProbe>(d, 3, CRect(0, 0, 10, 10));
    });
    Key('K');
    Key('K', native::kInjectShift);
    Key('K', native::kInjectCtrl | native::kInjectShift);
    Key('K', native::kInjectCtrl | native::kInjectAlt);
    // The four masks pair, in order, with the four Key calls above.
    EXPECT_EQ(probe->masks, (std::vector<UINT>{0, 0x10, 0x11, 0x13}));
}

/// Takes the focus when pressed and keeps the characters typed meanwhile.
class TextProbe : public MControl {
public:
    TextProbe(MObject* parent, UINT id, CRect rect) : MControl(parent, id, rect, 1, 1) {}
    // Returning 1 claims the press, so the Click below leaves this probe holding the focus.
    int OnControlLButtonDown(UINT, CPoint) override { return 1; }
    // Each call carries one UTF-16 unit. The character beyond U+FFFF therefore arrives as a
    // surrogate pair over two calls, making typed five units long.
    int OnControlChar(UINT ch) override {
        typed.push_back(char16_t(ch));
        return 1;
    }
    std::u16string typed;
};

TEST_F(ControlTest, TypedTextReachesTheFocusedControlAsUtf16Characters) {
    TextProbe* probe = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        probe = AddControl<TextProbe>(d, 3, CRect(10, 10, 100, 40));
    });
    // This text arrives before any control has the focus and is dropped, so typed never contains
    // it.
    native::InjectText(Hwnd(), "lost");  // nothing has the focus yet
    Pump();
    Click(20, 20);
    native::InjectText(
        Hwnd(), "a\xC5\xBE\xE9\x94\xAE\xF0\x9F\x8E\xB9");  // a ž 键 and a character beyond U+FFFF
    Pump();
    EXPECT_EQ(probe->typed, std::u16string(u"a\u017E\u952E\U0001F3B9"));
}

// Ids 7 and 8 are each used twice. Lookup returns the panel over the later MText with id 8, and
// the panel's child over the earlier CArea with id 7. An unknown id gives nullptr.
TEST_F(ControlTest, GetControlFindsControlsBeforeAreasAndParentsBeforeChildren) {
    MControl* area = nullptr;
    MControl* panel = nullptr;
    MControl* text = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        area = d.CreateArea(L"CArea", 7, CRect(0, 0, 50, 50));
        auto* p = static_cast<MPanel*>(d.CreateControl(L"MPanel", 8, CRect(0, 0, 100, 100)));
        p->CreateControl(L"MText", 7, CRect(0, 0, 10, 10), L"child");
        panel = p;
        text = d.CreateControl(L"MText", 8, CRect(0, 0, 10, 10), L"later");
    });
    EXPECT_EQ(dialog->GetControl(8), panel);
    EXPECT_EQ(dialog->GetControl(7), panel->GetControl(7))
        << "a control's child comes before the area list";
    EXPECT_NE(dialog->GetControl(7), area);
    // This control is created but hidden from lookup by the panel that shares its id 8.
    EXPECT_NE(text, nullptr);
    EXPECT_EQ(dialog->GetControl(99), nullptr);
}

// A swapped pair of typed repaint flags must not compile.
template <typename... Flags>
concept RepaintFlags = requires(MControl& c, CRect r, Flags... flags) {
    // The typed overload takes the Look flag before the IfHidden flag. Only that order satisfies
    // the concept, so swapped flags fail to build.
    c.UpdateControl(r, flags...);
};
static_assert(RepaintFlags<Look, IfHidden>);
static_assert(!RepaintFlags<IfHidden, Look>);

// In the int forms the order of force and stale depends on the overload. UpdateControl(0, 1) means
// stale 0, force 1, while UpdateControl(rect, 1, 0) means force 1, stale 0. The rows pin both
// orders down.
TEST_F(ControlTest, RepaintRequestsKeepTheirMeaningInTypedAndIntForms) {
    MControl* area = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        area = d.CreateControl(L"CArea", 1, CRect(10, 10, 60, 60));
    });
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Every row: the request, whether the control is shown, whether its rendering is dropped,
    // whether the window gets something to paint.
    const struct {
        const char* name;
        std::function<void(MControl&)> request;
        bool visible;
        bool restyled;
        bool repainted;
    } kRequests[] = {
        {"look changed", [](MControl& c) { c.UpdateControl(Look::Changed); }, true, true, true},
        {"same look", [](MControl& c) { c.UpdateControl(Look::Same); }, true, false, true},
        {"hidden", [](MControl& c) { c.UpdateControl(Look::Changed); }, false, false, false},
        {"hidden, asked anyway",
         [](MControl& c) { c.UpdateControl(c.GetRect(), Look::Same, IfHidden::Repaint); }, false,
         false, true},
        {"int: stale", [](MControl& c) { c.UpdateControl(1); }, true, true, true},
        {"int: stale, force", [](MControl& c) { c.UpdateControl(0, 1); }, false, false, true},
        {"int: rect, force, stale", [](MControl& c) { c.UpdateControl(c.GetRect(), 1, 0); }, false,
         false, true},
        {"int: rect, no force, stale", [](MControl& c) { c.UpdateControl(c.GetRect(), 0, 1); },
         false, false, false},
    };
#pragma GCC diagnostic pop
    // Each row sets visibility and pumps so that no paint is left pending. SetUpdate(1) is then
    // called so that a request dropping the rendering shows up as GetUpdate() returning 0.
    for (const auto& r : kRequests) {
        area->SetVisible(r.visible ? 1 : 0);
        Pump();
        area->SetUpdate(1);
        // Without a clean window here, a dirty region left from the previous row would pass as
        // this row's repaint.
        ASSERT_FALSE(dialog->GetSafeHwnd()->HasDirty()) << r.name;
        r.request(*area);
        EXPECT_EQ(area->GetUpdate() == 0, r.restyled) << r.name;
        EXPECT_EQ(dialog->GetSafeHwnd()->HasDirty(), r.repainted) << r.name;
    }
}

// The tip text is set as soon as the mouse hovers, while showing it waits for the hover delay.
TEST_F(ControlTest, TooltipShowsAfterTheHoverDelayAndGoesWhenTheMouseLeaves) {
    Open([](RecordingDialog& d, CRect) {
        d.CreateControl(L"MButton", 1, CRect(10, 10, 110, 40), L"b")->SetTooltip(L"Minimise");
        d.CreateControl(L"MButton", 2, CRect(150, 10, 250, 40), L"no tip");
    });
    PaintManager& pm = dialog->m_pm;
    Move(50, 20);
    EXPECT_EQ(pm.GetTooltipText(), L"Minimise");
    EXPECT_FALSE(pm.IsTooltipShown()) << "not before the hover delay";
    // Pumping every 20 ms until a 3 second deadline lets a slow timer still pass, and a tip that
    // never shows ends the loop with a failure instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!pm.IsTooltipShown() && std::chrono::steady_clock::now() < deadline) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(pm.IsTooltipShown());
    // Button 2 has no tooltip, so moving onto it hides the tip and clears its text.
    Move(200, 20);
    EXPECT_FALSE(pm.IsTooltipShown());
    EXPECT_TRUE(pm.GetTooltipText().empty());
}

}  // namespace
}  // namespace VornUI::testing
