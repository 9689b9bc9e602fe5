// LightPreview.cpp — what the preview draws for each light mode.
//
// Every effect is a function of the key's place (x from left to right, y from top to bottom, both
// 0 … 1) and of the time t (0 … 1 through one cycle), giving a strength (0 … 1) and a colour.
// The key shows the colour scaled by strength × brightness / brightness maximum. The colour comes
// from what the keyboard is sent (Tint below); the cycle lasts CycleSeconds(speed).
//
//  mode  effect          what the preview draws
//   1    static          every key lit steadily in the colour (multicolour: the rainbow from
//                        left to right); one frame
//   2    breathing       every key rises and falls together once per cycle; multicolour breathes
//                        six times per cycle, in red, yellow, green, cyan, blue and magenta
//   3    spectrum cycle  every key the same colour, going once round the colour circle
//   4    wave            the colour (gradient or rainbow) runs across the keyboard towards the
//                        chosen side, one keyboard width per cycle
//   5    ripple          a ring spreads from the middle of the keyboard to its edges
//   6    reactive        eight keys in turn light up as if pressed and fade
//   7    raindrops       drops fall down (or rise up) sixteen lanes, each with a short tail
//   8    snake           an eight-key snake runs along the rows, row after row, starting at the
//                        chosen side
//   9    starlight       keys twinkle at their own moments
//  10    flow            the colour (gradient or rainbow) runs up or down the keyboard
//  11    aurora          rainbow bands drift towards the chosen side, swaying from row to row
//  12    fireworks       four bursts in turn, each a ring spreading from a key and fading
//  13    crosshair       four keys in turn light their whole row and column, fading
//  14    tide            the rainbow fills the keyboard from the bottom (up) or top (down) and
//                        drains again
#include "lighting/LightPreview.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "lighting/LightModes.h"

namespace light {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSlowestCycle = 4.0;
constexpr double kFastestCycle = 1.0;

enum Effect : int {
    kStatic = 1,
    kBreathing = 2,
    kSpectrum = 3,
    kWave = 4,
    kRipple = 5,
    kReactive = 6,
    kRaindrops = 7,
    kSnake = 8,
    kStarlight = 9,
    kFlow = 10,
    kAurora = 11,
    kFireworks = 12,
    kCrosshair = 13,
    kTide = 14,
};

/// A fixed pseudo-random number 0 … 1 for `n`: the same preview every time.
double Scatter(uint32_t n) {
    n += 0x9E3779B9u;
    n = (n ^ (n >> 16)) * 0x85EBCA6Bu;
    n = (n ^ (n >> 13)) * 0xC2B2AE35u;
    n ^= n >> 16;
    return (n & 0xFFFFFF) / double(0x1000000);
}

double Fraction(double value) {
    return value - std::floor(value);
}

/// 0 → 1 → 0 over 0 … 1, so a colour run wraps without a seam.
double Triangle(double u) {
    u = Fraction(u);
    return u < 0.5 ? 2 * u : 2 - 2 * u;
}

/// A strength that is 1 at distance 0 and 0 from `width` on.
double Peak(double distance, double width) {
    return std::max(0.0, 1.0 - std::fabs(distance) / width);
}

/// What the keyboard is sent, and the colour it runs from it.
struct Setting {
    int features = 0;
    int direction = 0;
    int colorindex = 0;
    bool colorful = false;
    Colour colour = 0;
    double brightness = 1;  // 0 … 1

