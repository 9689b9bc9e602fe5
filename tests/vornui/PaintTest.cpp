// PaintTest.cpp — what the painted window shows: skin frames, nine-grid corners, translucent
// areas, repaints after hiding, paints that start with a control hiding what lies below, the image
// cache, text in several scripts.
#include "HeadlessDialog.h"

#include "vornui/MRender.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPicture.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MText.h"

namespace VornUI::testing {
namespace {

using PaintTest = HeadlessDialogTest;

constexpr Color kBackground = 0xFF090D13;  // the default back colour 0x130D09 as ARGB

TEST_F(PaintTest, NineGridKeepsCornersAndStretchesTheMiddle) {
    // A 30×30 frame: 10-pixel corners red, edges green, middle blue.
    WriteSkin("grid.png", 30, 30, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        for (int x : {0, 20})
            for (int y : {0, 20}) cairo_rectangle(cr, x, y, 10, 10);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 10, 10, 10, 10);
        cairo_fill(cr);
    });
    Open([](RecordingDialog& d, CRect) {
        auto* button =
            static_cast<MButton*>(d.CreateControl(L"MButton", 1, CRect(20, 20, 220, 120), L""));
        button->SetImage(L"grid.png", 1);
        button->SetFrameSize(10);
    });
    // Corners stay 10×10 red, whatever the stretch.
    for (CPoint p :
         {CPoint(20, 20), CPoint(29, 29), CPoint(210, 20), CPoint(219, 119), CPoint(20, 110)})
        EXPECT_TRUE(NearColor(Pixel(p.x, p.y), 0xFFFF0000)) << p.x << "," << p.y;
    EXPECT_TRUE(NearColor(Pixel(31, 31), 0xFF0000FF, 40)) << "the middle starts after the corner";
    EXPECT_TRUE(NearColor(Pixel(120, 70), 0xFF0000FF));
    EXPECT_TRUE(NearColor(Pixel(120, 25), 0xFF00FF00)) << "top edge";
    EXPECT_TRUE(NearColor(Pixel(25, 70), 0xFF00FF00)) << "left edge";
    EXPECT_TRUE(NearColor(Pixel(19, 19), kBackground)) << "nothing outside the control";
}

TEST_F(PaintTest, TranslucentAreaBlendsEveryRowAtHalfAlpha) {
    Open([](RecordingDialog& d, CRect) {
        auto* area = static_cast<CArea*>(d.CreateArea(L"CArea", 1, CRect(10, 10, 110, 60)));
        area->SetTransparent(50, 50, 0x78500C);
    });
    // 0x78500C is red 0x0C, green 0x50, blue 0x78, laid over the background at alpha 127.
    auto blend = [](int fg, int bg) { return (fg * 127 + bg * 128 + 127) / 255; };
    Color expected = 0xFF000000u | Color(blend(0x0C, 0x09) << 16) | Color(blend(0x50, 0x0D) << 8) |
                     Color(blend(0x78, 0x13));
    for (int y = 10; y < 60; y += 7)
        EXPECT_TRUE(NearColor(Pixel(50, y), expected, 1)) << "row " << y;
    EXPECT_EQ(CArea::LineAlpha(50, 50, 0, 50), 127);
    EXPECT_EQ(CArea::LineAlpha(50, 50, 49, 50), 127);
    // A ramp from opaque to clear runs down the rows.
    EXPECT_EQ(CArea::LineAlpha(0, 100, 0, 51), 255);
    EXPECT_EQ(CArea::LineAlpha(0, 100, 50, 51), 5);
    EXPECT_EQ(CArea::LineAlpha(100, 0, 0, 51), 0);
}

TEST_F(PaintTest, HidingAControlRepaintsWhatItCovered) {
    MControl* area = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        area = d.CreateControl(L"CArea", 1, CRect(10, 10, 60, 60));
        static_cast<CArea*>(area)->SetTransparent(0, 0, 0x0000FF);
    });
    EXPECT_TRUE(NearColor(Pixel(30, 30), 0xFFFF0000));
    area->SetVisible(0);
    EXPECT_TRUE(NearColor(Pixel(30, 30), kBackground));
    area->SetVisible(1);
    EXPECT_TRUE(NearColor(Pixel(30, 30), 0xFFFF0000));
}

TEST_F(PaintTest, OverlappingControlIsRedrawnWhenTheOneBelowChanges) {
    CArea* below = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        below = static_cast<CArea*>(d.CreateControl(L"CArea", 1, CRect(10, 10, 110, 110)));
        below->SetTransparent(0, 0, 0x0000FF);
        static_cast<CArea*>(d.CreateControl(L"CArea", 2, CRect(50, 50, 150, 150)))
            ->SetTransparent(50, 50, 0xFFFFFF);
    });
    Color before = Pixel(70, 70);
    below->SetTransparent(0, 0, 0xFF0000);  // red to blue under the translucent one
    Color after = Pixel(70, 70);
    EXPECT_NE(before, after);
    EXPECT_GT(after & 0xFF, 0xC0u) << "the translucent area shows the new blue through";
}

/// Fills itself with one colour and counts its renders; with `hides`, its image hides what lies
/// below it, as the keyboard view's does.
class FillProbe : public MControl {
public:
    FillProbe(MObject* parent, CRect rect, Color colour, bool keeps, bool hides)
        : MControl(parent, 0, rect, 1, 1), colour_(colour), keeps_(keeps), hides_(hides) {}
    void Render(cairo_t* cr, int) override {
        ++renders;
        MRender::FillSolidRect(cr, CRect(0, 0, m_rect.Width(), m_rect.Height()), colour_);
    }
    bool KeepsImage() const override { return keeps_; }
    bool ImageHidesBelow() const override { return hides_; }
    int renders = 0;

private:
    Color colour_;
    bool keeps_, hides_;
};

