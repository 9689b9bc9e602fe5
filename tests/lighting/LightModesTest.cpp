// Light modes on the page: what each of the shipped layouts' modes shows, the direction buttons,
// the colour rules that keep every colour control on the colour the keyboard runs, and the colour
// arithmetic of wheel, presets, sliders and number edits.
#include <gtest/gtest.h>

#include <tuple>

#include "base/TextConvert.h"
#include "lighting/LightColours.h"
#include "lighting/LightModes.h"

namespace light {
namespace {

// Every row: a mode of the shipped layouts with its attribute, then what the page shows for it.
struct ModeRow {
    const char* name;
    int attribute;
    ModeControls shown;
};

ModeControls Shown(bool brightness, bool speed, bool leftRight, bool upDown, bool colourButton,
                   bool multicolour, bool picker, bool palette, bool gradient,
                   int viewMode = kViewPreview, LiveKind live = LiveKind::None) {
    ModeControls c;
    c.brightness = brightness;
    c.speed = speed;
    c.leftRight = leftRight;
    c.upDown = upDown;
    c.direction = leftRight || upDown;
    c.colourButton = colourButton;
    c.multicolour = multicolour;
    c.colourPicker = picker;
    c.palette = palette;
    c.gradient = gradient;
    c.colourSet = viewMode == kViewPaint;
    c.music = live == LiveKind::Music;
    c.viewMode = viewMode;
    c.live = live;
    return c;
}

TEST(LightModes, EachShippedModeShowsTheControlsOfItsBits) {
    //                                          bright speed  LR     UD     button multi  picker
    //                                          palette gradient
    const ModeRow modes[] = {
        {"static", 113, Shown(true, false, false, false, true, true, true, true, false)},
        {"breathing", 99, Shown(true, true, false, false, true, true, false, true, false)},
        {"spectrum", 3, Shown(true, true, false, false, false, false, false, false, false)},
        {"wave", 135, Shown(true, true, true, false, false, false, false, false, true)},
        {"ripple", 99, Shown(true, true, false, false, true, true, false, true, false)},
        {"reactive", 99, Shown(true, true, false, false, true, true, false, true, false)},
        {"raindrops", 107, Shown(true, true, false, true, true, true, false, true, false)},
        {"snake", 103, Shown(true, true, true, false, true, true, false, true, false)},
        {"starlight", 99, Shown(true, true, false, false, true, true, false, true, false)},
        {"flow", 139, Shown(true, true, false, true, false, false, false, false, true)},
        {"aurora", 7, Shown(true, true, true, false, false, false, false, false, false)},
        {"fireworks", 99, Shown(true, true, false, false, true, true, false, true, false)},
        {"crosshair", 99, Shown(true, true, false, false, true, true, false, true, false)},
        {"tide", 11, Shown(true, true, false, true, false, false, false, false, false)},
        {"custom", 257,
         Shown(true, false, false, false, true, false, true, false, false, kViewPaint)},
        {"music", 512,
         Shown(false, false, false, false, false, false, false, false, false, kViewLive,
               LiveKind::Music)},
        {"screen", 1024,
         Shown(false, false, false, false, false, false, false, false, false, kViewLive,
               LiveKind::Screen)},
    };
    for (const ModeRow& mode : modes)
        EXPECT_EQ(ControlsFor(mode.attribute), mode.shown) << mode.name;

    // Both direction pairs at once: left and right win, as the page has one row for them.
    const ModeControls both = ControlsFor(LF_DIRECTION_LR | LF_DIRECTION_UD);
    EXPECT_TRUE(both.leftRight);
    EXPECT_FALSE(both.upDown);
    // Music and screen together: the music runs.
    EXPECT_EQ(ControlsFor(LF_MUSIC | LF_SCREEN).live, LiveKind::Music);
}

TEST(LightModes, TheCheckedDirectionButtonIsTheOneThatIsSent) {
    // Every row: feature bits, stored direction, the button shown checked.
    const std::tuple<int, int, int> rows[] = {
        {LF_DIRECTION_LR, kLeft, kLeft}, {LF_DIRECTION_LR, kRight, kRight},
        {LF_DIRECTION_LR, kUp, kLeft},   {LF_DIRECTION_LR, 7, kLeft},
        {LF_DIRECTION_UD, kUp, kUp},     {LF_DIRECTION_UD, kDown, kDown},
        {LF_DIRECTION_UD, kLeft, kDown}, {LF_DIRECTION_UD, kRight, kDown},
        {LF_BRIGHTNESS, kRight, kRight}, {LF_DIRECTION_LR | LF_DIRECTION_UD, kRight, kRight},
    };
    for (const auto& [features, stored, shown] : rows)
        EXPECT_EQ(ShownDirection(features, stored), shown) << features << " " << stored;
}

LightData Row(int features) {
    LightData row;
    row.config_func = features;
    row.colorful = 1;
    row.colorindex = 7;
    row.color_value = 255;
    return row;
}

TEST(LightModes, PaletteAndMulticolourKeepOneColourChoice) {
    constexpr int kBreathing = LF_BRIGHTNESS | LF_SPEED | LF_COLOR | LF_PALETTE;
    LightData row = Row(kBreathing);
    PickPalette(row, 2);  // blue
    EXPECT_EQ(std::tie(row.colorindex, row.colorful, row.color_value),
              std::make_tuple(2, 0, 0xFF0000));
    PickPalette(row, 7);
    EXPECT_EQ(std::tie(row.colorindex, row.colorful, row.color_value),
              std::make_tuple(7, 1, 0xFF0000))
        << "multicolour keeps the last single colour for when it is unchecked";

    // Unchecked by a click: red, and the palette shows red.
    SetMulticolour(row, false, true);
    EXPECT_EQ(std::tie(row.colorindex, row.colorful, row.color_value),
              std::make_tuple(0, 0, 0x0000FF));
    SetMulticolour(row, true, true);
    EXPECT_EQ(std::tie(row.colorindex, row.colorful), std::make_tuple(7, 1));

    // A picked colour ends multicolour without being replaced by red, and the palette shows
    // the nearest colour the keyboard has.
    PickColour(row, 0x00FFF0);  // nearly yellow
    EXPECT_EQ(std::tie(row.colorindex, row.colorful, row.color_value),
              std::make_tuple(3, 0, 0x00FFF0));

    // Without a palette the index stays; the custom mode only takes the painting colour.
    LightData plain = Row(LF_COLOR);
    PickColour(plain, 0x123456);
    EXPECT_EQ(std::tie(plain.colorindex, plain.colorful, plain.color_value),
              std::make_tuple(7, 0, 0x123456));
    LightData custom = Row(LF_CUSTOM | LF_BRIGHTNESS);
    PickColour(custom, 0xFF00FF);
    EXPECT_EQ(std::tie(custom.colorindex, custom.colorful, custom.color_value),
              std::make_tuple(7, 1, 0xFF00FF));

    LightData wave = Row(LF_GRADIENT);
    PickGradient(wave, 5);
    EXPECT_EQ(wave.colorindex, 5);
    PickGradient(wave, 12);
    EXPECT_EQ(wave.colorindex, 7) << "an index past the buttons is the last button";
}

TEST(LightColours, WheelPresetSliderAndEditValuesBecomeOneColourValue) {
    EXPECT_EQ(ColourFromRgb(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(ColourFromRgb(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(ColourFromRgb(300, -4, 256), 0xFF00FFu) << "parts are limited to 0 … 255";
    EXPECT_EQ(SplitColour(0x563412), (Rgb{0x12, 0x34, 0x56}));
    EXPECT_EQ(SplitColour(0xAB563412), (Rgb{0x12, 0x34, 0x56}));
    for (Colour preset : kPresetColours) EXPECT_EQ(ColourFromRgb(SplitColour(preset)), preset);

    // Every row: what the edit holds, the value it showed before, the value taken, the text shown.
    const std::tuple<const wchar_t*, int, int, const wchar_t*> edits[] = {
        {L"300", 10, 255, L"255"}, {L"255", 10, 255, L"255"},
        {L"0", 10, 0, L"0"},       {L"007", 10, 7, L"7"},
        {L"", 42, 42, L"42"},      {L"abc", 42, 42, L"42"},
        {L"-5", 42, 42, L"42"},    {L"12a", 42, 42, L"42"},
        {L" 12", 42, 42, L"42"},   {L"99999999999", 1, 255, L"255"},
    };
    for (const auto& [text, last, value, shown] : edits) {
        const EditedComponent read = ReadComponentText(text, last);
        EXPECT_EQ(read.value, value) << ToUtf8(text);
        EXPECT_EQ(read.text, WideString(shown)) << ToUtf8(text);
        EXPECT_EQ(read.rewrite, WideString(text) != shown) << ToUtf8(text);
    }
}

TEST(LightColours, NearestPaletteColourByHueAndWhiteForGreys) {
    // Every row: a colour (0x00BBGGRR), the palette index the keyboard shows for it.
    const std::pair<Colour, int> rows[] = {
        {0x0000FF, 0}, {0x00FF00, 1}, {0xFF0000, 2}, {0x00FFFF, 3}, {0xFF00FF, 4},
        {0xFFFF00, 5}, {0xFFFFFF, 6}, {0x000000, 6}, {0x808080, 6}, {0x0080FF, 3},
        {0x0040FF, 0}, {0x000080, 0}, {0x8000FF, 4}, {0xE0E0FF, 6},
    };
    for (const auto& [colour, index] : rows)
        EXPECT_EQ(NearestPaletteIndex(colour), index) << std::hex << colour;
}

TEST(LightColours, HuesScalesAndMixes) {
    EXPECT_EQ(HueColour(0), 0x0000FFu);
    EXPECT_EQ(HueColour(120), 0x00FF00u);
    EXPECT_EQ(HueColour(240), 0xFF0000u);
    EXPECT_EQ(HueColour(-120), 0xFF0000u);
    EXPECT_EQ(HueColour(420), 0x00FFFFu);
    EXPECT_EQ(ScaleColour(0x80FF40, 0.5), 0x408020u);
    EXPECT_EQ(ScaleColour(0x80FF40, 2.0), 0x80FF40u);
    EXPECT_EQ(MixColours(0x000000, 0xFF00FF, 0.5), 0x800080u);
}

TEST(LightColours, ColoursAreSaidWithTheNearestWord) {
    // Every row: a colour (0x00BBGGRR), the word a screen reader says for it.
    using W = ColourWord;
    const std::pair<Colour, ColourWord> rows[] = {
        {0x0000FF, W::Red},   {0x0080FF, W::Orange}, {0x00FFFF, W::Yellow}, {0x00FF00, W::Green},
        {0xFFFF00, W::Cyan},  {0xFF0000, W::Blue},   {0xFF0080, W::Purple}, {0x8000FF, W::Pink},
        {0xFFFFFF, W::White}, {0xE0E0F0, W::White},  {0x808080, W::Grey},   {0x101010, W::Unlit},
        {0x000000, W::Unlit}, {0x000080, W::Red},    {0x3000FF, W::Red},    {0xFF00FF, W::Purple},
    };
    for (const auto& [colour, word] : rows)
        EXPECT_EQ(int(NameColour(colour)), int(word)) << std::hex << colour;
}

}  // namespace
}  // namespace light
