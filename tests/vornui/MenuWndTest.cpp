// MenuWndTest.cpp — context menus as the program makes them: their size, the one message a choice
// posts to the owner, closing on a choice or on losing activation, and freeing hundreds of menus.
#include "HeadlessDialog.h"

#include "vornui/MenuWnd.h"
#include "vornui/Notifications.h"

namespace VornUI::testing {
namespace {

constexpr UINT kMenuMessage = 1825;

/// The owner window: keeps every private message posted to it.
class OwnerDialog : public RecordingDialog {
public:
    std::vector<MSG> received;
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg >= WM_USER && msg != UM_CLOSEWINDOW)
            received.push_back(MSG{GetSafeHwnd(), msg, wParam, lParam});
        return RecordingDialog::OnWindowMessage(msg, wParam, lParam);
    }
};

class MenuTest : public HeadlessDialogTest {
protected:
    OwnerDialog& OpenOwner() {
        auto* owner = new OwnerDialog;
        dialog.reset(owner);
        owner->Create(nullptr, L"owner", WS_POPUP, 0, CRect(0, 0, 600, 400));
        owner->ShowWindow(SW_SHOW);
        Pump();
        return *owner;
    }
    /// The key page's menu: four rows at (100, 50).
    MenuWnd* MakeMenu(const std::vector<WideString>& texts = {L"Copy", L"Paste", L"Restore",
                                                              L"Disable"}) {
        auto* menu = new MenuWnd(nullptr);
        EXPECT_EQ(menu->Create(Hwnd(), CPoint(100, 50), kMenuMessage, L"", 30, 200, 1), 1);
        const UINT ids[] = {201, 206, 209, 202};
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(menu->AddMenu(texts[i], ids[i % 4], L"", 0, -1), -1);
        return menu;
    }
    void ClickRow(MenuWnd* menu, int row) {
        HWND h = menu->GetSafeHwnd();
        int y = 6 + row * 35 + 17;
        native::InjectMouseMove(h, 50, y);
        native::InjectMouseButton(h, native::MouseButton::Left, true, 50, y);
        native::InjectMouseButton(h, native::MouseButton::Left, false, 50, y);
    }
};

TEST_F(MenuTest, FourRowsMake152PixelsAndLongTextsWidenTheMenu) {
    OpenOwner();
    MenuWnd* menu = MakeMenu();
    CRect r;
    menu->GetWindowRect(&r);
    EXPECT_EQ(r, CRect(100, 50, 300, 202));
    WideString longText(60, L'W');
    int textWidth =
        MRender::GetTextBounds(longText, TextStyle{menu->m_fontName, menu->m_fontSize, 0}).cx;
    ASSERT_GT(textWidth, 200 - 9);
    menu->AddMenu(longText, 300, L"", 0, -1);
    menu->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), textWidth + 9);
    EXPECT_EQ(r.Height(), 6 + 5 * 35 + 6);
    menu->DestroyWindow();
    Pump();
    EXPECT_EQ(MenuWnd::LiveCount(), 0);
}

TEST_F(MenuTest, AChoicePostsOneMessageWithTheRowAndCloses) {
    OwnerDialog& owner = OpenOwner();
    MenuWnd* menu = MakeMenu();
    ClickRow(menu, 2);
    ClickRow(menu, 3);  // arrives after the choice, before the close: not posted again
    menu->ShowModal(1);
    Pump();
    ASSERT_EQ(owner.received.size(), 1u);
    EXPECT_EQ(owner.received[0].message, kMenuMessage);
    EXPECT_EQ(owner.received[0].wParam, 0u);
    EXPECT_EQ(owner.received[0].lParam, 209);
    EXPECT_EQ(MenuWnd::LiveCount(), 0) << "the menu freed itself after ShowModal returned";
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(MenuTest, PressAndReleaseOnDifferentRowsOrLosingActivationPostNothing) {
    OwnerDialog& owner = OpenOwner();
    MenuWnd* menu = MakeMenu();
    HWND h = menu->GetSafeHwnd();
    native::InjectMouseMove(h, 50, 6 + 17);
    native::InjectMouseButton(h, native::MouseButton::Left, true, 50, 6 + 17);
    native::InjectMouseMove(h, 50, 6 + 35 + 17);
    native::InjectMouseButton(h, native::MouseButton::Left, false, 50, 6 + 35 + 17);
    native::InjectFocus(h, false);  // the user clicked into another window
    menu->ShowModal(1);
    Pump();
    EXPECT_TRUE(owner.received.empty());
    EXPECT_EQ(MenuWnd::LiveCount(), 0);
}

TEST_F(MenuTest, APressInTheDisabledOwnerClosesTheMenu) {
    OwnerDialog& owner = OpenOwner();
    MenuWnd* menu = MakeMenu();
    native::PostTask([&] {
        // Sent once the menu shows and holds the mouse: a press on the owner's client area.
        native::InjectMouseMove(Hwnd(), 500, 350);
        native::InjectMouseButton(Hwnd(), native::MouseButton::Left, true, 500, 350);
        native::InjectMouseButton(Hwnd(), native::MouseButton::Left, false, 500, 350);
    });
    menu->ShowModal(1);
    Pump();
    EXPECT_TRUE(owner.received.empty());
    EXPECT_EQ(MenuWnd::LiveCount(), 0);
    EXPECT_EQ(native::GetCapture(), nullptr);
}

TEST_F(MenuTest, HundredsOfMenusAreAllFreed) {
    OwnerDialog& owner = OpenOwner();
    for (int i = 0; i < 500; ++i) {
        MenuWnd* menu = MakeMenu();
        if (i % 2)
            ClickRow(menu, i % 4);
        else
            native::InjectFocus(menu->GetSafeHwnd(), false);
        menu->ShowModal(1);
    }
    Pump();
    EXPECT_EQ(MenuWnd::LiveCount(), 0);
    EXPECT_EQ(owner.received.size(), 250u);
    // A menu its owner deletes before the deferred free runs is freed exactly once.
    MenuWnd* menu = MakeMenu();
    menu->DestroyWindow();
    delete menu;
    Pump();
    EXPECT_EQ(MenuWnd::LiveCount(), 0);
}

}  // namespace
}  // namespace VornUI::testing
