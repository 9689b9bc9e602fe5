// DialogInputTest.cpp — what a dialog does with input besides its controls: Escape and Enter
// reach its cancel and default buttons when no control takes them, and clicks on a window that
// keeps them while disabled act once it is enabled again.
#include "HeadlessDialog.h"

#include <algorithm>

#include "vornui/Notifications.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MEdit.h"

namespace VornUI::testing {
namespace {

using DialogInputTest = HeadlessDialogTest;
constexpr UINT kOk = 10;
constexpr UINT kCancel = 11;
constexpr UINT kEdit = 12;

class Form : public DialogInputTest {
protected:
    // An OK and a Cancel button and a text box; `keys` switches the dialog keys on.
    RecordingDialog& OpenForm(bool keys) {
        return Open([&, keys](RecordingDialog& d, CRect) {
            d.CreateControl(L"MButton", kOk, CRect(20, 200, 120, 230), L"OK");
            d.CreateControl(L"MButton", kCancel, CRect(140, 200, 240, 230), L"Cancel");
            edit = static_cast<MEdit*>(d.CreateControl(L"MEdit", kEdit, CRect(20, 20, 220, 50)));
            if (keys) d.EnableDialogKeys(kOk, kCancel);
        });
    }
    size_t Clicks(RecordingDialog& dlg, UINT id) {
        const auto codes = dlg.Codes(id);
        return size_t(std::count(codes.begin(), codes.end(), UINT(VN_CLICKED)));
    }
    MEdit* edit = nullptr;
};

TEST_F(Form, EscapeAndEnterClickTheCancelAndDefaultButtons) {
    RecordingDialog& dlg = OpenForm(true);
    Key(VK_RETURN);
    EXPECT_EQ(Clicks(dlg, kOk), 1u);
    Key(VK_ESCAPE);
    EXPECT_EQ(Clicks(dlg, kCancel), 1u);

    // A text being edited takes Enter (it ends the editing); the dialog's button stays unclicked.
    Click(60, 35);
    ASSERT_TRUE(edit->IsEditing());
    Key(VK_RETURN);
    EXPECT_FALSE(edit->IsEditing());
    EXPECT_EQ(Clicks(dlg, kOk), 1u);

    // A hidden default button cannot be clicked, by the mouse or by Enter.
    dlg.GetControl(kOk)->SetVisible(0);
    Key(VK_RETURN);
    EXPECT_EQ(Clicks(dlg, kOk), 1u);
}

TEST_F(Form, WithoutDialogKeysEscapeAndEnterDoNothing) {
    // The main window is such a window: Escape must never close it.
    RecordingDialog& dlg = OpenForm(false);
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    EXPECT_EQ(Clicks(dlg, kOk) + Clicks(dlg, kCancel), 0u);
    EXPECT_NE(dlg.GetSafeHwnd(), nullptr);
}

TEST_F(Form, EscapeWithoutACancelButtonEndsTheModalLoop) {
    RecordingDialog owner;
    owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 300, 200));
    RecordingDialog modal;
    modal.build = [](RecordingDialog& d, CRect) { d.EnableDialogKeys(0, 0); };
    modal.Create(owner.GetSafeHwnd(), L"modal", WS_POPUP, 0, CRect(0, 0, 100, 100));
    native::PostTask([&] {
        native::InjectKey(modal.GetSafeHwnd(), VK_ESCAPE, true, 0);
        native::InjectKey(modal.GetSafeHwnd(), VK_ESCAPE, false, 0);
    });
    EXPECT_EQ(modal.ShowModal(SW_SHOW), UINT(IDCANCEL));
}

TEST_F(Form, ClicksOnADisabledWindowAreKeptOnlyWhenAsked) {
    RecordingDialog& dlg = OpenForm(false);
    // Dropped, as on any disabled window.
    dlg.EnableWindow(0);
    Click(70, 215);
    dlg.EnableWindow(1);
    Pump();
    EXPECT_EQ(Clicks(dlg, kOk), 0u);

    // Kept while a task holds the window, and delivered where they were made once it is free.
    dlg.KeepClicksWhileDisabled(1);
    dlg.EnableWindow(0);
    Click(70, 215);
    Click(190, 215);
    Move(5, 5);
    EXPECT_EQ(Clicks(dlg, kOk) + Clicks(dlg, kCancel), 0u);
    dlg.EnableWindow(1);
    Pump();
    EXPECT_EQ(Clicks(dlg, kOk), 1u);
    EXPECT_EQ(Clicks(dlg, kCancel), 1u);
    dlg.KeepClicksWhileDisabled(0);
}

}  // namespace
}  // namespace VornUI::testing
