// Keyboard view: the key list under duplicate codes, hover, clicks and frame selection through
// real input, a scaled view, painting in mode 103, light frames and their speed, the key tip
// balloon, and live key colours published on another thread and taken by the view.
#include <thread>

#include "tests/vornui/HeadlessDialog.h"
#include "vornui/MRender.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CArea.h"
#include "widgets/CKeyboardTips.h"
#include "widgets/KeyboardCtrl.h"

namespace VornUI::testing {
namespace {

constexpr UINT kId = 67;
constexpr Color kPicture = 0xFF303030;
constexpr Color kCyan = 0xFF00FFFF;
constexpr UINT kNone = UINT(-1);

// The view sits at (10, 10)–(310, 110) with a 200 × 80 picture, so the picture starts 50 pixels
// in. Keys: A (code 4) at window (70, 20)–(100, 50), B (code 5) at (110, 20)–(140, 50), and a
// second key with code 4 at (150, 20)–(180, 50). A key's ring covers the 2 pixels inside its left
// edge, so x = 71, 111 and 151 show each key's colour at full strength.
class KeyboardCtrlTest : public HeadlessDialogTest {
protected:
    /// The views' keyboard picture "kb.png": 200 × 80, all kPicture.
    void WriteKeyboardPicture() {
        WriteSkin("kb.png", 200, 80, [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0x30 / 255.0, 0x30 / 255.0, 0x30 / 255.0);
            cairo_paint(cr);
        });
    }
    KeyboardCtrl* OpenView(int mode = KeyboardCtrl::ModeSelect) {
        WriteKeyboardPicture();
        KeyboardCtrl* view = nullptr;
        Open([&](RecordingDialog& d, CRect) {
            view = static_cast<KeyboardCtrl*>(
                d.CreateControl(L"KeyboardCtrl", kId, CRect(10, 10, 310, 110)));
            view->SetKeyboardImage(L"kb.png");
            view->SetWidthAndHeight(200, 80);
            view->AddKeyItem(L"A", L"Letter A", 4, CRect(10, 10, 40, 40), L"");
            view->AddKeyItem(L"B", L"Letter B", 5, CRect(50, 10, 80, 40), L"");
            view->AddKeyItem(L"A2", L"Second A", 4, CRect(90, 10, 120, 40), L"");
            view->SetKeyboardCtrlMode(mode);
        });
        return view;
    }
    void RightPress(int x, int y) {
        native::InjectMouseButton(Hwnd(), native::MouseButton::Right, true, x, y);
        Pump();
    }
    void RightRelease(int x, int y) {
        native::InjectMouseButton(Hwnd(), native::MouseButton::Right, false, x, y);
        Pump();
    }
    Notification Last() const { return dialog->notes.back(); }
};

TEST_F(KeyboardCtrlTest, OperationsByCodeReachOnlyTheFirstKeyWithThatCode) {
    KeyboardCtrl* view = OpenView();
    view->SetKeyColor(4, 0x0000FF);
    view->SetKeyCheck(4, 1);
    view->SetKeyDesc(4, L"Renamed");
    view->SetTipKey(4, L"Title", L"Text");
    std::vector<KeyInfo*> keys = view->GetKeyItems();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0]->color, 0x0000FFu);
    EXPECT_EQ(keys[2]->color, 0x0000E1FFu);
    EXPECT_EQ(keys[0]->checked, 1);
    EXPECT_EQ(keys[2]->checked, 0);
    EXPECT_EQ(keys[0]->name, L"Renamed");
    EXPECT_EQ(keys[2]->desc, L"Second A");
    EXPECT_EQ(keys[2]->tip_title, L"");
    EXPECT_EQ(view->GetKeyColor(4), 0x0000FFu);
    EXPECT_EQ(view->GetKeyColor(99), 0u);
    EXPECT_EQ(view->GetCheckItemCount(), 1);

    view->SetAllSelectColor(0x00FF00);  // checked key only; nothing selected
    EXPECT_EQ(view->GetKeyColors(),
              (std::vector<std::pair<DWORD, DWORD>>{{4, 0x00FF00}, {5, 0x00E1FF}, {4, 0x00E1FF}}));
    view->SetLightModeColor(1, 0x123456);
    EXPECT_EQ(view->GetKeyColor(5), 0xFFFFFFu);
    view->SetLightModeColor(0, 0x123456);
    EXPECT_EQ(view->GetKeyColor(5), 0x123456u);
    view->ResetAllItemCheck(1);
    EXPECT_EQ(view->GetCheckItemCount(), 3);

    // A new music brightness resets every key to the music colour; the same value leaves them.
    view->SetMusicBrightness(255);
    EXPECT_EQ(view->GetKeyColor(5), 0x123456u);
    view->SetMusicBrightness(128);
    EXPECT_EQ(view->GetKeyColors(),
              (std::vector<std::pair<DWORD, DWORD>>{{4, 0xFFFF00}, {5, 0xFFFF00}, {4, 0xFFFF00}}));
}