    bool Rainbow() const {
        if (features & LF_GRADIENT) return false;
        if (features & LF_PALETTE) return colorindex == kMulticolourIndex;
        if (features & (LF_COLOR | LF_RGB)) return colorful;
        return true;
    }
    /// The colour at `u` (0 … 1) of the effect's colour run: a gradient mode runs its gradient
    /// there and back, a palette mode shows its palette colour, a single-colour mode its colour,
    /// and multicolour or a mode without colour choice the rainbow.
    Colour Tint(double u) const {
        if (features & LF_GRADIENT) {
            const Gradient& g = kGradients[size_t(std::clamp(colorindex, 0, 7))];
            return MixColours(g.from, g.to, Triangle(u));
        }
        if (Rainbow()) return HueColour(360.0 * u);
        if (features & LF_PALETTE) return kPaletteColours[size_t(std::clamp(colorindex, 0, 6))];
        return colour;
    }
    /// +1 when the effect runs right or down, -1 when left or up.
    double Way() const { return direction == kLeft || direction == kUp ? -1.0 : 1.0; }
};

struct Light {
    double strength = 0;
    Colour colour = 0;
};

Light Breathing(const Setting& s, double t) {
    if (!s.Rainbow()) return {(1 - std::cos(2 * kPi * t)) / 2, s.Tint(0)};
    // Six breaths per cycle, each in the next of the six hues.
    const double breaths = 6 * t;
    const int which = int(breaths) % 6;
    return {(1 - std::cos(2 * kPi * breaths)) / 2, HueColour(60.0 * which)};
}

Light Ripple(const Setting& s, const PreviewKey& k, double t) {
    const double d = std::hypot(k.x - 0.5, (k.y - 0.5) * 0.5) * 2;  // 0 centre … ~1 corners
    return {Peak(d - t * 1.2, 0.15), s.Tint(d)};
}

Light Reactive(const Setting& s, int index, int keyCount, double t) {
    Light best;
    for (int press = 0; press < 8; ++press) {
        const int key = int(Scatter(uint32_t(press * 31 + 7)) * keyCount);
        if (key != index) continue;
        const double age = Fraction(t - press / 8.0);
        const double strength = age < 0.4 ? 1 - age / 0.4 : 0;
        if (strength > best.strength) best = {strength, s.Tint(Scatter(uint32_t(press)))};
    }
    return best;
}

Light Raindrops(const Setting& s, const PreviewKey& k, double t) {
    const int lane = std::min(15, int(k.x * 16));
    const double start = Scatter(uint32_t(lane + 101));
    // The drop's place runs 0 … 1.3 so that its tail leaves the keyboard before it comes back.
    const double head = Fraction(t + start) * 1.3;
    const double y = s.Way() > 0 ? k.y : 1 - k.y;
    const double behind = head - y;  // the tail is above a falling drop
    const double strength = behind >= 0 && behind < 0.3 ? 1 - behind / 0.3 : 0;
    return {strength, s.Tint(lane / 16.0)};
}

Light Starlight(const Setting& s, int index, double t) {
    const double phase = Scatter(uint32_t(index * 13 + 5));
    const double wave = std::max(0.0, std::sin(2 * kPi * (2 * t + phase)));
    return {std::pow(wave, 6), s.Tint(Scatter(uint32_t(index)))};
}

Light Fireworks(const Setting& s, const PreviewKey& k, double t) {
    Light best;
    for (int burst = 0; burst < 4; ++burst) {
        const double cx = 0.1 + 0.8 * Scatter(uint32_t(burst * 2 + 11));
        const double cy = 0.1 + 0.8 * Scatter(uint32_t(burst * 2 + 12));
        const double age = Fraction(t - burst / 4.0);
        if (age > 0.5) continue;
        const double d = std::hypot(k.x - cx, (k.y - cy) * 0.4);
        const double strength = Peak(d - age * 0.5, 0.06) * (1 - age * 2);
        if (strength > best.strength) best = {strength, s.Tint(burst / 4.0)};
    }
    return best;
}

Light Crosshair(const Setting& s, const PreviewKey& k, double t) {
    Light best;
    for (int aim = 0; aim < 4; ++aim) {
        const double cx = 0.1 + 0.8 * Scatter(uint32_t(aim * 3 + 41));
        const double cy = 0.1 + 0.8 * Scatter(uint32_t(aim * 3 + 42));
        const double age = Fraction(t - aim / 4.0);
        const double fade = age < 0.5 ? 1 - age * 2 : 0;
        const bool onCross = std::fabs(k.x - cx) < 0.025 || std::fabs(k.y - cy) < 0.09;
        if (onCross && fade > best.strength) best = {fade, s.Tint(aim / 4.0)};
    }
    return best;
}

Light Tide(const Setting& s, const PreviewKey& k, double t) {
    const double level = (1 - std::cos(2 * kPi * t)) / 2;  // 0 … 1 … 0
    const double from = s.Way() < 0 ? 1 - k.y : k.y;       // up: the tide comes from the bottom
    return {from <= level ? 1.0 : 0.0, s.Tint(from)};
}

/// The snake runs along a path through every key: row after row, alternating its way.
std::vector<int> SnakePath(const std::vector<PreviewKey>& keys, bool startLeft) {
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) order[i] = int(i);
    auto row = [&](int i) { return int(std::lround(keys[size_t(i)].y * 5)); };
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (row(a) != row(b)) return row(a) < row(b);
        const bool rightward = (row(a) % 2 == 0) == startLeft;
        return rightward ? keys[size_t(a)].x < keys[size_t(b)].x
                         : keys[size_t(a)].x > keys[size_t(b)].x;
    });
    std::vector<int> place(keys.size());
    for (size_t p = 0; p < order.size(); ++p) place[size_t(order[p])] = int(p);
    return place;
}

