// The display's screen grab on a private X server: the root window painted with xsetroot comes
// back pixel for pixel in the shared-memory copy, again after the colour changes; without a
// display there is no grabber (and no crash).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/ScreenGrabber.h"

namespace {

std::set<uint32_t> Colours(const Tessarin::ScreenImage& image) {
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height; y += 7)
        for (int x = 0; x < image.width; x += 5) {
            const uint32_t pixel = image.pixels[size_t(y) * size_t(image.stride) + size_t(x)];
            colours.insert(((pixel >> image.redShift) & 0xFF) << 16 |
                           ((pixel >> image.greenShift) & 0xFF) << 8 |
                           ((pixel >> image.blueShift) & 0xFF));
        }
    return colours;
}

TEST(ScreenGrab, TheRootWindowComesBackAsPainted) {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    auto grabber = Tessarin::MakeDisplayScreenGrabber();
    ASSERT_TRUE(grabber);
    // colour name, 0xRRGGBB
    const std::pair<const char*, uint32_t> kColours[] = {
        {"red", 0xFF0000}, {"#00ff00", 0x00FF00}, {"#123456", 0x123456}};
    for (const auto& [name, rgb] : kColours) {
        ASSERT_EQ(system((std::string("xsetroot -solid '") + name + "'").c_str()), 0);
        Tessarin::ScreenImage image;
        ASSERT_TRUE(grabber->Grab(image)) << name;
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, 480);
        EXPECT_GE(image.stride, image.width);
        EXPECT_EQ(Colours(image), std::set<uint32_t>{rgb}) << name;
    }
}

TEST(ScreenGrab, NoDisplayMeansNoGrabber) {
    const std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    setenv("DISPLAY", ":9999", 1);  // nothing listens there
    EXPECT_EQ(Tessarin::MakeDisplayScreenGrabber(), nullptr);
    setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