TEST_F(KeyboardCtrlTest, SelectedAssignedAndHoveredKeysEachLookTheirOwn) {
    KeyboardCtrl* view = OpenView();
    const Color plain = Pixel(71, 35);
    Click(85, 35);            // A selected
    view->SetKeyCheck(5, 1);  // B has a function of its own
    view->RepaintKeys();
    Move(165, 35);  // the second A hovered
    const Color selected = Pixel(71, 35), assigned = Pixel(111, 35), hovered = Pixel(151, 35);
    EXPECT_TRUE(NearColor(selected, kCyan));
    for (const auto& [a, b] : {std::pair{selected, assigned},
                               {selected, hovered},
                               {assigned, hovered},
                               {hovered, plain},
                               {assigned, plain}})
        EXPECT_FALSE(NearColor(a, b, 30));
    // A selected key with a function shows as selected.
    view->SetKeyCheck(4, 1);
    view->RepaintKeys();
    EXPECT_TRUE(NearColor(Pixel(71, 35), kCyan));
}

TEST_F(KeyboardCtrlTest, ClicksReportTheKeyOrMinusOneBesideEveryKey) {
    KeyboardCtrl* view = OpenView();
    Click(20, 100);  // inside the view, on no key
    EXPECT_EQ(Last(), (Notification{kId, VN_CLICKED, kNone, 0}));
    EXPECT_EQ(view->GetCurrentKeyValue(), 0);

    Click(125, 35);
    EXPECT_EQ(Last(), (Notification{kId, VN_CLICKED, 1, 5}));
    EXPECT_EQ(view->GetCurrentKeyValue(), 5);
    EXPECT_EQ(view->GetSelectIndex(), 1);
    EXPECT_TRUE(NearColor(Pixel(111, 35), kCyan)) << "the selected key is framed in mode 101";

    Move(85, 35);
    RightPress(85, 35);
    RightRelease(85, 35);
    EXPECT_EQ(Last(), (Notification{kId, VN_RCLICK, 0, 4}));
    EXPECT_EQ(view->GetCurrentKeyValue(), 4);
    EXPECT_EQ(view->GetLastReleasePoint(), CPoint(85, 35)) << "a menu opens at the pointer";
    EXPECT_TRUE(NearColor(Pixel(111, 35), kPicture)) << "B is no longer selected";

    size_t before = dialog->notes.size();
    Click(350, 200);  // outside the view
    EXPECT_EQ(dialog->notes.size(), before);
}

