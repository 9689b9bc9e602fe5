// LightPreview.h — the light page's preview of an ordinary light mode: one colour per key for
// every frame of one cycle of the effect, built from exactly what the keyboard is sent (mode,
// brightness, speed, direction, colour index) so the view looks like the keyboard. LightPreview.cpp
// says per mode what is drawn. Plain functions; any thread.
#pragma once

#include <vector>

#include "app/LayoutInfo.h"
#include "lighting/LightColours.h"
#include "storage/TableRecords.h"

namespace light {

/// A key as the preview places it: its centre, 0 … 1 across and down the keyboard's keys.
struct PreviewKey {
    int code = 0;
    double x = 0;
    double y = 0;
};
/// The layout's keys in view order, placed.
std::vector<PreviewKey> PlacePreviewKeys(const std::vector<LayoutKey>& keys);

/// The view shows each preview frame for three of its 10 ms ticks (the view's speed 2), whatever
/// the stored speed: the stored speed sets how long one cycle of the effect lasts instead, so
/// every speed step looks different and the view never repaints faster than it needs to.
inline constexpr int kPreviewViewSpeed = 2;
inline constexpr double kFrameSeconds = 0.03;

/// Seconds one cycle of an effect lasts at a speed from 1 (slowest, 4 s) to `speedMax` (fastest,
/// 1 s), in even steps of ratio.
double CycleSeconds(int speed, int speedMax);

struct Preview {
    int frames = 0;               // 1 for a still picture
    std::vector<Colour> colours;  // frames × keys, frame after frame, keys in view order
};

/// The preview of `row` (its mode, feature bits and values) on `keys`. `brightnessMax` and
/// `speedMax` are the layout's. Modes the preview does not know look like a breathing light when
/// they have a speed and like a still light otherwise.
Preview BuildPreview(const LightData& row, int brightnessMax, int speedMax,
                     const std::vector<PreviewKey>& keys);

}  // namespace light
