// LightColours.h — the colour arithmetic of the light page: colours as 0x00BBGGRR (red in the low
// byte) and their red, green and blue parts, the number edits' text rules, the palette, preset and
// gradient colours the page offers, hues, and the palette colour nearest to any colour.
// Plain functions; any thread.
#pragma once

#include <array>
#include <cstdint>

#include "base/WideString.h"

namespace light {

/// A colour as the database, the keyboard view and the swatches keep it: 0x00BBGGRR.
using Colour = uint32_t;

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

/// red + 256·green + 65536·blue, each part limited to 0 … 255 first.
Colour ColourFromRgb(int red, int green, int blue);
inline Colour ColourFromRgb(const Rgb& rgb) {
    return ColourFromRgb(rgb.red, rgb.green, rgb.blue);
}
Rgb SplitColour(Colour colour);
int ClampComponent(int value);

/// What a red, green or blue number edit holds once editing ended.
struct EditedComponent {
    int value = 0;         // the part to use: the typed number limited to 0 … 255
    WideString text;       // what the edit must show
    bool rewrite = false;  // the edit's text differs from `text` and must be replaced
};
/// Reads an edit's text. Digits give their number limited to 0 … 255 ("300" → 255); anything
/// else (empty, letters, a sign) keeps `last`, the value the edit showed before, instead of
/// silently becoming 0.
EditedComponent ReadComponentText(const WideString& text, int last);

/// The eight palette buttons: colour indexes 0 … 6 are colours, 7 is "multicolour" (no colour).
inline constexpr int kPaletteSize = 8;
inline constexpr int kMulticolourIndex = 7;
inline constexpr std::array<Colour, 7> kPaletteColours = {
    0x0000FF,  // red
    0x00FF00,  // green
    0xFF0000,  // blue
    0x00FFFF,  // yellow
    0xFF00FF,  // magenta
    0xFFFF00,  // cyan
    0xFFFFFF,  // white
};
/// The nine preset buttons beside the colour wheel.
inline constexpr std::array<Colour, 9> kPresetColours = {
    0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x000000,
};
/// The two ends of each of the eight gradients; the gradient buttons' pictures
/// ("btn_colorful1.png" …) are drawn from the same pairs.
struct Gradient {
    Colour from = 0;
    Colour to = 0;
};
inline constexpr std::array<Gradient, 8> kGradients = {{
    {0x4020FF, 0xFF6040},
    {0x008AFF, 0x6F2DFF},
    {0xA0E000, 0xFF7000},
    {0x00E0FF, 0x70C000},
    {0xFF40B0, 0xFFD000},
    {0x9040FF, 0x40D0FF},
    {0xFFC020, 0x80FF10},
    {0xFFFFFF, 0xFF5030},
}};

/// The palette index (0 … 6) whose colour the keyboard shows closest to `colour`: the nearest
/// hue among red, yellow, green, cyan, blue and magenta, or white for a colour with little
/// saturation (greys, black and white).
int NearestPaletteIndex(Colour colour);

/// The fully saturated, full-value colour of a hue in degrees (any value; taken modulo 360).
Colour HueColour(double degrees);
/// Each part multiplied by `factor` (0 … 1), rounded.
Colour ScaleColour(Colour colour, double factor);
/// The colour `t` (0 … 1) of the way from `from` to `to`.
Colour MixColours(Colour from, Colour to, double t);

/// The word a colour is said with, for a screen reader: the order of the language texts.
enum class ColourWord { Red, Orange, Yellow, Green, Cyan, Blue, Purple, Pink, White, Grey, Unlit };
/// The nearest word: dark colours are unlit, pale ones white or grey, the rest by hue.
ColourWord NameColour(Colour colour);

}  // namespace light
