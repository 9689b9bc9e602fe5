// The music picture: golden pixels of the effects, what every effect does with brightness and
// phase, and the composition of foreground, background, bars and level meter.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "lighting/MusicPicture.h"

namespace {

using MusicPicture::Picture;

uint32_t Pixel(const Picture& picture, int x, int y) {
    return picture[size_t(y * MusicPicture::kWidth + x)];
}

std::unique_ptr<Picture> Painted(int effect, int brightness, float phase) {
    auto picture = std::make_unique<Picture>();
    MusicPicture::PaintEffect(effect, brightness, phase, *picture);
    return picture;
}

TEST(MusicPicture, GoldenPixels) {
    // Every row: effect, brightness %, phase, x, y, expected colour (0x00BBGGRR). The values
    // were worked out from the effect formulas separately.
    struct Golden {
        int effect, brightness;
        float phase;
        int x, y;
        uint32_t colour;
    };
    const Golden kGolden[] = {
        {2, 100, 0, 17, 40, 0x0000FE},  // red, each channel × 255/256
        {3, 100, 0, 0, 0, 0x003FFE},    // orange
        {8, 40, 0, 255, 63, 0x650019},  // violet at 40 %
        {0, 100, 0, 99, 9, 0x000000},   // black
        {9, 100, 0, 5, 63, 0x00FE00},   // colour list: the bottom row is the first colour
        {9, 100, 0, 5, 1, 0x0000FE},    // … the rows near the top the last
        {9, 100, 0, 0, 0, 0x0000FE},    // top row: the edges take the last colour
        {9, 100, 0, 127, 0, 0x00FE00},  // … the middle the first
        {9, 100, 0, 255, 0, 0x0000FE},
        {13, 50, 0, 40, 32, 0x007E00},  // six colours, green in the middle rows, at 50 %
        {15, 100, 0, 0, 0, 0xEC0F7E},   // rainbow across the columns
        {15, 100, 45, 100, 20, 0x334AFC},
        {15, 100, 300, 200, 63, 0xF92758},
        {16, 100, 0, 0, 5, 0xFF0044},  // a hue per column
        {16, 100, 90, 100, 60, 0xFF0019},
        {17, 100, 0, 138, 32, 0xFFFF00},  // hues around the middle: right of it cyan
        {17, 100, 0, 0, 32, 0x0000FF},    // left of it red
        {17, 100, 0, 128, 0, 0x00FF80},   // above it
        {17, 100, 45, 200, 10, 0xFF8800},
        {18, 100, 0, 128, 0, 0x00FF80},  // around the middle of the bottom edge
        {18, 100, 10, 255, 63, 0xFFD900},
        {19, 100, 120, 77, 7, 0x00FF00},  // one hue: the phase
        {19, 50, 200, 3, 3, 0x7F5400},
        {20, 100, 0, 9, 9, 0xEA0E80},  // one rainbow colour
        {20, 100, 100, 250, 50, 0xADCC00},
    };
    for (const Golden& g : kGolden) {
        const auto picture = Painted(g.effect, g.brightness, g.phase);
        EXPECT_EQ(Pixel(*picture, g.x, g.y), g.colour)
            << "effect " << g.effect << " brightness " << g.brightness << " phase " << g.phase
            << " at (" << g.x << ", " << g.y << ")";
    }
}

TEST(MusicPicture, EveryEffectFollowsBrightnessAndOnlyTheMovingOnesThePhase) {
    for (int effect = 0; effect < MusicPicture::kEffects; ++effect) {
        SCOPED_TRACE("effect " + std::to_string(effect));
        const auto dark = Painted(effect, 0, 30);
        EXPECT_EQ(std::set<uint32_t>(dark->begin(), dark->end()), std::set<uint32_t>{0});

        const auto full = Painted(effect, 100, 30);
        const auto half = Painted(effect, 50, 30);
        const std::set<uint32_t> colours(full->begin(), full->end());
        if (effect == 0) {
            EXPECT_EQ(colours, std::set<uint32_t>{0});
            continue;
        }
        EXPECT_NE(colours, std::set<uint32_t>{0});
        // Half the brightness never makes a channel brighter, and dims at least one pixel.
        bool dimmer = false;
        for (size_t i = 0; i < full->size(); ++i) {
            for (int shift : {0, 8, 16}) {
                const uint32_t a = ((*full)[i] >> shift) & 0xFF, b = ((*half)[i] >> shift) & 0xFF;
                ASSERT_LE(b, a) << "pixel " << i;
                dimmer = dimmer || b < a;
            }
        }
        EXPECT_TRUE(dimmer);

        const auto later = Painted(effect, 100, 120);
        EXPECT_EQ(*later != *full, MusicPicture::MovesWithPhase(effect));
    }
    const auto unknown = Painted(21, 100, 0);
    EXPECT_EQ(std::set<uint32_t>(unknown->begin(), unknown->end()), std::set<uint32_t>{0});
}

TEST(MusicPicture, HueConversionHasSixSectors) {
    // hue, value, colour
    const std::tuple<int, int, uint32_t> kHues[] = {
        {0, 255, 0x0000FF},   {60, 255, 0x00FFFF},  {120, 255, 0x00FF00}, {180, 255, 0xFFFF00},
        {240, 255, 0xFF0000}, {300, 255, 0xFF00FF}, {30, 255, 0x007FFF},  {360, 255, 0x0000FF},
        {-60, 255, 0xFF00FF}, {720, 100, 0x000064}, {90, 0, 0x000000},
    };
    for (const auto& [hue, value, colour] : kHues)
        EXPECT_EQ(MusicPicture::HueColour(hue, value), colour) << "hue " << hue;
}

TEST(MusicPicture, ComposeShowsTheForegroundWhereTheBarsReachAndTheLevelOnTop) {
    auto foreground = std::make_unique<Picture>();
    auto background = std::make_unique<Picture>();
    auto out = std::make_unique<Picture>();
    foreground->fill(0x0000FF);
    background->fill(0x00FF00);

    float bars[MusicPicture::kWidth] = {};
    MusicPicture::Compose(*foreground, *background, bars, *out);
    EXPECT_EQ(*out, *background) << "bars at 0 show the background everywhere, meter included";

    bars[10] = 0.5f;  // rows y with (64 − y)/64 < 0.5: y from 33
    bars[20] = 1.0f;  // every row below the meter
    bars[5] = 0.55f;  // the meter: level 0.5 lights x from 64 to 191
    MusicPicture::Compose(*foreground, *background, bars, *out);
    for (int y = 1; y < MusicPicture::kHeight; ++y) {
        EXPECT_EQ(Pixel(*out, 10, y), y >= 33 ? 0x0000FFu : 0x00FF00u) << "y " << y;
        EXPECT_EQ(Pixel(*out, 20, y), 0x0000FFu) << "y " << y;
        EXPECT_EQ(Pixel(*out, 30, y), 0x00FF00u) << "y " << y;
    }
    for (int x = 0; x < MusicPicture::kWidth; ++x)
        EXPECT_EQ(Pixel(*out, x, 0), x >= 64 && x < 192 ? 0x0000FFu : 0x00FF00u) << "x " << x;
}

TEST(MusicPicture, AFrameReadPixelByPixelIsTheComposedPicture) {
    // The keys read single pixels of a frame; they must see what the whole picture shows.
    float bars[MusicPicture::kWidth];
    for (int x = 0; x < MusicPicture::kWidth; ++x) bars[x] = float(x % 70) / 64.0f;
    bars[5] = 0.6f;
    struct Case {
        int foreground, background, brightness;
        float phase;
    };
    for (const Case& c : {Case{17, 7, 40, 35}, Case{15, 18, 100, 300}, Case{12, 19, 70, 120}}) {
        SCOPED_TRACE("foreground " + std::to_string(c.foreground));
        const auto foreground = Painted(c.foreground, 100, c.phase);
        const auto background = Painted(c.background, c.brightness, c.phase);
        auto composed = std::make_unique<Picture>();
        MusicPicture::Compose(*foreground, *background, bars, *composed);
        const MusicPicture::Frame frame{c.foreground, c.background, c.brightness, c.phase, bars};
        auto painted = std::make_unique<Picture>();
        frame.Paint(*painted);
        EXPECT_EQ(*painted, *composed);
        EXPECT_NE(*composed, *foreground);
        EXPECT_NE(*composed, *background);
    }
}

}  // namespace