TEST_F(KeyboardCtrlTest, AScaledViewDrawsAndHitsItsKeysAtTheScale) {
    KeyboardCtrl* view = OpenView();
    view->SetScale(0.5);
    // The 100 × 40 picture is centred: it starts 100 pixels in, at window x 110. Key A shrinks to
    // (115, 15)–(130, 30).
    EXPECT_TRUE(NearColor(Pixel(112, 45), kPicture));
    EXPECT_FALSE(NearColor(Pixel(105, 45), kPicture)) << "left of the scaled picture";
    EXPECT_FALSE(NearColor(Pixel(215, 45), kPicture)) << "right of the scaled picture";
    Click(122, 25);
    EXPECT_EQ(Last(), (Notification{kId, VN_CLICKED, 0, 4}));
    EXPECT_TRUE(NearColor(Pixel(116, 25), kCyan)) << "the selected key's ring at its scaled place";
    Click(75, 35);  // where key A sits at full size
    EXPECT_EQ(Last(), (Notification{kId, VN_CLICKED, kNone, 0}));

    view->SetScale(0.0);  // ignored
    EXPECT_EQ(view->GetScale(), 0.5);
    view->SetWidthAndHeight(200, 80);
    EXPECT_EQ(view->GetScale(), 1.0) << "a new picture size starts unscaled";
}

TEST_F(KeyboardCtrlTest, FrameSelectionChecksKeysUnderTheFrameButNotUnderAThinOne) {
    KeyboardCtrl* view = OpenView();
    view->EnableFrameSelect(1);
    Move(72, 12);
    Press(72, 12);
    Move(77, 52);  // 5 × 40: crosses A but counts as no frame
    EXPECT_TRUE(view->IsFrameDragging());
    EXPECT_EQ(view->GetCheckItemCount(), 0);
    Move(102, 52);  // 30 × 40 now
    EXPECT_EQ(view->GetKeyItems()[0]->checked, 1);
    EXPECT_EQ(view->GetCheckItemCount(), 1);
    Move(110, 52);  // less than 20 pixels on: the frame stays
    EXPECT_EQ(view->GetCheckItemCount(), 1);
    Release(110, 52);
    EXPECT_FALSE(view->IsFrameDragging());
    EXPECT_EQ(Last(), (Notification{kId, VN_CLICKED, kNone, 0}));

    // A right-button frame ends with VN_KEYRCLICK; its keys stay checked for the menu.
    view->ResetAllItemCheck();
    RightPress(72, 12);
    Move(130, 45);
    RightRelease(130, 45);
    EXPECT_EQ(Last(), (Notification{kId, VN_KEYRCLICK, 0, 0}));
    EXPECT_EQ(view->GetCheckItemCount(), 2);
}

TEST_F(KeyboardCtrlTest, PaintModeTogglesAKeyBetweenOffAndThePaintingColour) {
    KeyboardCtrl* view = OpenView(KeyboardCtrl::ModePaint);
    view->SetCustomColor(0x00FF00);
    EXPECT_TRUE(NearColor(Pixel(111, 35), ArgbFromColorRef(0x00E1FF)));
    const std::pair<DWORD, Color> kSteps[] = {
        {0, 0xFF000000}, {0x00FF00, 0xFF00FF00}, {0, 0xFF000000}};
    for (const auto& [colour, pixel] : kSteps) {
        Click(125, 35);
        EXPECT_EQ(view->GetKeyColor(5), colour);
        EXPECT_TRUE(NearColor(Pixel(111, 35), pixel));
    }
    // Outside mode 103 a click selects without painting.
    view->SetKeyboardCtrlMode(KeyboardCtrl::ModeColours);
    Click(125, 35);
    EXPECT_EQ(view->GetKeyColor(5), 0u);
}

TEST_F(KeyboardCtrlTest, LightSpeedSetsTicksPerFrame) {
    KeyboardCtrl* view = OpenView();
    const std::pair<int, int> kDivisors[] = {{0, 5}, {1, 4}, {2, 3}, {3, 2},
                                             {4, 1}, {7, 1}, {-1, 1}};
    for (const auto& [speed, divisor] : kDivisors) {
        view->SetLightSpeed(speed);
        EXPECT_EQ(view->GetLightDivisor(), divisor) << "speed " << speed;
    }
}

