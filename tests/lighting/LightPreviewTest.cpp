// The preview of light modes: it shows the colour the keyboard is sent, at the stored brightness,
// moving the chosen way, one cycle lasting as the stored speed says.
#include <gtest/gtest.h>

#include <algorithm>

#include "lighting/LightModes.h"
#include "lighting/LightPreview.h"

namespace light {
namespace {

// Brightness and speed steps in these tests run from 1 to this value, so full brightness scales a
// channel by 5/5 and brightness 2 by 2/5.
constexpr int kMax = 5;

/// 21 keys in one row, left to right, and a second row of 21 under them.
std::vector<PreviewKey> TwoRows() {
    // Two rows of 21 keys on a 50-unit pitch, each 40 units wide, so every key has a 10-unit gap
    // to its neighbours; codes are 1..21 on the upper row and 101..121 on the lower.
    std::vector<LayoutKey> keys;
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 21; ++i) {
            LayoutKey key;
            key.code = row * 100 + i + 1;
            key.rect = {i * 50, row * 50, i * 50 + 40, row * 50 + 40};
            keys.push_back(key);
        }
    }
    return PlacePreviewKeys(keys);
}

LightData Mode(int mode, int features) {
    LightData row;
    row.mode = mode;
    row.config_func = features;
    row.brightness = kMax;
    row.speed = 3;
    row.colorful = 0;
    row.colorindex = 0;
    row.color_value = 0x0000FF;
    return row;
}

// Colours are stored frame after frame, so frame f key k sits at f * keys + k; with 42 keys, frame
// 2 key 5 is index 89.
Colour At(const Preview& preview, int frame, size_t key, size_t keys) {
    return preview.colours[size_t(frame) * keys + key];
}

