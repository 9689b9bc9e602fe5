// MusicPicture.cpp — the effects pixel by pixel; the effects that turn around a point look their
// angle up in a table made once.
#include "lighting/MusicPicture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace MusicPicture {
namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kOrange = 0x0040FF;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kCyan = 0xFFFF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kViolet = 0xFF0040;
constexpr uint32_t kMagenta = 0xFF00FF;

constexpr uint32_t kSingleColours[] = {kBlack, kWhite, kRed,  kOrange, kYellow,
                                       kGreen, kCyan,  kBlue, kViolet};

struct ColourList {
    int count;
    uint32_t colours[6];
};
// Effects 9 to 14: the bottom rows take the first colour, the rows near the top the last.
constexpr ColourList kColourLists[] = {
    {3, {kGreen, kYellow, kRed}},
    {3, {kGreen, kWhite, kRed}},
    {3, {kBlue, kCyan, kWhite}},
    {3, {kRed, kWhite, kBlue}},
    {6, {kRed, kYellow, kGreen, kCyan, kBlue, kMagenta}},
    {6, {kMagenta, kBlue, kCyan, kGreen, kYellow, kRed}},
};

// The rainbow of effects 15 and 20: θ goes once around the circle per 360 steps; 2·3.14 and
// the phase shifts of ±2.0933335 are the effect's own constants.
uint32_t RainbowColour(int step) {
    const double theta = (double(step) / 360.0) * 2.0 * 3.14;
    const int red = int((std::sin(theta) + 1.0) * 127.0);
    const int green = int((std::sin(theta - 2.0933335) + 1.0) * 127.0);
    const int blue = int((std::sin(theta + 2.0933335) + 1.0) * 127.0);
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}

int Mod360(int value) {
    value %= 360;
    return value < 0 ? value + 360 : value;
}

/// The angle of every pixel around a centre point, as int(atan2 in degrees + 180) mod 360.
struct AngleTable {
    std::array<int16_t, kWidth * kHeight> degrees;
    AngleTable(int cx, int cy) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double angle =
                    std::atan2(double(y - cy), double(x - cx)) * 180.0 / std::numbers::pi;
                degrees[size_t(y * kWidth + x)] = int16_t(Mod360(int(angle + 180.0)));
            }
    }
};

/// Pixel (x, y) of the colour list: the rows take their colour by height, the top row runs from
/// the centre outwards.
uint32_t ColourListPixel(const ColourList& list, int c, int x, int y) {
    const int n = list.count;
    int index;
    if (y >= 1)
        index = int(double(n) - double(n) * y / 63.0);
    else if (x < 128)
        index = std::min(int(double(n) - double(n) * x / 128.0), n - 1);
    else
        index = int(double(x - 128) * n / 128.0);
    return Scale(list.colours[std::clamp(index, 0, n - 1)], c);
}

}  // namespace

uint32_t Scale(uint32_t colour, int c) {
    const uint32_t red = (colour & 0xFF) * uint32_t(c) / 256;
    const uint32_t green = ((colour >> 8) & 0xFF) * uint32_t(c) / 256;
    const uint32_t blue = ((colour >> 16) & 0xFF) * uint32_t(c) / 256;
    return red | green << 8 | blue << 16;
}

uint32_t HueColour(int hue, int value) {
    hue = Mod360(hue);
    const int sector = hue / 60;
    const int rest = (hue - sector * 60) * 255 / 60;
    const int v = value;
    const int q = v * (255 - rest) / 255;
    const int t = v * rest / 255;
    int red = 0, green = 0, blue = 0;
    switch (sector) {
        case 0:
            red = v, green = t;
            break;
        case 1:
            red = q, green = v;
            break;
        case 2:
            green = v, blue = t;
            break;
        case 3:
            green = q, blue = v;
            break;
        case 4:
            red = t, blue = v;
            break;
        default:
            red = v, blue = q;
            break;
    }
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}

int BrightnessFactor(int percent) {
    return std::clamp(percent, 0, 100) * 255 / 100;
}

bool MovesWithPhase(int effect) {
    return effect >= 15 && effect <= 20;
}

uint32_t EffectPixel(int effect, int brightness, float phase, int x, int y) {
    static const AngleTable kAroundMiddle(128, 32);
    static const AngleTable kAroundBottom(128, 64);
    const int c = BrightnessFactor(brightness);
    const int wholePhase = int(phase);
    if (effect >= 0 && effect <= 8) return Scale(kSingleColours[effect], c);
    if (effect >= 9 && effect <= 14) return ColourListPixel(kColourLists[effect - 9], c, x, y);
    switch (effect) {
        case 15:  // a rainbow moving across the columns
            return Scale(RainbowColour(Mod360(int(x * 1.4117647 - phase))), c);
        case 16:  // a hue per column
            return HueColour(256 - x + wholePhase, c);
        case 17:  // hues around the middle
            return HueColour(kAroundMiddle.degrees[size_t(y * kWidth + x)] + wholePhase, c);
        case 18:  // hues around the middle of the bottom edge
            return HueColour(kAroundBottom.degrees[size_t(y * kWidth + x)] + wholePhase, c);
        case 19:  // one colour going round the hue circle
            return HueColour(wholePhase, c);
        case 20:  // one colour going round the rainbow
            return Scale(RainbowColour(Mod360(int(1.4117647 - phase))), c);
        default:
            return kBlack;
    }
}

void PaintEffect(int effect, int brightness, float phase, Picture& picture) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture[size_t(y * kWidth + x)] = EffectPixel(effect, brightness, phase, x, y);
}

bool ShowsForeground(const float* bars, int x, int y) {
    if (y >= 1) return float(kHeight - y) / float(kHeight) < bars[x];
    // The level meter: bar 5 less a little, from the middle towards both edges.
    const float level = bars[5] - 0.05f;
    return x < 128 ? level > float(127 - x) / 128.0f : float(x - 128) / 128.0f < level;
}

void Compose(const Picture& foreground, const Picture& background, const float* bars,
             Picture& out) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = size_t(y * kWidth + x);
            out[i] = ShowsForeground(bars, x, y) ? foreground[i] : background[i];
        }
}

void Frame::Paint(Picture& out) const {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) out[size_t(y * kWidth + x)] = At(x, y);
}

}  // namespace MusicPicture