TEST_F(KeyboardCtrlTest, LightFramesAnimateInModeOneOhTwoAndWithoutThemKeysAreOpaque) {
    KeyboardCtrl* view = OpenView(KeyboardCtrl::ModeLight);
    EXPECT_TRUE(NearColor(Pixel(71, 35), kCyan));
    EXPECT_TRUE(NearColor(Pixel(151, 35), kCyan));
    EXPECT_EQ(view->OnControlTimer(), 0);
    EXPECT_EQ(view->GetCurrentLightFrame(), 0);

    const BYTE frames[] = {255, 0, 255, /* frame 1 */ 0, 255, 0};
    view->SetLightModeData(frames, sizeof frames);
    view->SetLightSpeed(3);  // two ticks per frame
    EXPECT_EQ(view->GetLightFrameCount(), 2);
    EXPECT_TRUE(NearColor(Pixel(71, 35), kCyan));
    EXPECT_TRUE(NearColor(Pixel(111, 35), kPicture));
    view->OnControlTimer();
    EXPECT_EQ(view->GetCurrentLightFrame(), 0);
    view->OnControlTimer();
    EXPECT_EQ(view->GetCurrentLightFrame(), 1);
    EXPECT_TRUE(NearColor(Pixel(71, 35), kPicture));
    EXPECT_TRUE(NearColor(Pixel(111, 35), kCyan));
    view->OnControlTimer();
    view->OnControlTimer();
    EXPECT_EQ(view->GetCurrentLightFrame(), 0) << "wraps after the last frame";

    // Frames stay for mode 102 only.
    view->SetKeyboardCtrlMode(KeyboardCtrl::ModeSelect);
    EXPECT_EQ(view->OnControlTimer(), 0);

    // A single frame is a still picture: no animation timer runs for it, and ticks repaint
    // nothing.
    view->SetKeyboardCtrlMode(KeyboardCtrl::ModeLight);
    const BYTE still[] = {255, 0, 255};
    view->SetLightModeData(still, sizeof still);
    Pump();
    EXPECT_FALSE(view->IsRunTimer());
    const int paints = dialog->m_pm.PaintCount();
    EXPECT_EQ(view->OnControlTimer(), 0);
    Pump();
    EXPECT_EQ(dialog->m_pm.PaintCount(), paints);
    EXPECT_TRUE(NearColor(Pixel(71, 35), kCyan));
    view->SetLightModeData(frames, sizeof frames);
    Pump();
    EXPECT_TRUE(view->IsRunTimer()) << "two frames animate";

    // Frames given to a view without keys light nothing (and divide by nothing).
    view->ClearItem();
    view->SetLightModeData(frames, sizeof frames);
    EXPECT_EQ(view->GetLightFrameCount(), 0);
}

TEST_F(KeyboardCtrlTest, ColourFramesLightEachKeyInItsHueWithItsValueAsStrength) {
    KeyboardCtrl* view = OpenView(KeyboardCtrl::ModeLight);
    // Frame 0: A red, B off, the second A dim blue; frame 1: A off, B green, second A off.
    const DWORD frames[] = {0x0000FF, 0, 0x400000, /* frame 1 */ 0, 0x00FF00, 0};
    view->SetLightColourFrames(frames, 6);
    view->SetLightSpeed(4);  // one tick per frame
    EXPECT_EQ(view->GetLightFrameCount(), 2);
    EXPECT_TRUE(NearColor(Pixel(71, 35), 0xFFFF0000));
    EXPECT_TRUE(NearColor(Pixel(111, 35), kPicture)) << "an off key shows the picture";
    // A quarter-strength blue ring: a quarter of the way from the picture (0x30) to full blue.
    EXPECT_TRUE(NearColor(Pixel(151, 35), 0xFF242464, 6));
    view->OnControlTimer();
    EXPECT_EQ(view->GetCurrentLightFrame(), 1);
    EXPECT_TRUE(NearColor(Pixel(71, 35), kPicture));
    EXPECT_TRUE(NearColor(Pixel(111, 35), 0xFF00FF00));

    // Byte frames replace colour frames, and colour frames byte frames.
    const BYTE bytes[] = {255, 0, 0};
    view->SetLightModeData(bytes, sizeof bytes);
    EXPECT_TRUE(NearColor(Pixel(71, 35), kCyan));
    view->SetLightColourFrames(frames, 3);
    EXPECT_EQ(view->GetLightFrameCount(), 1);
    EXPECT_TRUE(NearColor(Pixel(71, 35), 0xFFFF0000));
    view->SetLightColourFrames(nullptr, 0);
    EXPECT_EQ(view->GetLightFrameCount(), 0);
    EXPECT_EQ(view->OnControlTimer(), 0) << "no frames, no animation";
}

