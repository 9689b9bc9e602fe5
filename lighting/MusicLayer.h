// MusicLayer.h — the music-rhythm settings as the light page stores them: the one music layer of
// `t_musiclayer_data` (made at the first load), the effects its two lists offer with their texts,
// and the conversions between the stored values, the controls and the live lighting's settings.
// UI thread.
#pragma once

#include <array>

#include "base/WideString.h"
#include "lighting/LiveLighting.h"
#include "storage/TableRecords.h"

class DeviceDatabase;

namespace light {

/// One entry of an effect list: the effect number and the number of its text.
struct MusicEffect {
    int effect = 0;
    int text = 0;
};

/// The foreground list, in its order.
inline constexpr std::array<MusicEffect, 11> kForegroundEffects = {{
    {9, 106},
    {13, 107},
    {14, 108},
    {17, 109},
    {19, 110},
    {1, 111},
    {2, 112},
    {3, 113},
    {4, 114},
    {5, 115},
    {7, 118},
}};
/// The background list, in its order (effect 0 is "off").
inline constexpr std::array<MusicEffect, 12> kBackgroundEffects = {{
    {0, 117},
    {1, 111},
    {2, 112},
    {3, 113},
    {4, 114},
    {7, 118},
    {5, 115},
    {9, 106},
    {13, 107},
    {14, 108},
    {17, 109},
    {19, 110},
}};

/// The amplitude slider runs 0 … 200 and stores five times its position.
inline constexpr int kAmplitudeSliderMax = 200;
inline constexpr int kAmplitudeStep = 5;
/// The background brightness slider runs 0 … 100 (percent).
inline constexpr int kBackgroundBrightnessMax = 100;

/// The foreground effect a new layer starts with: 17 (hue around the centre) on a keyboard with
/// per-key colours, else 1 (white).
int DefaultForegroundEffect(bool rgbKeyboard);

/// Reads the selected music layer; a database without one gets it first (named `name`, selected).
/// False when it could not be read (then `layer` holds the defaults).
bool LoadMusicLayer(DeviceDatabase& database, const WideString& name, bool rgbKeyboard,
                    MusicLayerData& layer);
/// Stores the layer's values.
bool SaveMusicLayer(DeviceDatabase& database, const MusicLayerData& layer);

/// The layer's values as the live lighting takes them.
MusicSettings ToMusicSettings(const MusicLayerData& layer);
/// The amplitude slider's position for a stored amplitude, and back.
int AmplitudeToSlider(int amplitude);
inline int SliderToAmplitude(int position) {
    return position * kAmplitudeStep;
}

}  // namespace light
