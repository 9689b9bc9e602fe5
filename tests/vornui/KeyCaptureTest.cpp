// KeyCaptureTest.cpp — the one-key capture box inside a page panel: it takes the keys pressed
// while it has the focus (with the scan code that tells right Shift from left), keeps them from
// the page's other controls, and stops when the focus leaves or it is disabled.
#include "HeadlessDialog.h"

#include "vornui/Notifications.h"
#include "vornui/controls/CKeyCapture.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MPanel.h"

namespace VornUI::testing {
namespace {

using KeyCaptureTest = HeadlessDialogTest;
// Control IDs for the page. Captured() picks out the box's key notifications by kBox; the edit's
// notifications are counted by kEdit.
constexpr UINT kPanel = 50;
constexpr UINT kBox = 51;
constexpr UINT kEdit = 52;

// Keeps raw pointers to the two controls that BuildPage makes, so a test can query them after Open
// returns. No pointer to the panel is kept.
struct Page {
    CKeyCapture* box = nullptr;
    MEdit* edit = nullptr;
};

Page BuildPage(RecordingDialog& d) {
    Page page;
    // The panel is created under the class name MTabLayout but is used through the MPanel
    // interface. Both controls are made through it, so they belong to the panel and not to the
    // dialog directly.
    auto* panel =
        static_cast<MPanel*>(d.CreateControl(L"MTabLayout", kPanel, CRect(0, 0, 400, 300)));
    page.box = static_cast<CKeyCapture*>(
        panel->CreateControl(L"CKeyCapture", kBox, CRect(20, 20, 220, 50), L""));
    page.edit =
        static_cast<MEdit*>(panel->CreateControl(L"MEdit", kEdit, CRect(20, 80, 220, 110), L""));
    return page;
}

// Collects only VN_CHECKKEY notes from the box, in the order they were recorded, so index 0 is the
// first key the box took.
std::vector<Notification> Captured(const RecordingDialog& dlg) {
    std::vector<Notification> keys;
    for (const Notification& n : dlg.notes)
        if (n.id == kBox && n.code == VN_CHECKKEY) keys.push_back(n);
    return keys;
}

TEST_F(KeyCaptureTest, TakesThePressedKeysWithTheirScanCodesWhileFocused) {
    Page page;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { page = BuildPage(d); });
    // The box does not have the focus yet, so this press must not produce any VN_CHECKKEY.
    Key('A');
    EXPECT_TRUE(Captured(dlg).empty()) << "nothing is taken before the box has the focus";

    // (60, 35) lies inside the box's rectangle of 20..220 by 20..50, so this click gives it the
    // focus.
    Click(60, 35);
    ASSERT_TRUE(page.box->IsCapturing());
    EXPECT_EQ(dlg.Codes(kBox).front(), UINT(VN_EDITBEGIN));
    // Right Shift and left Shift both arrive with wParam VK_SHIFT. Only the scan code in bits 16
    // to 23 of lParam tells them apart: 0x36 for right and 0x2A for left.
    Key(VK_RSHIFT);
    Key(VK_LSHIFT);
    Key('Q');
    const std::vector<Notification> keys = Captured(dlg);
    ASSERT_EQ(keys.size(), 3u) << "one notification per press, none for releases";
    EXPECT_EQ(keys[0].wParam, UINT(VK_SHIFT));
    EXPECT_EQ((keys[0].lParam >> 16) & 0xFF, 0x36) << "right Shift carries its own scan code";
    EXPECT_EQ((keys[1].lParam >> 16) & 0xFF, 0x2A);
    EXPECT_EQ(keys[2].wParam, UINT('Q'));

    // (60, 95) falls inside the edit's rectangle of 80..110, so the focus moves to the edit and
    // the box must end its capture.
    Click(60, 95);  // the edit box takes the focus
    EXPECT_FALSE(page.box->IsCapturing());
    EXPECT_EQ(dlg.Codes(kBox).back(), UINT(VN_EDITEND));
    Key('B');
    EXPECT_EQ(Captured(dlg).size(), 3u);
}

TEST_F(KeyCaptureTest, KeysMeantForTheBoxReachNoOtherControlAndADisabledBoxTakesNone) {
    Page page;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { page = BuildPage(d); });
    Click(60, 95);
    ASSERT_TRUE(page.edit->IsEditing());
    Click(60, 35);
    EXPECT_FALSE(page.edit->IsEditing());
    // Counts the edit's notes before the key, so any part of Enter that reached the edit would
    // make the count grow.
    const size_t editNotes = dlg.Codes(kEdit).size();
    Key(VK_RETURN);
    EXPECT_EQ(dlg.Codes(kEdit).size(), editNotes) << "the Enter pressed went to the box only";
    ASSERT_FALSE(Captured(dlg).empty());
    EXPECT_EQ(Captured(dlg).front().wParam, UINT(VK_RETURN));

    // Gives the box the focus again before disabling it. This way a missing capture comes from the
    // disabled state and not from a lost focus.
    Click(60, 35);
    page.box->SetEnabled(0);
    const size_t before = Captured(dlg).size();
    Key('C');
    EXPECT_EQ(Captured(dlg).size(), before);
}

}  // namespace
}  // namespace VornUI::testing
