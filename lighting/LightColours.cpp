// LightColours.cpp — colour arithmetic of the light page.
#include "lighting/LightColours.h"

#include <algorithm>
#include <cmath>

namespace light {

int ClampComponent(int value) {
    return std::clamp(value, 0, 255);
}

Colour ColourFromRgb(int red, int green, int blue) {
    // Example: (300, −5, 16) clamps to (255, 0, 16) and gives 255 + 0 + 1048576 = 0x1000FF.
    return Colour(ClampComponent(red)) + 256u * Colour(ClampComponent(green)) +
           65536u * Colour(ClampComponent(blue));
}

Rgb SplitColour(Colour colour) {
    return {int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
}

EditedComponent ReadComponentText(const WideString& text, int last) {
    EditedComponent result;
    // Only plain decimal digits count; a sign, space or any other character makes the whole text
    // fall back to `last`.
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) {
        return c >= L'0' && c <= L'9';
    });
    if (digits) {
        // Long runs of digits saturate instead of overflowing.
        int value = 0;
        // The cap of 1000 keeps each step below 10010, and any capped value still clamps to 255.
        for (wchar_t c : text) value = std::min(1000, value * 10 + int(c - L'0'));
        result.value = ClampComponent(value);
    } else {
        result.value = ClampComponent(last);
    }
    result.text = std::to_wstring(result.value);
    // "007" reads as 7 and must show "7", so the edit is rewritten; "12" stays as typed.
    result.rewrite = result.text != text;
    return result;
}

int NearestPaletteIndex(Colour colour) {
    const Rgb rgb = SplitColour(colour);
    const int high = std::max({rgb.red, rgb.green, rgb.blue});
    const int low = std::min({rgb.red, rgb.green, rgb.blue});
    constexpr int kWhite = 6;
    // Greys (black included) have no hue the keyboard could show but white's.
    if (high == 0 || (high - low) * 4 < high) return kWhite;
    const double chroma = high - low;
    double hue;
    if (high == rgb.red)
        hue = 60.0 * std::fmod((rgb.green - rgb.blue) / chroma + 6.0, 6.0);
    else if (high == rgb.green)
        hue = 60.0 * ((rgb.blue - rgb.red) / chroma + 2.0);
    else
        hue = 60.0 * ((rgb.red - rgb.green) / chroma + 4.0);
    // Palette indexes of the six hues 0°, 60°, … 300°: red, yellow, green, cyan, blue, magenta.
    constexpr int kByHue[6] = {0, 3, 1, 5, 2, 4};
    // Rounding picks the nearest hue: (255, 128, 0) has hue ≈ 30.1, which rounds to sector 1, and
    // kByHue gives 3, yellow.
    const int sector = int(std::lround(hue / 60.0)) % 6;
    return kByHue[sector];
}

Colour HueColour(double degrees) {
    double hue = std::fmod(degrees, 360.0);
    if (hue < 0) hue += 360.0;
    // x is the second part's share within the sector: at 90°, x = 1 − |1.5 − 1| = 0.5, and case 1
    // gives red 128, green 255, colour 0x00FF80.
    const double x = 1.0 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1.0);
    double r = 0, g = 0, b = 0;
    switch (int(hue / 60.0)) {
        case 0:
            r = 1, g = x;
            break;
        case 1:
            r = x, g = 1;
            break;
        case 2:
            g = 1, b = x;
            break;
        case 3:
            g = x, b = 1;
            break;
        case 4:
            r = x, b = 1;
            break;
        default:
            r = 1, b = x;
            break;
    }
    return ColourFromRgb(int(std::lround(r * 255)), int(std::lround(g * 255)),
                         int(std::lround(b * 255)));
}

Colour ScaleColour(Colour colour, double factor) {
    factor = std::clamp(factor, 0.0, 1.0);
    const Rgb rgb = SplitColour(colour);
    return ColourFromRgb(int(std::lround(rgb.red * factor)), int(std::lround(rgb.green * factor)),
                         int(std::lround(rgb.blue * factor)));
}

Colour MixColours(Colour from, Colour to, double t) {
    t = std::clamp(t, 0.0, 1.0);
    const Rgb a = SplitColour(from), b = SplitColour(to);
    // Each part moves linearly and is rounded: mixing 0 and 255 at t = 0.5 gives lround(127.5) =
    // 128.
    auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return ColourFromRgb(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue));
}

ColourWord NameColour(Colour colour) {
    const Rgb rgb = SplitColour(colour);
    const int high = std::max({rgb.red, rgb.green, rgb.blue});
    const int low = std::min({rgb.red, rgb.green, rgb.blue});
    // A key this dark shows no light at all.
    if (high < 40) return ColourWord::Unlit;
    // Little colour in it: white when bright, grey otherwise.
    if (high - low < high / 5) return high >= 200 ? ColourWord::White : ColourWord::Grey;
    // Example (255, 128, 0): delta 255, hue = 60·128/255 ≈ 30.1, which lies in the band below 40,
    // Orange.
    const int delta = high - low;
    double hue = 0;
    if (high == rgb.red)
        hue = 60.0 * double(rgb.green - rgb.blue) / delta;
    else if (high == rgb.green)
        hue = 60.0 * (2.0 + double(rgb.blue - rgb.red) / delta);
    else
        hue = 60.0 * (4.0 + double(rgb.red - rgb.green) / delta);
    // Only the red branch can go negative (blue above green); adding 360 brings that hue into 0 …
    // 360.
    if (hue < 0) hue += 360;
    struct Band {
        double below;
        ColourWord word;
    };
    static constexpr Band kBands[] = {
        {15, ColourWord::Red},     {40, ColourWord::Orange}, {70, ColourWord::Yellow},
        {160, ColourWord::Green},  {200, ColourWord::Cyan},  {255, ColourWord::Blue},
        {315, ColourWord::Purple}, {345, ColourWord::Pink},  {361, ColourWord::Red},
    };
    // Bounds ascend, so the first one above the hue picks the word; hues from 345 up wrap back to
    // Red.
    for (const Band& band : kBands)
        if (hue < band.below) return band.word;
    return ColourWord::Red;
}

}  // namespace light
