// MSliderTest.cpp — slider position arithmetic from presses and drags, the notifications after
// each move and every release, and SetProgress's clamping.
#include "HeadlessDialog.h"

#include "vornui/Notifications.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MSlider.h"

namespace VornUI::testing {
namespace {

using SliderTest = HeadlessDialogTest;
constexpr UINT kSlider = 90;

// A 136-wide slider with a 36-wide thumb has a free width of 100.
MSlider* MakeSlider(RecordingDialog& d, int maximum, int minimum = 0) {
    auto* slider =
        static_cast<MSlider*>(d.CreateControl(L"MSlider", kSlider, CRect(20, 20, 156, 56), L""));
    slider->m_max = maximum;
    slider->m_min = minimum;
    slider->m_showText = 0;
    return slider;
}

TEST_F(SliderTest, DragPointsGiveThePositionsOfTheFormula) {
    // Every row: maximum, minimum, x inside the control → position.
    const std::tuple<int, int, int, int> cases[] = {
        {4, 0, 50, 2},  {4, 0, 0, 0},      {4, 0, 99, 4},  {4, 0, 136, 4},
        {4, 0, -40, 0}, {255, 0, 50, 128}, {200, 1, 0, 1}, {200, 1, 100, 200},
    };
    for (auto [maximum, minimum, x, expected] : cases) {
        MSlider* slider = nullptr;
        Open([&](RecordingDialog& d, CRect) { slider = MakeSlider(d, maximum, minimum); });
        slider->MoveThumbPos(CPoint(20 + x, 30));
        EXPECT_EQ(slider->m_progress, expected) << maximum << " " << minimum << " x " << x;
    }
}

TEST_F(SliderTest, PressDragAndReleaseNotifyEachMoveAndEveryRelease) {
    MSlider* slider = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { slider = MakeSlider(d, 4); });
    Move(20 + 50, 30);
    Press(20 + 50, 30);  // off the thumb: it jumps to position 2 and is then under the mouse
    EXPECT_EQ(slider->m_progress, 2);
    EXPECT_EQ(slider->GetState(), 2);
    Move(20 + 99, 30);
    EXPECT_EQ(slider->m_progress, 4);
    Move(300, 30);  // outside the control the thumb still follows
    Release(300, 30);
    EXPECT_EQ(slider->m_progress, 4);
    ASSERT_GE(dlg.notes.size(), 3u);
    EXPECT_EQ(dlg.notes[0], (Notification{kSlider, VN_THUMBMOVE, 2, 0}));
    EXPECT_EQ(dlg.notes[1], (Notification{kSlider, VN_THUMBMOVE, 4, 0}));
    EXPECT_EQ(dlg.notes.back().code, UINT(VN_CLICKED));
    dlg.notes.clear();
    CRect thumb = slider->GetThumbRect();
    Click(20 + thumb.CenterPoint().x, 30);
    EXPECT_EQ(dlg.Codes(kSlider), (std::vector<UINT>{VN_CLICKED}))
        << "a release without a move still reports";
}

TEST_F(SliderTest, AThumbDraggedOnAPageFollowsThePointerBeyondThePageUntilTheRelease) {
    MSlider* slider = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) {
        auto* page = static_cast<MPanel*>(d.CreateControl(L"MPanel", 5, CRect(10, 10, 200, 80)));
        slider = static_cast<MSlider*>(
            page->CreateControl(L"MSlider", kSlider, CRect(20, 20, 156, 56), L""));
        slider->m_max = 4;
        slider->m_showText = 0;
    });
    Move(20 + 50, 30);
    Press(20 + 50, 30);
    EXPECT_EQ(slider->m_progress, 2);
    Move(5, 150);  // left of and below the page: the thumb goes to the start
    EXPECT_EQ(slider->m_progress, 0);
    Move(400, 150);
    EXPECT_EQ(slider->m_progress, 4);
    Release(400, 150);
    EXPECT_EQ(dlg.notes.back().code, UINT(VN_CLICKED));
    Move(5, 30);  // let go: moves no longer reach the thumb
    EXPECT_EQ(slider->m_progress, 4);
}

TEST_F(SliderTest, TheFilledTrackEndsUnderTheThumbAndTheTrackRunsThroughItsMiddle) {
    constexpr Color kFilled = 0xFF2080E0, kEmpty = 0xFF303030, kThumb = 0xFFF0F0F0;
    // The track's top half is the filled part, its bottom half the empty one.
    WriteSkin("track.png", 200, 6, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0x20 / 255.0, 0x80 / 255.0, 0xE0 / 255.0);
        cairo_rectangle(cr, 0, 0, 200, 3);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0x30 / 255.0, 0x30 / 255.0, 0x30 / 255.0);
        cairo_rectangle(cr, 0, 3, 200, 3);
        cairo_fill(cr);
    });
    WriteFrames("thumb.png", 20, 20, {kThumb, kThumb, kThumb, kThumb});
    MSlider* slider = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        slider = MakeSlider(d, 10);
        slider->SetImage(L"track.png", 1);
        slider->SetThumbImage(L"thumb.png");
    });
    // Every row: the position; the thumb's window rectangle follows from it.
    for (int position : {0, 4, 10}) {
        slider->SetProgress(position);
        CRect thumb = slider->GetThumbRect();
        thumb.OffsetRect(20, 20);
        const int middle = thumb.CenterPoint().y;
        EXPECT_TRUE(NearColor(Pixel(thumb.CenterPoint().x, middle), kThumb)) << position;
        if (thumb.right + 1 < 156 - 10) {
            EXPECT_TRUE(NearColor(Pixel(thumb.right + 1, middle), kEmpty)) << position;
        }
        if (thumb.left - 2 > 20 + 10) {
            EXPECT_TRUE(NearColor(Pixel(thumb.left - 2, middle), kFilled)) << position;
        }
    }
}

TEST_F(SliderTest, SetProgressClampsAndIgnoresNegatives) {
    MSlider* slider = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) { slider = MakeSlider(d, 4); });
    EXPECT_EQ(slider->SetProgress(7), 4);
    EXPECT_EQ(slider->SetProgress(-1), 4);
    EXPECT_EQ(slider->SetProgress(2), 2);
    EXPECT_EQ(slider->GetThumbRect().left, 50);
    EXPECT_TRUE(dlg.notes.empty()) << "setting the position is silent";
    // A slider no wider than its thumb cannot be dragged, and must not divide by zero.
    slider->SetRect(CRect(20, 20, 56, 56));
    EXPECT_EQ(slider->MoveThumbPos(CPoint(30, 30)), 2);
}

}  // namespace
}  // namespace VornUI::testing
