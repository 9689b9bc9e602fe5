// MusicPicture.cpp — each effect is painted the cheap way its shape allows: one colour fills the
// picture, a colour per row fills rows, a colour per column is one row copied down, and the
// effects that turn around a point look their hue up in a table of angles made once.
#include "lighting/MusicPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

void FillRow(Picture& picture, int y, uint32_t colour) {
    std::fill_n(picture.begin() + y * kWidth, kWidth, colour);
}

/// Copies row 0 into every other row.
void RepeatFirstRow(Picture& picture) {
    for (int y = 1; y < kHeight; ++y)
        std::memcpy(picture.data() + y * kWidth, picture.data(), kWidth * sizeof(uint32_t));
}

void PaintColourList(const ColourList& list, int c, Picture& picture) {
    const int n = list.count;
    for (int y = 1; y < kHeight; ++y) {
        const int index = int(double(n) - double(n) * y / 63.0);
        FillRow(picture, y, Scale(list.colours[std::clamp(index, 0, n - 1)], c));
    }
    // The top row runs from the centre outwards.
    for (int x = 0; x < kWidth; ++x) {
        const int index = x < 128 ? std::min(int(double(n) - double(n) * x / 128.0), n - 1)
                                  : int(double(x - 128) * n / 128.0);
        picture[size_t(x)] = Scale(list.colours[std::clamp(index, 0, n - 1)], c);
    }
}

void PaintAround(const AngleTable& angles, int c, int phase, Picture& picture) {
    // Every pixel's hue is its angle plus the phase: the 360 colours are made once per frame.
    std::array<uint32_t, 360> colours;
    for (int hue = 0; hue < 360; ++hue) colours[size_t(hue)] = HueColour(hue + phase, c);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = colours[size_t(angles.degrees[i])];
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

void PaintEffect(int effect, int brightness, float phase, Picture& picture) {
    static const AngleTable kAroundMiddle(128, 32);
    static const AngleTable kAroundBottom(128, 64);
    const int c = BrightnessFactor(brightness);
    const int wholePhase = int(phase);
    if (effect >= 0 && effect <= 8) {
        picture.fill(Scale(kSingleColours[effect], c));
        return;
    }
    if (effect >= 9 && effect <= 14) {
        PaintColourList(kColourLists[effect - 9], c, picture);
        return;
    }
    switch (effect) {
        case 15:  // a rainbow moving across the columns
            for (int x = 0; x < kWidth; ++x)
                picture[size_t(x)] = Scale(RainbowColour(Mod360(int(x * 1.4117647 - phase))), c);
            RepeatFirstRow(picture);
            return;
        case 16:  // a hue per column
            for (int x = 0; x < kWidth; ++x)
                picture[size_t(x)] = HueColour(256 - x + wholePhase, c);
            RepeatFirstRow(picture);
            return;
        case 17:  // hues around the middle
            PaintAround(kAroundMiddle, c, wholePhase, picture);
            return;
        case 18:  // hues around the middle of the bottom edge
            PaintAround(kAroundBottom, c, wholePhase, picture);
            return;
        case 19:  // one colour going round the hue circle
            picture.fill(HueColour(wholePhase, c));
            return;
        case 20:  // one colour going round the rainbow
            picture.fill(Scale(RainbowColour(Mod360(int(1.4117647 - phase))), c));
            return;
        default:
            picture.fill(kBlack);
            return;
    }
}

void Compose(const Picture& foreground, const Picture& background, const float* bars,
             Picture& out) {
    // Column x shows the foreground from the first row y ≥ 1 with (64 − y)/64 < bar.
    std::array<int, kWidth> firstLit;
    for (int x = 0; x < kWidth; ++x) {
        int y = 1;
        while (y < kHeight && !(float(kHeight - y) / float(kHeight) < bars[x])) ++y;
        firstLit[size_t(x)] = y;
    }
    for (int y = 1; y < kHeight; ++y) {
        const size_t row = size_t(y * kWidth);
        for (int x = 0; x < kWidth; ++x)
            out[row + size_t(x)] = y >= firstLit[size_t(x)] ? foreground[row + size_t(x)]
                                                            : background[row + size_t(x)];
    }
    // The level meter: bar 5 less a little, from the middle towards both edges.
    const float level = bars[5] - 0.05f;
    for (int x = 0; x < kWidth; ++x) {
        const bool lit =
            x < 128 ? level > float(127 - x) / 128.0f : float(x - 128) / 128.0f < level;
        out[size_t(x)] = lit ? foreground[size_t(x)] : background[size_t(x)];
    }
}

}  // namespace MusicPicture
