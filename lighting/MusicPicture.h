// MusicPicture.h — the 256 × 64 colour pictures of the music lights: the 21 effects that paint a
// foreground or background picture, and the composition that shows the foreground where the
// spectrum bars reach, the background elsewhere, and a level meter in the top row. Colours are
// 0x00BBGGRR, pixel (x, y) at y·256 + x. The live lights read only a hundred-odd pixels of each
// picture, so a frame is worked out pixel by pixel where it is read (Frame); whole pictures are
// painted only to be looked at. Pure functions; nothing is allocated.
#pragma once

#include <array>
#include <cstdint>

namespace MusicPicture {

constexpr int kWidth = 256;
constexpr int kHeight = 64;
constexpr int kEffects = 21;  // effect numbers 0 to 20

using Picture = std::array<uint32_t, kWidth * kHeight>;

/// A colour with red, green and blue each multiplied by c/256 (c from 0 to 255).
uint32_t Scale(uint32_t colour, int c);
/// The six-sector integer conversion of hue (degrees, any integer), saturation 255 and value
/// (0 to 255).
uint32_t HueColour(int hue, int value);
/// The brightness factor c of a brightness in percent (0 to 100).
int BrightnessFactor(int percent);

/// Whether the effect's picture changes with the phase (the others only with their settings).
bool MovesWithPhase(int effect);
/// Pixel (x, y) of `effect` at `brightness` percent and `phase` degrees (0 ≤ phase < 360). An
/// unknown effect is black.
uint32_t EffectPixel(int effect, int brightness, float phase, int x, int y);
/// Paints `effect` over the whole picture (EffectPixel at every pixel).
void PaintEffect(int effect, int brightness, float phase, Picture& picture);
/// Whether pixel (x, y) of the output shows the foreground: column x shows it in the rows its
/// displayed bar reaches (rows y ≥ 1 where (64 − y)/64 < bars[x]), the background above; the top
/// row is a level meter of bar 5 growing from the middle outwards.
bool ShowsForeground(const float* bars, int x, int y);
/// The whole output picture (ShowsForeground chooses each pixel).
void Compose(const Picture& foreground, const Picture& background, const float* bars, Picture& out);

/// One output picture as its settings, phase and bars describe it; each pixel is worked out
/// when asked for, from the one effect that shows there.
struct Frame {
    int foreground_effect = 0;  // painted at full brightness
    int background_effect = 0;
    int background_brightness = 100;
    float phase = 0;
    const float* bars = nullptr;  // kWidth displayed bars

    uint32_t At(int x, int y) const {
        return ShowsForeground(bars, x, y)
                   ? EffectPixel(foreground_effect, 100, phase, x, y)
                   : EffectPixel(background_effect, background_brightness, phase, x, y);
    }
    /// The whole picture, for looking at it.
    void Paint(Picture& out) const;
};

}  // namespace MusicPicture