int KnownEffect(const LightData& row) {
    if (row.mode >= kStatic && row.mode <= kTide) return row.mode;
    return (row.config_func & LF_SPEED) ? kBreathing : kStatic;
}

}  // namespace

std::vector<PreviewKey> PlacePreviewKeys(const std::vector<LayoutKey>& keys) {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const LayoutKey& key : keys) {
        left = std::min(left, key.rect.left);
        top = std::min(top, key.rect.top);
        right = std::max(right, key.rect.right);
        bottom = std::max(bottom, key.rect.bottom);
    }
    const double width = std::max(1, right - left), height = std::max(1, bottom - top);
    std::vector<PreviewKey> placed;
    placed.reserve(keys.size());
    for (const LayoutKey& key : keys) {
        placed.push_back({key.code, ((key.rect.left + key.rect.right) / 2.0 - left) / width,
                          ((key.rect.top + key.rect.bottom) / 2.0 - top) / height});
    }
    return placed;
}

double CycleSeconds(int speed, int speedMax) {
    const double step =
        speedMax > 1 ? double(std::clamp(speed, 1, speedMax) - 1) / (speedMax - 1) : 0.5;
    return kSlowestCycle * std::pow(kFastestCycle / kSlowestCycle, step);
}

Preview BuildPreview(const LightData& row, int brightnessMax, int speedMax,
                     const std::vector<PreviewKey>& keys) {
    Setting s;
    s.features = row.config_func;
    s.direction = ShownDirection(row.config_func, row.direction);
    s.colorindex = row.colorindex;
    s.colorful = row.colorful != 0;
    s.colour = Colour(row.color_value) & 0xFFFFFF;
    if ((row.config_func & LF_BRIGHTNESS) && brightnessMax > 0)
        s.brightness = double(ClampLevel(row.brightness, brightnessMax)) / brightnessMax;

    const int effect = KnownEffect(row);
    Preview preview;
    if (effect == kStatic || !(row.config_func & LF_SPEED)) {
        preview.frames = 1;
    } else {
        preview.frames =
            std::max(1, int(std::lround(CycleSeconds(row.speed, speedMax) / kFrameSeconds)));
        // Multicolour breathing shows its six colours in one (longer) cycle.
        if (effect == kBreathing && s.Rainbow()) preview.frames *= 6;
    }
    const int count = int(keys.size());
    preview.colours.resize(size_t(preview.frames) * keys.size());
    const std::vector<int> snake =
        effect == kSnake ? SnakePath(keys, s.Way() > 0) : std::vector<int>{};

    for (int frame = 0; frame < preview.frames; ++frame) {
        const double t = double(frame) / preview.frames;
        Colour* out = preview.colours.data() + size_t(frame) * keys.size();
        // Breathing and the spectrum cycle light every key alike: one colour per frame.
        if (effect == kBreathing || effect == kSpectrum) {
            const Light light =
                effect == kBreathing ? Breathing(s, t) : Light{1, HueColour(360.0 * t)};
            std::fill(out, out + count, ScaleColour(light.colour, light.strength * s.brightness));
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const PreviewKey& k = keys[size_t(i)];
            Light light;
            switch (effect) {
                case kStatic:
                    light = {1, s.Tint(k.x)};
                    break;
                case kWave:
                    light = {1, s.Tint(k.x - s.Way() * t)};
                    break;
                case kRipple:
                    light = Ripple(s, k, t);
                    break;
                case kReactive:
                    light = Reactive(s, i, count, t);
                    break;
                case kRaindrops:
                    light = Raindrops(s, k, t);
                    break;
                case kSnake: {
                    const double head = t * count;
                    const double behind = Fraction((head - snake[size_t(i)]) / count) * count;
                    light = {behind < 8 ? 1 - behind / 8 : 0,
                             s.Tint(snake[size_t(i)] / double(count))};
                    break;
                }
                case kStarlight:
                    light = Starlight(s, i, t);
                    break;
                case kFlow:
                    light = {1, s.Tint(k.y - s.Way() * t)};
                    break;
                case kAurora: {
                    const double sway = 0.12 * std::sin(2 * kPi * (k.y + t));
                    light = {0.75 + 0.25 * std::sin(2 * kPi * (k.x + 2 * t)),
                             s.Tint(k.x - s.Way() * t + sway)};
                    break;
                }
                case kFireworks:
                    light = Fireworks(s, k, t);
                    break;
                case kCrosshair:
                    light = Crosshair(s, k, t);
                    break;
                case kTide:
                    light = Tide(s, k, t);
                    break;
            }
            out[i] = ScaleColour(light.colour, light.strength * s.brightness);
        }
    }
    return preview;
}

}  // namespace light