TEST_F(KeyboardCtrlTest, AFrameDraggedInPaintModeShowsAndChecksItsKeysWithoutPaintingOne) {
    KeyboardCtrl* view = OpenView(KeyboardCtrl::ModePaint);
    view->EnableFrameSelect(1);
    Move(72, 12);
    Press(72, 12);  // above the keys: no key is pressed
    Move(130, 45);
    EXPECT_TRUE(NearColor(Pixel(75, 12), 0xFF4CFF29, 40)) << "the dashed frame shows";
    Release(130, 45);
    EXPECT_EQ(Last(), (Notification{kId, VN_CLICKED, kNone, 0}));
    EXPECT_EQ(view->GetCheckItemCount(), 2);
    EXPECT_EQ(view->GetKeyColor(4), 0x00E1FFu) << "a frame paints nothing by itself";
    EXPECT_FALSE(NearColor(Pixel(75, 12), 0xFF4CFF29, 40)) << "the frame is gone after release";
}

TEST_F(KeyboardCtrlTest, TipShowsAboveTheHoveredKeyAndRepaintsOnlyWhenItsTextsChange) {
    WriteFrames("img_tip_bk.png", 12, 12, {0xC0404040});
    KeyboardCtrl* view = OpenView();
    Hwnd()->Move(300, 300, 0, 0);  // room above the window for the tip
    view->EnableKBTips(1);
    Move(80, 30);
    EXPECT_EQ(view->GetHoverIndex(), 0);
    Move(85, 35);  // still on A: the tip shows
    CKeyboardTips* tips = view->GetTipsWindow();
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->IsShown());
    EXPECT_EQ(tips->Title(), L"Letter A");
    EXPECT_EQ(tips->FirstLine(), L"Keyboard");
    EXPECT_EQ(tips->SecondLine(), L"Letter A");
    CRect screen = Hwnd()->ScreenRect();
    EXPECT_EQ(tips->Anchor(), CPoint(screen.left + 85, screen.top + 20));
    CRect placed;
    tips->GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(screen.left - 10, screen.top - 80, screen.left + 180, screen.top + 20));
    int paints = tips->PaintCount();

    Move(90, 40);  // same key, same texts
    EXPECT_EQ(tips->PaintCount(), paints);

    view->SetTipKey(4, L"Macro", L"Ctrl+C");
    Move(86, 36);
    EXPECT_EQ(tips->FirstLine(), L"Macro");
    EXPECT_EQ(tips->SecondLine(), L"Ctrl+C");
    EXPECT_EQ(tips->PaintCount(), paints + 1);

    Move(105, 35);  // between the keys
    EXPECT_FALSE(tips->IsShown());
    EXPECT_EQ(view->GetHoverIndex(), -1);

    // Hovering the same key again, several times, opens the tip above it each time, wherever the
    // hidden balloon was left (the screen's corner, where it was made).
    for (int hover = 0; hover < 3; ++hover) {
        tips->MoveWindow(0, 0, CKeyboardTips::kWidth, CKeyboardTips::kHeight);
        Move(80, 30);
        Move(85, 35);
        ASSERT_TRUE(tips->IsShown());
        tips->GetWindowRect(&placed);
        EXPECT_EQ(placed,
                  CRect(screen.left - 10, screen.top - 80, screen.left + 180, screen.top + 20))
            << hover;
        Move(105, 35);
    }

    // At the screen's top left corner the tip would open off the screen: it is kept on it.
    Hwnd()->Move(0, 0, 0, 0);
    Move(80, 30);
    Move(85, 35);
    ASSERT_TRUE(tips->IsShown());
    tips->GetWindowRect(&placed);
    CRect area = native::NativeWindow::WorkAreaAt(CPoint(0, 0));
    EXPECT_EQ(placed, CRect(area.left, area.top, area.left + 190, area.top + 100));
}