/// The key of the first row whose colour is nearest to `colour` in frame `frame`.
int Nearest(const Preview& preview, int frame, Colour colour) {
    // The distance is the sum of the three channel differences, and ties keep the leftmost key
    // because only a strictly smaller distance replaces the best.
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 21; ++i) {
        // 42 is the key count of TwoRows, so the stride matches the preview built from it; only
        // the upper row, indices 0..20, is searched.
        const Rgb a = SplitColour(At(preview, frame, size_t(i), 42)), b = SplitColour(colour);
        const int d =
            std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

TEST(LightPreview, AStillModeShowsThePaletteColourAtTheStoredBrightness) {
    const auto keys = TwoRows();
    LightData row = Mode(1, LF_BRIGHTNESS | LF_RGB | LF_COLOR | LF_PALETTE);
    row.colorindex = 2;  // blue is what the keyboard is sent
    row.color_value = 0x0000FF;
    Preview preview = BuildPreview(row, kMax, kMax, keys);
    ASSERT_EQ(preview.frames, 1);
    // The expected 0xFF0000 for blue shows that a preview Colour keeps blue in the top byte and
    // red in the low byte.
    for (Colour c : preview.colours) EXPECT_EQ(c, 0xFF0000u);

    row.brightness = 2;
    preview = BuildPreview(row, kMax, kMax, keys);
    // 255 * 2 / 5 = 102, which is 0x66 in the blue byte.
    for (Colour c : preview.colours) EXPECT_EQ(c, 0x660000u) << "2 of 5 is 40 %";

    // Multicolour: the rainbow from left (red) to right.
    row.brightness = kMax;
    row.colorindex = kMulticolourIndex;
    preview = BuildPreview(row, kMax, kMax, keys);
    const Rgb left = SplitColour(At(preview, 0, 0, keys.size()));
    EXPECT_EQ(left.red, 255);
    EXPECT_EQ(left.blue, 0) << "red, turning towards yellow";
    // Keys 7 and 14 lie a third and two thirds across the row, so a rainbow spread over the row
    // gives them different hues.
    EXPECT_NE(At(preview, 0, 7, keys.size()), At(preview, 0, 14, keys.size()));
}

TEST(LightPreview, EverySpeedStepHasItsOwnCycleLength) {
    // Speed 1 gives the longest cycle and the top speed the shortest; speed 99 is clamped to the
    // top step rather than giving a shorter cycle.
    EXPECT_DOUBLE_EQ(CycleSeconds(1, kMax), 4.0);
    EXPECT_DOUBLE_EQ(CycleSeconds(kMax, kMax), 1.0);
    EXPECT_DOUBLE_EQ(CycleSeconds(99, kMax), 1.0);
    const auto keys = TwoRows();
    LightData row = Mode(2, LF_BRIGHTNESS | LF_SPEED | LF_COLOR | LF_PALETTE);
    int previous = 1 << 30;
    for (int speed = 1; speed <= kMax; ++speed) {
        row.speed = speed;
        const Preview preview = BuildPreview(row, kMax, kMax, keys);
        EXPECT_LT(preview.frames, previous) << "speed " << speed;
        // The frame count is the cycle length in whole frames, so it may miss the cycle by less
        // than one frame.
        EXPECT_NEAR(preview.frames * kFrameSeconds, CycleSeconds(speed, kMax), kFrameSeconds);
        previous = preview.frames;
    }
}

TEST(LightPreview, BreathingRisesAndFallsTogetherOncePerCycle) {
    const auto keys = TwoRows();
    LightData row = Mode(2, LF_BRIGHTNESS | LF_SPEED | LF_COLOR | LF_PALETTE);
    row.colorindex = 1;  // green
    const Preview preview = BuildPreview(row, kMax, kMax, keys);
    const int half = preview.frames / 2;
    for (size_t k = 0; k < keys.size(); ++k) {
        EXPECT_EQ(At(preview, 0, k, keys.size()), 0u) << "the breath begins dark";
        // Every key matches key 0 at mid-cycle, which is how the test shows all keys breathe
        // together.
        EXPECT_EQ(At(preview, half, k, keys.size()), At(preview, half, 0, keys.size()));
    }
    EXPECT_GE(At(preview, half, 0, keys.size()), 0x00F000u) << "and is green at its height";
    // Masking away the red and blue bytes leaves nothing, so the peak colour is pure green.
    EXPECT_EQ(At(preview, half, 0, keys.size()) & 0xFF00FF, 0u);

    // Multicolour breathes six colours, one per breath.
    row.colorindex = kMulticolourIndex;
    const Preview six = BuildPreview(row, kMax, kMax, keys);
    EXPECT_EQ(six.frames, preview.frames * 6);
    const int breath = six.frames / 6;
    EXPECT_EQ(At(six, breath / 2, 0, keys.size()) & 0xFFFF00, 0u) << "first red";
    // Each breath has its own colour: the middle of breath 1 has only the low (red) byte, the
    // middle of breath 3 only the middle (green) byte.
    EXPECT_EQ(At(six, breath * 2 + breath / 2, 0, keys.size()) & 0xFF00FF, 0u) << "third green";
}

TEST(LightPreview, WaveAndFlowMoveTheWayTheDirectionButtonsShow) {
    const auto keys = TwoRows();
    LightData wave = Mode(4, LF_BRIGHTNESS | LF_SPEED | LF_DIRECTION_LR | LF_GRADIENT);
    wave.colorindex = 0;
    const Gradient& gradient = kGradients[0];
    // The gradient's far end sits in the middle at first and then moves the chosen way.
    for (const auto& [direction, way] : {std::pair{kRight, 1}, std::pair{kLeft, -1}}) {
        wave.direction = direction;
        const Preview preview = BuildPreview(wave, kMax, kMax, keys);
        // Key 10 is the middle of the 21-key row.
        EXPECT_EQ(Nearest(preview, 0, gradient.to), 10);
        // A tenth of the cycle moves the gradient's far end two keys, from 10 to 12 for right and
        // to 8 for left.
        const int later = preview.frames / 10;
        EXPECT_EQ(Nearest(preview, later, gradient.to), 10 + 2 * way) << "direction " << direction;
    }
    // A stored direction a left/right mode cannot show runs like the button it shows: left.
    wave.direction = kDown;
    // The preview is built twice only to read its frame count for the tenth of the cycle; both
    // builds come from the same row.
    EXPECT_EQ(Nearest(BuildPreview(wave, kMax, kMax, keys),
                      BuildPreview(wave, kMax, kMax, keys).frames / 10, gradient.to),
              8);

    // Flow runs down or up the keyboard: both start alike and then part.
    LightData flow = Mode(10, LF_BRIGHTNESS | LF_SPEED | LF_DIRECTION_UD | LF_GRADIENT);
    flow.direction = kDown;
    const Preview down = BuildPreview(flow, kMax, kMax, keys);
    flow.direction = kUp;
    const Preview up = BuildPreview(flow, kMax, kMax, keys);
    EXPECT_EQ(At(up, 0, 0, keys.size()), At(down, 0, 0, keys.size()));
    // By frame 3 the two directions differ at the top-left key.
    EXPECT_NE(At(up, 3, 0, keys.size()), At(down, 3, 0, keys.size()));
    // Keys 0 and 5 are in the same row, so a downward or upward flow gives them one colour.
    EXPECT_EQ(At(up, 0, 0, keys.size()), At(up, 0, 5, keys.size())) << "a row flows as one";
}

TEST(LightPreview, TideFillsFromTheChosenEdgeAndUnknownModesFollowTheirBits) {
    const auto keys = TwoRows();
    LightData tide = Mode(14, LF_BRIGHTNESS | LF_SPEED | LF_DIRECTION_UD);
    tide.direction = kUp;
    const Preview up = BuildPreview(tide, kMax, kMax, keys);
    // A third of the cycle is where the rising tide has lit the lower row (keys 21..41) but not
    // yet the upper one; downward the rows swap.
    const int quarter = up.frames / 3;  // the tide covers the lower row, not yet the upper
    EXPECT_EQ(At(up, quarter, 0, keys.size()), 0u);
    EXPECT_NE(At(up, quarter, 21, keys.size()), 0u);
    tide.direction = kDown;
    const Preview down = BuildPreview(tide, kMax, kMax, keys);
    EXPECT_NE(At(down, quarter, 0, keys.size()), 0u);
    EXPECT_EQ(At(down, quarter, 21, keys.size()), 0u);

    LightData unknown = Mode(40, LF_BRIGHTNESS | LF_SPEED);
    // An unknown mode gets no shape of its own; the speed bit alone makes it animate.
    EXPECT_GT(BuildPreview(unknown, kMax, kMax, keys).frames, 1) << "breathes";
    unknown.config_func = LF_BRIGHTNESS;
    EXPECT_EQ(BuildPreview(unknown, kMax, kMax, keys).frames, 1) << "stands still";
    // With no keys there is nothing to colour, whatever the frame count.
    EXPECT_TRUE(BuildPreview(unknown, kMax, kMax, {}).colours.empty());
}

TEST(LightPreview, EveryAnimatedModeChangesOverItsCycleAndStaysWithinTheBrightness) {
    const auto keys = TwoRows();
    // Each pair is a mode and its attribute bits as the test passes them to Mode.
    const std::pair<int, int> modes[] = {
        {3, 3}, {5, 99}, {6, 99}, {7, 107}, {8, 103}, {9, 99}, {11, 7}, {12, 99}, {13, 99},
    };
    for (const auto& [mode, attribute] : modes) {
        LightData row = Mode(mode, attribute);
        row.colorindex = 6;  // white where there is a palette
        row.brightness = 3;
        const Preview preview = BuildPreview(row, kMax, kMax, keys);
        ASSERT_GT(preview.frames, 1) << mode;
        bool changes = false;
        // Starting after frame 0, each colour is compared with the same key in frame 0 (index
        // modulo the key count).
        for (size_t i = keys.size(); i < preview.colours.size(); ++i)
            changes |= preview.colours[i] != preview.colours[i % keys.size()];
        EXPECT_TRUE(changes) << "mode " << mode;
        const Colour brightest = *std::max_element(
            preview.colours.begin(), preview.colours.end(), [](Colour a, Colour b) {
                const Rgb x = SplitColour(a), y = SplitColour(b);
                return std::max({x.red, x.green, x.blue}) < std::max({y.red, y.green, y.blue});
            });
        const Rgb top = SplitColour(brightest);
        // Brightness 3 of 5 caps every channel at 255 * 3 / 5 = 153, in every frame and every
        // mode.
        EXPECT_LE(std::max({top.red, top.green, top.blue}), 153) << "3 of 5, mode " << mode;
    }
}

}  // namespace
}  // namespace light