TEST_F(PaintTest, APaintInsideAControlHidingWhatLiesBelowStartsWithIt) {
    // Green below (drawn on every paint), a panel holding the blue control that hides what lies
    // below it at (20, 20)-(120, 120), and red over its corner at (100, 100)-(150, 150).
    FillProbe *below = nullptr, *cover = nullptr, *over = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        below = new FillProbe(&d, CRect(0, 0, 200, 200), 0xFF00FF00, false, false);
        auto* panel = static_cast<MPanel*>(d.CreateControl(L"MPanel", 8, CRect(10, 10, 190, 190)));
        cover = new FillProbe(panel, CRect(20, 20, 120, 120), 0xFF0000FF, true, true);
        panel->AddChild(cover);
        over = new FillProbe(&d, CRect(100, 100, 150, 150), 0xFFFF0000, false, false);
        for (MControl* c : {static_cast<MControl*>(below), static_cast<MControl*>(panel),
                            static_cast<MControl*>(over)}) {
            c->SetManager(&d.m_pm);
            auto& tops = d.m_pm.GetControls();
            tops.erase(std::remove(tops.begin(), tops.end(), c), tops.end());
            tops.push_back(c);
        }
        cover->SetManager(&d.m_pm);
    });
    ASSERT_TRUE(NearColor(Pixel(50, 50), 0xFF0000FF));
    const int belowRenders = below->renders, overRenders = over->renders;

    // Inside the blue control only: nothing below it is drawn, what lies over it is.
    Hwnd()->Invalidate(CRect(30, 30, 110, 110));
    EXPECT_TRUE(NearColor(Pixel(50, 50), 0xFF0000FF));
    EXPECT_TRUE(NearColor(Pixel(105, 105), 0xFFFF0000)) << "the control over it is drawn";
    EXPECT_EQ(below->renders, belowRenders);
    EXPECT_EQ(over->renders, overRenders + 1);
    EXPECT_EQ(cover->renders, 1) << "its image was copied, not rendered again";

    // A paint reaching beyond it, or a stale image: everything is drawn as always.
    Hwnd()->Invalidate(CRect(5, 5, 40, 40));
    EXPECT_TRUE(NearColor(Pixel(6, 6), 0xFF00FF00));
    EXPECT_TRUE(NearColor(Pixel(25, 25), 0xFF0000FF));
    EXPECT_EQ(below->renders, belowRenders + 1);
    cover->InvalidateRect(nullptr, 1);
    EXPECT_TRUE(NearColor(Pixel(50, 50), 0xFF0000FF));
    EXPECT_EQ(below->renders, belowRenders + 2);
    EXPECT_EQ(cover->renders, 2);
}

TEST_F(PaintTest, ImageCacheIsKeyedByFileNameAlone) {
    WriteFrames("icon//icon_circle.png", 10, 10, {0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444});
    Open(nullptr);
    ImgResInfo* first = dialog->m_pm.AddImgResInfo(L"icon//icon_circle.png", 4);
    ImgResInfo* second = dialog->m_pm.AddImgResInfo(L"icon//icon_circle.png", 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->frames, 4);
    EXPECT_EQ(second->frameWidth, 10);
    EXPECT_EQ(dialog->m_pm.AddImgResInfo(L"missing.png", 1), nullptr);
    MPicture* picture =
        static_cast<MPicture*>(dialog->CreateControl(L"MPicture", 1, CRect(0, 0, 10, 10)));
    EXPECT_EQ(picture->SetImage(L"missing.png", 1), 0);
}

TEST_F(PaintTest, BackColourWithEqualFrameGivesAPlainWindow) {
    RecordingDialog& dlg = Open(nullptr);
    dlg.m_pm.SetBackColor(0x333333, 0x333333);
    EXPECT_TRUE(NearColor(Pixel(0, 0), 0xFF333333, 0));
    EXPECT_TRUE(NearColor(Pixel(200, 150), 0xFF333333, 0));
    dlg.m_pm.SetBackColor(0x130D09, 0xFDA810);
    EXPECT_TRUE(NearColor(Pixel(0, 0), 0xFF10A8FD, 0)) << "the 1-pixel frame in the accent colour";
    EXPECT_TRUE(NearColor(Pixel(1, 1), kBackground, 0));
}

TEST_F(PaintTest, TextOfEveryShippedLanguageFindsItsGlyphs) {
    // Each text must be laid out without unknown-glyph boxes.
    const wchar_t* texts[] = {L"键盘设置", L"Клавиатура", L"Příliš žluťoučký kůň",
                              L"Zażółć gęślą jaźń", L"Ľadová kôra"};
    for (const wchar_t* text : texts) {
        EXPECT_EQ(MRender::CountMissingGlyphs(text, TextStyle{L"Arial", 14, 0}), 0);
        EXPECT_GT(MRender::GetTextBounds(text, TextStyle{L"Arial", 14, 0}).cx, 14)
            << "text laid out";
    }
    MText* label = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        label =
            static_cast<MText*>(d.CreateControl(L"MText", 1, CRect(10, 10, 300, 40), L"键盘设置"));
    });
    // Some pixel of the label differs from the background: the glyphs were drawn.
    bool inked = false;
    for (int x = 10; x < 80 && !inked; ++x)
        for (int y = 12; y < 38 && !inked; ++y) inked = !NearColor(Pixel(x, y), kBackground, 30);
    EXPECT_TRUE(inked);
}

}  // namespace
}  // namespace VornUI::testing