TEST_F(KeyboardCtrlTest, KeyRepaintsKeepUpWithChangesOfThePictureAndOfWhatLiesUnderTheView) {
    WriteFrames("kb2.png", 200, 80, {0xFF805000});
    CArea* under = nullptr;
    KeyboardCtrl* view = nullptr;
    WriteKeyboardPicture();
    Open([&](RecordingDialog& d, CRect) {
        under = static_cast<CArea*>(d.CreateControl(L"CArea", 5, CRect(0, 0, 400, 300)));
        under->SetTransparent(0, 0, 0x0000FF);
        view = static_cast<KeyboardCtrl*>(
            d.CreateControl(L"KeyboardCtrl", kId, CRect(10, 10, 310, 110)));
        view->SetKeyboardImage(L"kb.png");
        view->SetWidthAndHeight(200, 80);
        view->AddKeyItem(L"A", L"Letter A", 4, CRect(10, 10, 40, 40), L"");
        view->SetKeyboardCtrlMode(KeyboardCtrl::ModeColours);
    });
    EXPECT_TRUE(NearColor(Pixel(20, 20), 0xFFFF0000))
        << "beside the picture the area shows through";
    // Drawn into the view's layer, the picture is let go: only the shared store and this
    // test hold it.
    cairo_surface_t* shared = MRender::LoadImageFromFile(Manager::SkinPath(L"kb.png"));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(cairo_surface_get_reference_count(shared), 2u);
    cairo_surface_destroy(shared);
    view->SetKeyColor(4, 0x00FF00);
    view->RepaintKeys();
    EXPECT_TRUE(NearColor(Pixel(71, 35), 0xFF00FF00));
    EXPECT_TRUE(NearColor(Pixel(65, 15), kPicture));

    under->SetTransparent(0, 0, 0xFF0000);  // blue under the view now
    EXPECT_TRUE(NearColor(Pixel(20, 20), 0xFF0000FF));
    EXPECT_TRUE(NearColor(Pixel(65, 15), kPicture)) << "the new layer loaded the picture again";
    view->SetKeyboardImage(L"kb2.png");
    EXPECT_TRUE(NearColor(Pixel(65, 15), 0xFF805000));
    view->SetKeyColor(4, 0x0000FF);
    view->RepaintKeys();
    EXPECT_TRUE(NearColor(Pixel(71, 35), 0xFFFF0000));
    EXPECT_TRUE(NearColor(Pixel(65, 15), 0xFF805000)) << "a key change keeps the new picture";
    EXPECT_TRUE(NearColor(Pixel(20, 20), 0xFF0000FF));

    view->SetRect(CRect(30, 10, 330, 110));  // the picture follows the view
    EXPECT_TRUE(NearColor(Pixel(91, 35), 0xFFFF0000));
    EXPECT_TRUE(NearColor(Pixel(20, 20), 0xFF0000FF));
}

TEST(KeyboardTipsTest, AnEmptyTitleStoresTheTextsButLeavesTheBalloonWhereItWas) {
    ASSERT_TRUE(StartDummyVideo());
    CKeyboardTips tips;
    ASSERT_NE(tips.Create(nullptr, L"KeyboardTip Window", WS_POPUP, WS_EX_TOOLWINDOW,
                          CRect(0, 0, 190, 100)),
              nullptr);
    tips.SetAirBladderMsg(L"Title", L"one", L"two", CPoint(500, 400));
    CRect before;
    tips.GetWindowRect(&before);
    EXPECT_EQ(before, CRect(405, 300, 595, 400));
    tips.SetAirBladderMsg(L"", L"x", L"y", CPoint(100, 100));
    CRect after;
    tips.GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(tips.FirstLine(), L"x");
    EXPECT_EQ(tips.Anchor(), CPoint(100, 100));
}

