// Colour controls: swatch groups by name and parent, checks on disabled swatches, the swatch
// looks, and the colour wheel's disc, drag threshold, the colour read from the painted window, and
// the wheel turned from the keyboard as a screen reader hears it.
#include <map>

#include "HeadlessDialog.h"
#include "vornui/Notifications.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/access/AccessWords.h"
#include "vornui/controls/CColorButton.h"
#include "vornui/controls/CirclePalette.h"
#include "vornui/controls/MPanel.h"

namespace VornUI::testing {
namespace {

using ColorControlsTest = HeadlessDialogTest;

TEST_F(ColorControlsTest, PressingASwatchUnchecksItsGroupUnderTheSameParentOnly) {
    std::map<UINT, CColorButton*> swatches;
    Open(
        [&](RecordingDialog& d, CRect) {
            auto* page =
                static_cast<MPanel*>(d.CreateControl(L"MPanel", 70, CRect(0, 0, 400, 100)));
            auto* other =
                static_cast<MPanel*>(d.CreateControl(L"MPanel", 71, CRect(0, 100, 400, 200)));
            auto add = [&](MPanel* parent, UINT id, int x, int y, const wchar_t* group) {
                auto* s = static_cast<CColorButton*>(
                    parent->CreateControl(L"CColorButton", id, CRect(x, y, x + 30, y + 30)));
                s->SetGroupName(group);
                swatches[id] = s;
            };
            for (UINT id = 84; id <= 91; ++id)
                add(page, id, 10 + int(id - 84) * 40, 10, L"IDC_LIGHT_STC_COLORS");
            for (UINT id = 93; id <= 95; ++id)
                add(page, id, 10 + int(id - 93) * 40, 50, L"IDC_LIGHT_STC_GradientCOLORS");
            add(other, 200, 10, 110, L"IDC_LIGHT_STC_COLORS");
        },
        CRect(0, 0, 400, 200));
    EXPECT_EQ(swatches[84]->SetCheck(1), 1);
    swatches[93]->SetCheck(1);
    swatches[200]->SetCheck(1);
    EXPECT_EQ(swatches[84]->GetCheck(), 1) << "checks in other groups and panels leave it";

    Click(65, 25);  // swatch 85
    EXPECT_EQ(dialog->Codes(85), (std::vector<UINT>{VN_PRESSED, VN_CLICKED}));
    for (UINT id = 84; id <= 91; ++id) EXPECT_EQ(swatches[id]->GetCheck(), id == 85 ? 1 : 0) << id;
    EXPECT_EQ(swatches[93]->GetCheck(), 1);
    EXPECT_EQ(swatches[200]->GetCheck(), 1);

    swatches[86]->SetEnabled(0);
    EXPECT_EQ(swatches[86]->SetCheck(1), 0);
    EXPECT_EQ(swatches[86]->GetCheck(), 0);
    EXPECT_EQ(swatches[85]->GetCheck(), 1);
    Click(105, 25);  // a disabled swatch takes no press
    EXPECT_TRUE(dialog->Codes(86).empty());
}

TEST_F(ColorControlsTest, SwatchShowsItsColourOrItsWholePictureOrABorder) {
    WriteFrames("btn_colorful.png", 10, 10, {0xFFFF0000, 0xFF00FF00});
    CColorButton *plain = nullptr, *picture = nullptr, *framed = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        auto* page = static_cast<MPanel*>(d.CreateControl(L"MPanel", 70, CRect(0, 0, 400, 100)));
        plain = static_cast<CColorButton*>(
            page->CreateControl(L"CColorButton", 84, CRect(10, 10, 40, 40)));
        picture = static_cast<CColorButton*>(
            page->CreateControl(L"CColorButton", 91, CRect(50, 10, 90, 40)));
        framed = static_cast<CColorButton*>(
            page->CreateControl(L"CColorButton", 92, CRect(100, 10, 130, 40)));
        picture->SetImage(L"btn_colorful.png", 4);
        framed->SetVisibleBorder(true);
    });
    plain->SetColor(255);
    EXPECT_EQ(plain->GetColor(), 255u);
    EXPECT_TRUE(NearColor(Pixel(25, 25), 0xFFFF0000));
    EXPECT_TRUE(NearColor(Pixel(10, 10), 0xFF090D13)) << "the fill is inset by 2 pixels";
    plain->SetCheck(1);
    EXPECT_TRUE(NearColor(Pixel(11, 25), 0xFFF5F5F5)) << "a checked swatch shows its outline";

    EXPECT_TRUE(NearColor(Pixel(55, 25), 0xFFFF0000));
    EXPECT_TRUE(NearColor(Pixel(85, 25), 0xFF00FF00)) << "the picture is not cut into frames";

    framed->SetColor(0x00FF00);
    EXPECT_TRUE(NearColor(Pixel(100, 25), 0xFFEBEBEB));
    EXPECT_TRUE(NearColor(Pixel(102, 25), 0xFF050505));
    EXPECT_TRUE(NearColor(Pixel(115, 25), 0xFF00FF00));
}

