// LightModes.h — what a light mode's feature bits mean on the light page: which controls show,
// what the keyboard view does, which live source runs, which direction button is checked, and
// how a colour choice changes the stored setting. Plain functions on the stored row; any thread.
#pragma once

#include "app/LayoutInfo.h"
#include "lighting/LightColours.h"
#include "storage/TableRecords.h"

namespace light {

/// Stored `direction` values.
enum Direction : int { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };

/// The keyboard view's modes the page uses.
enum ViewMode : int { kViewPreview = 102, kViewPaint = 103, kViewLive = 104 };

/// Where live colours come from while a mode shows.
enum class LiveKind { None, Music, Screen };

/// What the page shows for a mode.
struct ModeControls {
    bool brightness = false;
    bool speed = false;
    bool direction = false;  // the caption
    bool leftRight = false;
    bool upDown = false;
    bool colourButton = false;  // the current single or painting colour (103)
    bool multicolour = false;   // the check box (104)
    bool colourPicker = false;  // wheel, presets, red/green/blue sliders and numbers
    bool palette = false;
    bool gradient = false;
    bool colourSet = false;  // the per-key colour sets (101)
    bool music = false;      // the music settings
    int viewMode = kViewPreview;
    LiveKind live = LiveKind::None;
    bool operator==(const ModeControls&) const = default;
};

/// The controls and view of a mode with these feature bits. The colour picker also shows for
/// the custom mode, where it chooses the painting colour.
ModeControls ControlsFor(int features);

/// The direction button shown checked: left unless the stored direction is right (1) in a
/// left/right mode; down unless it is up (2) in an up/down mode. Without direction bits the
/// stored value is returned unchanged.
int ShownDirection(int features, int stored);

/// A palette button (0 … 7) was chosen. Beside `colorindex`, the single colour and the
/// multicolour flag follow, so every colour control shows the colour the keyboard runs:
/// index 7 is multicolour, the others their palette colour.
void PickPalette(LightData& row, int index);
/// A gradient button (0 … 7) was chosen.
void PickGradient(LightData& row, int index);
/// The multicolour box became `checked`. Unchecked by a click, the single colour becomes red;
/// unchecked because a colour was picked, it stays. In a palette mode the colour index follows:
/// 7 for multicolour, else the palette colour nearest to the single colour.
void SetMulticolour(LightData& row, bool checked, bool clicked);
/// A colour was picked on the wheel, a preset, the sliders or the numbers: it becomes the single
/// colour, multicolour ends, and in a palette mode (not the custom mode) the colour index becomes
/// the nearest palette colour, which is what the keyboard can show.
void PickColour(LightData& row, Colour colour);

/// A setting limited to 1 … `maximum` (a layout without a maximum allows any value from 1).
int ClampLevel(int value, int maximum);

}  // namespace light