TEST_F(KeyboardCtrlTest, NewKeyColoursRepaintOnlyTheKeysThatChanged) {
    KeyboardCtrl* view = OpenView(KeyboardCtrl::ModeColours);
    view->SetLightModeColor(0, 0x00FF00);
    Pump();
    ASSERT_TRUE(NearColor(Pixel(71, 35), 0xFF00FF00));
    const int paints = dialog->m_pm.PaintCount();

    // The same colours again: nothing to repaint at all.
    view->SetKeyColor(5, 0x00FF00);
    view->RepaintKeyColours();
    EXPECT_FALSE(Hwnd()->HasDirty());

    // One key changes: only its rectangle of the window is repainted, the picture around it and
    // the other keys stay as they were.
    view->SetKeyColor(5, 0xFF0000);
    view->RepaintKeyColours();
    const CRect dirty = Hwnd()->TakeDirty();
    EXPECT_EQ(dirty, CRect(110, 20, 140, 50));
    Hwnd()->Invalidate(dirty);
    EXPECT_TRUE(NearColor(Pixel(111, 35), 0xFF0000FF));
    EXPECT_TRUE(NearColor(Pixel(71, 35), 0xFF00FF00));
    EXPECT_TRUE(NearColor(Pixel(105, 35), kPicture));
    EXPECT_EQ(dialog->m_pm.PaintCount(), paints + 1);

    // A mode that does not show colours has nothing to repaint for them.
    view->SetKeyboardCtrlMode(KeyboardCtrl::ModeSelect);
    Pump();
    view->SetKeyColor(5, 0x0000FF);
    view->RepaintKeyColours();
    EXPECT_FALSE(Hwnd()->HasDirty());

    // A hidden view is not repainted; shown again, it shows the colours of that moment.
    view->SetKeyboardCtrlMode(KeyboardCtrl::ModeColours);
    Pump();
    view->SetVisible(0);
    Pump();
    view->SetKeyColor(4, 0xFFFF00);
    view->RepaintKeyColours();
    EXPECT_FALSE(Hwnd()->HasDirty());
    view->SetVisible(1);
    EXPECT_TRUE(NearColor(Pixel(71, 35), 0xFF00FFFF));
    EXPECT_TRUE(NearColor(Pixel(111, 35), 0xFFFF0000));
}

TEST_F(KeyboardCtrlTest, LiveColoursPublishedOnAnotherThreadWakeTheViewThatShowsThem) {
    KeyboardCtrl* view = OpenView(KeyboardCtrl::ModeColours);
    auto feed = std::make_shared<KeyColourFeed>();
    view->FollowLiveColours(feed);
    EXPECT_FALSE(view->IsRunTimer()) << "the frames wake the view, no timer polls for them";
    view->SetLiveFrameInterval(0);
    std::thread worker([feed] {
        for (DWORD i = 1; i <= 500; ++i) {
            feed->NextFrame() = {{5, i == 500 ? 0xFF0000 : i}, {4, 0x00FF00}, {99, 0x0000FF}};
            feed->Publish();
        }
    });
    // The UI thread runs what the frames posted while the worker runs; the last frame shows
    // even when it came between two of the view's requests.
    for (int i = 0; i < 50; ++i) Pump();
    worker.join();
    Pump();
    Pump();
    EXPECT_TRUE(NearColor(Pixel(111, 35), 0xFF0000FF)) << "the last frame's colour";
    EXPECT_TRUE(NearColor(Pixel(71, 35), 0xFF00FF00));
    EXPECT_EQ(view->GetKeyColor(99), 0u) << "a code the view lacks changes nothing";

    // Nothing new: nothing is posted and nothing painted.
    const int paints = dialog->m_pm.PaintCount();
    Pump();
    EXPECT_EQ(dialog->m_pm.PaintCount(), paints);

    // At most one frame per interval: a newly followed feed's first frame is taken at once, the
    // next one waits for the interval to pass.
    auto next = std::make_shared<KeyColourFeed>();
    // Publishes a frame giving key 5 `colour`, and lets the UI thread run what it posted.
    const auto publish = [&](DWORD colour) {
        next->NextFrame() = {{5, colour}};
        next->Publish();
        Pump();
    };
    view->FollowLiveColours(next);
    view->SetLiveFrameInterval(60000);
    publish(0x0000FF);
    publish(0x00FF00);
    EXPECT_TRUE(NearColor(Pixel(111, 35), 0xFFFF0000)) << "the first of the two, red";

    // A hidden view takes nothing and is not woken; painted again, it takes the newest frame.
    view->SetLiveFrameInterval(0);
    view->SetVisible(0);
    Pump();
    publish(0xFFFFFF);
    publish(0xFF0000);
    EXPECT_EQ(view->GetKeyColor(5), 0x0000FFu) << "hidden: still the colour it showed";
    view->SetVisible(1);
    Pump();
    Pump();
    EXPECT_TRUE(NearColor(Pixel(111, 35), 0xFF0000FF)) << "shown again: the newest, blue";

    // A view that stops following takes nothing more, and a wake of the old feed finds nobody.
    view->FollowLiveColours(nullptr);
    publish(0x00FF00);
    EXPECT_EQ(view->GetKeyColor(5), 0xFF0000u);
    EXPECT_EQ(view->OnControlTimer(), 0);
}

