// MusicPicture.h — the 256 × 64 colour pictures of the music lights: the 21 effects that paint a
// foreground or background picture, and the composition that shows the foreground where the
// spectrum bars reach, the background elsewhere, and a level meter in the top row. Colours are
// 0x00BBGGRR, pixel (x, y) at y·256 + x. Pure functions; nothing is allocated.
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
/// Paints `effect` at `brightness` percent and `phase` degrees (0 ≤ phase < 360) over the whole
/// picture. An unknown effect paints black.
void PaintEffect(int effect, int brightness, float phase, Picture& picture);
/// The output picture: column x shows the foreground in the rows its displayed bar reaches
/// (rows y ≥ 1 where (64 − y)/64 < bars[x]), the background above; the top row is a level meter
/// of bar 5 growing from the middle outwards.
void Compose(const Picture& foreground, const Picture& background, const float* bars, Picture& out);

}  // namespace MusicPicture