// The wheel image encodes its own coordinates: red = x, green = y, blue = 0x80, so every reported
// colour says where it was read.
class CirclePaletteTest : public HeadlessDialogTest {
protected:
    static constexpr int kLeft = 50, kTop = 40, kSize = 140;
    CirclePalette* OpenWheel() {
        WriteSkin("img_circlepalette.png", kSize, kSize, [](cairo_t* cr) {
            cairo_surface_t* s = cairo_get_target(cr);
            cairo_surface_flush(s);
            unsigned char* data = cairo_image_surface_get_data(s);
            int stride = cairo_image_surface_get_stride(s);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    *reinterpret_cast<std::uint32_t*>(data + y * stride + x * 4) =
                        0xFF000080u | (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8);
            cairo_surface_mark_dirty(s);
        });
        CirclePalette* wheel = nullptr;
        Open([&](RecordingDialog& d, CRect) {
            auto* page =
                static_cast<MPanel*>(d.CreateControl(L"MPanel", 70, CRect(0, 0, 400, 300)));
            wheel = static_cast<CirclePalette*>(page->CreateControl(
                L"CirclePalette", 107, CRect(kLeft, kTop, kLeft + kSize, kTop + kSize)));
            EXPECT_EQ(wheel->SetImage(L"img_circlepalette.png", 1), 1);
        });
        return wheel;
    }
    static LPARAM ColourAt(int x, int y) {
        return LPARAM((x - kLeft) | ((y - kTop) << 8) | (0x80 << 16));
    }
    std::vector<Notification> Changes() const {
        std::vector<Notification> changes;
        for (const Notification& n : dialog->notes)
            if (n.code == VN_COLORCHANGE) changes.push_back(n);
        return changes;
    }
};

TEST_F(CirclePaletteTest, OnlyTheDiscOfSixtyFivePixelsPicksAColour) {
    CirclePalette* wheel = OpenWheel();
    const int cx = kLeft + 70, cy = kTop + 70;
    EXPECT_EQ(wheel->GetDistanse(CPoint(cx + 70, cy)), 70);
    EXPECT_EQ(wheel->GetDistanse(CPoint(cx + 3, cy + 4)), 5);
    EXPECT_EQ(wheel->GetColor(), 255u);

    CRect thumb = wheel->GetThumbRect();
    Click(cx + 69, cy);       // inside the control, outside the disc
    Click(cx + 47, cy + 47);  // 66.5 away
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(wheel->GetThumbRect(), thumb);

    Click(cx + 60, cy);
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0], (Notification{107, VN_COLORCHANGE, 0, ColourAt(cx + 60, cy)}));
    EXPECT_EQ(wheel->GetThumbRect(), CRect(cx + 55, cy - 5, cx + 65, cy + 5));
    EXPECT_EQ(wheel->GetColor(), DWORD(ColourAt(cx + 60, cy)));
}

TEST_F(CirclePaletteTest, DraggingTheThumbReactsOnlyToMovesOfMoreThanFivePixels) {
    CirclePalette* wheel = OpenWheel();
    CRect thumb = wheel->GetThumbRect();
    EXPECT_EQ(thumb, CRect(kLeft + 100, kTop + 30, kLeft + 110, kTop + 40));
    CPoint centre((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    Move(centre.x, centre.y);
    Press(centre.x, centre.y);  // on the thumb where it already is: a drag starts, nothing is sent
    EXPECT_EQ(wheel->GetState(), CirclePalette::Dragging);
    Move(centre.x + 3, centre.y - 3);
    Move(centre.x - 5, centre.y + 5);
    EXPECT_TRUE(Changes().empty());
    Move(centre.x - 6, centre.y);
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].lParam, ColourAt(centre.x - 6, centre.y));
    Move(centre.x - 10, centre.y + 2);  // 4 from the last accepted point
    EXPECT_EQ(Changes().size(), 1u);
    Move(centre.x - 12, centre.y + 2);
    EXPECT_EQ(Changes().size(), 2u);
    Release(centre.x - 12, centre.y + 2);
    EXPECT_EQ(wheel->GetState(), CirclePalette::OverThumb);

    // Moving the control moves the thumb with the colour it stands for.
    wheel->SetRect(CRect(kLeft + 10, kTop, kLeft + 10 + kSize, kTop + kSize));
    EXPECT_EQ(wheel->GetThumbRect(), CRect(centre.x - 7, centre.y - 3, centre.x + 3, centre.y + 7));
}