TEST_F(KeyboardCtrlTest, TheKeyboardMovesThroughTheKeysAndClicksThemAsTheMouseDoes) {
    KeyboardCtrl* view = OpenView(KeyboardCtrl::ModePaint);
    view->AddKeyItem(L"Z", L"Under B", 29, CRect(50, 45, 80, 75), L"");
    view->ResetAllItemsColor(0);
    view->SetCustomColor(0x0000FF);
    Key(VK_TAB);
    EXPECT_EQ(view->GetSelectIndex(), 0) << "coming in from the keyboard starts at the first key";
    Key(VK_RIGHT);
    EXPECT_EQ(view->GetSelectIndex(), 1);
    Key(VK_DOWN);
    EXPECT_EQ(view->GetSelectIndex(), 3) << "the key under B";
    Key(VK_DOWN);
    EXPECT_EQ(view->GetSelectIndex(), 3) << "nothing lies further down";
    Key(VK_UP);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(view->GetSelectIndex(), 2) << "the row ends at A2";
    dialog->notes.clear();
    Key(VK_RETURN);
    EXPECT_EQ(Last(), (Notification{kId, VN_CLICKED, 2, 4}));
    EXPECT_EQ(view->GetKeyItems()[2]->color, 0x0000FFu) << "Enter paints in mode 103";
    Key(VK_APPS);
    EXPECT_EQ(Last(), (Notification{kId, VN_RCLICK, 2, 4}));
    const CRect ring = dialog->m_pm.GetFocusRing().Bounds();
    EXPECT_EQ(ring, CRect(146, 16, 184, 54)) << "the ring stands around A2";
}

TEST_F(KeyboardCtrlTest, KeysAreTableCellsNamedByTheKeyAndDescribedByThePage) {
    KeyboardCtrl* view = OpenView();
    view->SetKeyDescriber([](const KeyInfo& key) { return key.name + L" does " + key.desc; });
    EXPECT_EQ(view->AccessRole(), access::Role::Table);
    const std::vector<access::Accessible*> keys = view->AccessChildren();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1]->AccessRole(), access::Role::TableCell);
    EXPECT_EQ(keys[1]->AccessName(), L"B");
    EXPECT_EQ(keys[1]->AccessDescription(), L"B does Letter B");
    EXPECT_EQ(keys[1]->AccessBounds(), CRect(110, 20, 140, 50));
    dialog->notes.clear();
    EXPECT_TRUE(keys[1]->DoAccessAction(0));
    EXPECT_EQ(Last(), (Notification{kId, VN_CLICKED, 1, 5}));
    EXPECT_TRUE(keys[1]->Has(access::kSelected));
    view->ClearItem();
    EXPECT_TRUE(view->AccessChildren().empty());
    EXPECT_FALSE(keys[1]->DoAccessAction(0)) << "a cell of a key that is gone does nothing";
}

}  // namespace
}  // namespace VornUI::testing
