// DesktopSessionTest.cpp — the video driver chosen in X11 and Wayland sessions, pop-ups kept
// inside a monitor's work area, and the HiDPI scale.
#include <gtest/gtest.h>

#include "vornui/native/NativeWindow.h"
#include "vornui/native/PixelScale.h"
#include "vornui/native/VideoDriverChoice.h"

namespace VornUI::native {
namespace {

TEST(DesktopSessionTest, WaylandSessionsRunThroughXWaylandUnlessTheUserChoseOtherwise) {
    // Every row: SDL_VIDEODRIVER, WAYLAND_DISPLAY, DISPLAY, the driver forced, a notice printed.
    const struct {
        const char* requested;
        const char* wayland;
        const char* x11;
        const char* driver;
        bool notice;
    } kSessions[] = {
        {nullptr, nullptr, ":0", "", false},               // plain X11: SDL's own choice
        {nullptr, "wayland-0", ":0", "x11", false},        // Wayland with XWayland
        {nullptr, "wayland-0", "", "", false},             // DISPLAY set but empty: no XWayland
        {nullptr, "wayland-0", nullptr, "", false},        // Wayland alone: SDL picks Wayland
        {"wayland", "wayland-0", ":1", "x11", true},       // refused, said so, XWayland instead
        {" Wayland,x11", "wayland-0", ":1", "x11", true},  // a list that starts with Wayland
        {"wayland", "wayland-0", nullptr, "", true},       // honoured, with what it costs
        {"x11", "wayland-0", ":0", "", false},             // the user's choice stands
        {"dummy", nullptr, nullptr, "", false},            // tests and headless runs
        {"x11,wayland", "wayland-0", ":0", "", false},
        {"", "wayland-0", ":0", "x11", false},  // an empty variable is no choice
    };
    for (const auto& s : kSessions) {
        VideoDriverChoice choice = ChooseVideoDriver(s.requested, s.wayland, s.x11);
        std::string row = std::string(s.requested ? s.requested : "(unset)") + " / " +
                          (s.wayland ? s.wayland : "(unset)") + " / " + (s.x11 ? s.x11 : "(unset)");
        EXPECT_EQ(choice.driver, s.driver) << row;
        EXPECT_EQ(!choice.notice.empty(), s.notice) << row;
    }
    // The notice names what the user set and where the program runs instead.
    VideoDriverChoice refused = ChooseVideoDriver("wayland", "wayland-0", ":7");
    EXPECT_NE(refused.notice.find("SDL_VIDEODRIVER=wayland"), std::string::npos);
    EXPECT_NE(refused.notice.find("XWayland (DISPLAY=:7)"), std::string::npos);
}

TEST(DesktopSessionTest, PopupsAreShiftedIntoTheWorkArea) {
    const CRect area(0, 30, 1920, 1080);  // a panel along the top
    // Every row: where the pop-up asks to open, where it opens.
    const struct {
        CRect asked;
        CRect placed;
    } kPopups[] = {
        {{100, 100, 260, 124}, {100, 100, 260, 124}},          // inside: untouched
        {{1850, 500, 2010, 524}, {1760, 500, 1920, 524}},      // past the right edge
        {{1850, 1070, 2010, 1094}, {1760, 1056, 1920, 1080}},  // past the bottom right corner
        {{-40, 10, 120, 34}, {0, 30, 160, 54}},                // left of and under the panel
        {{10, 10, 3000, 40}, {0, 30, 2990, 60}},  // wider than the area: its left edge shows
    };
    for (const auto& p : kPopups) {
        CRect placed = KeepInside(p.asked, area);
        EXPECT_EQ(placed, p.placed) << p.asked.left << "," << p.asked.top;
    }
}

TEST(DesktopSessionTest, TheScaleFollowsGdkScaleElseXftDpiInWholeSteps) {
    // Every row: GDK_SCALE, Xft.dpi, the scale.
    const struct {
        const char* gdkScale;
        int xftDpi;
        int scale;
    } kCases[] = {
        {nullptr, 0, 1},   {nullptr, 96, 1},  {nullptr, 120, 1},
        {nullptr, 144, 1}, {nullptr, 168, 2}, {nullptr, 192, 2},
        {nullptr, 288, 3}, {nullptr, 960, 4}, {"2", 96, 2},  // GDK_SCALE wins over Xft.dpi
        {"1", 192, 1},     {"", 192, 2},                     // empty: unset
        {"1.5", 192, 2},                                     // not a whole number: Xft.dpi decides
        {"0", 0, 1},       {"9", 0, 1},       {"two", 0, 1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ChoosePixelScale(c.gdkScale, c.xftDpi), c.scale)
            << (c.gdkScale ? c.gdkScale : "(unset)") << " / " << c.xftDpi;
}

}  // namespace
}  // namespace VornUI::native