TEST_F(CirclePaletteTest, AColourChosenElsewhereMovesTheThumbToWhereTheWheelShowsIt) {
    CirclePalette* wheel = OpenWheel();
    const int cx = kLeft + 70, cy = kTop + 70;
    // The thumb starts where no colour was chosen; even the starting colour (red, 255) moves it.
    // Each point is where the image holds the colour shown.
    const CPoint points[] = {{cx + 40, cy - 30}, {cx - 50, cy + 20}, {cx, cy}, {cx + 1, cy + 60}};
    for (const CPoint& at : points) {
        wheel->ShowColour(DWORD(ColourAt(at.x, at.y)));
        EXPECT_EQ(wheel->GetThumbRect(), CRect(at.x - 5, at.y - 5, at.x + 5, at.y + 5))
            << at.x - cx << "," << at.y - cy;
        EXPECT_EQ(wheel->GetColor(), DWORD(ColourAt(at.x, at.y)));
    }
    EXPECT_TRUE(Changes().empty()) << "showing a colour reports none";

    // A colour only outside the disc goes to the nearest one inside it, never outside.
    wheel->ShowColour(DWORD(ColourAt(kLeft + 2, kTop + 2)));
    const CRect thumb = wheel->GetThumbRect();
    EXPECT_LE(wheel->GetDistanse(thumb.CenterPoint()), CirclePalette::kRadius);
    EXPECT_LT(thumb.CenterPoint().x, cx);
    EXPECT_LT(thumb.CenterPoint().y, cy);

    // The colour the user picked on the wheel keeps the thumb where the user put it.
    Click(cx + 31, cy + 7);
    ASSERT_EQ(Changes().size(), 1u);
    wheel->ShowColour(DWORD(Changes()[0].lParam));
    EXPECT_EQ(wheel->GetThumbRect(), CRect(cx + 26, cy + 2, cx + 36, cy + 12));
}

// Counts the value changes a listening screen reader would hear.
class ValueCount : public access::EventSink {
public:
    int values = 0;
    void FocusMoved(access::Accessible*) override {}
    void StateChanged(access::Accessible&, access::State, bool) override {}
    void NameChanged(access::Accessible&) override {}
    void DescriptionChanged(access::Accessible&) override {}
    void ValueChanged(access::Accessible&) override { ++values; }
    void SelectionChanged(access::Accessible&) override {}
    void ChildShown(access::Accessible&, bool) override {}
    void WindowActivated(access::Accessible&, bool) override {}
    void Gone(access::Accessible&) override {}
};

TEST_F(CirclePaletteTest, ArrowsTurnTheThumbAroundTheCentreAndMoveItInAndOut) {
    CirclePalette* wheel = OpenWheel();
    ValueCount heard;
    access::SetEventSink(&heard);
    const int cx = kLeft + 70, cy = kTop + 70;
    Key(VK_TAB);
    ASSERT_TRUE(wheel->IsFocused()) << "the wheel is a tab stop";
    EXPECT_EQ(wheel->AccessRole(), access::Role::ColourChooser);

    // Each step: the keys pressed, where the colour is read then (from the centre, screen rows
    // growing downwards) and the angle the wheel tells.
    struct Step {
        std::vector<UINT> keys;
        int dx, dy;
        double degrees;
    };
    auto times = [](UINT key, int n) { return std::vector<UINT>(size_t(n), key); };
    const Step steps[] = {
        {{VK_HOME}, 0, 0, 45},              // the thumb starts up and right of the centre
        {{VK_END}, 45, -45, 45},            // the centre kept the angle it came from
        {times(VK_PRIOR, 4), 16, 61, 285},  // anticlockwise, 60 degrees each
        {times(VK_NEXT, 3), -16, -61, 105},
        {times(VK_LEFT, 11), 63, 5, 355},  // clockwise past 0
        {times(VK_RIGHT, 1), 63, -5, 5},   // and back
        {times(VK_DOWN, 10), 0, 0, 5},
        {times(VK_UP, 4), 25, -2, 5},
    };
    int expectedValues = 0;
    for (const Step& step : steps) {
        for (UINT key : step.keys) Key(key);
        expectedValues += int(step.keys.size());
        const std::vector<Notification> changes = Changes();
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back().lParam, ColourAt(cx + step.dx, cy + step.dy)) << step.keys[0];
        access::ValueRange value;
        ASSERT_TRUE(wheel->AccessValue(value));
        EXPECT_NEAR(value.current, step.degrees, 1e-6) << step.keys[0];
    }
    EXPECT_EQ(heard.values, expectedValues) << "every step is heard, even one that leaves the "
                                               "thumb's pixel";

    // Further in than the centre moves nothing and says nothing; a modified arrow is not the
    // wheel's.
    const size_t before = Changes().size();
    Key(VK_HOME);
    Key(VK_DOWN);
    Key(VK_RIGHT, native::kInjectShift);
    EXPECT_EQ(Changes().size(), before + 1);

    // A screen reader sets the angle; from the centre that goes out to the rim.
    EXPECT_TRUE(wheel->SetAccessValue(90));
    Pump();
    EXPECT_EQ(Changes().back().lParam, ColourAt(cx, cy - 63));
    EXPECT_EQ(wheel->AccessValueText(), access::ColourName(wheel->GetColor()));
    EXPECT_EQ(wheel->AccessDescription(), wheel->AccessValueText());
    access::SetEventSink(nullptr);
}

}  // namespace
}  // namespace VornUI::testing
