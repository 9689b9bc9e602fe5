// LightModes.cpp — feature bits to controls, the direction rule, and the colour rules.
#include "lighting/LightModes.h"

#include <algorithm>

namespace light {

ModeControls ControlsFor(int features) {
    ModeControls c;
    const bool custom = features & LF_CUSTOM;
    c.brightness = features & LF_BRIGHTNESS;
    c.speed = features & LF_SPEED;
    c.leftRight = features & LF_DIRECTION_LR;
    // A mode with both direction bits shows the left-right choice alone.
    c.upDown = (features & LF_DIRECTION_UD) && !c.leftRight;
    c.direction = c.leftRight || c.upDown;
    // A custom mode always gets the colour picker and button for its painting colour, but never
    // the multicolour box.
    c.colourPicker = (features & LF_RGB) || custom;
    c.colourButton = (features & LF_COLOR) || c.colourPicker;
    c.multicolour = (features & LF_COLOR) && !custom;
    c.palette = features & LF_PALETTE;
    c.gradient = features & LF_GRADIENT;
    c.colourSet = custom;
    c.music = features & LF_MUSIC;
    if (custom) {
        c.viewMode = kViewPaint;
    } else if (features & (LF_MUSIC | LF_SCREEN)) {
        c.viewMode = kViewLive;
        c.live = (features & LF_MUSIC) ? LiveKind::Music : LiveKind::Screen;
    }
    return c;
}

int ShownDirection(int features, int stored) {
    // A stored value other than kRight shows as kLeft, other than kUp as kDown; without direction
    // bits it passes through.
    if (features & LF_DIRECTION_LR) return stored == kRight ? kRight : kLeft;
    if (features & LF_DIRECTION_UD) return stored == kUp ? kUp : kDown;
    return stored;
}

void PickPalette(LightData& row, int index) {
    row.colorindex = std::clamp(index, 0, kPaletteSize - 1);
    row.colorful = row.colorindex == kMulticolourIndex ? 1 : 0;
    // Index 7 marks the row multicolour and keeps color_value unchanged.
    if (!row.colorful) row.color_value = int(kPaletteColours[size_t(row.colorindex)]);
}

void PickGradient(LightData& row, int index) {
    row.colorindex = std::clamp(index, 0, int(kGradients.size()) - 1);
}

void SetMulticolour(LightData& row, bool checked, bool clicked) {
    row.colorful = checked ? 1 : 0;
    // Unticking by click resets to palette red; PickColour unticks with clicked false, so its new
    // colour stays.
    if (!checked && clicked) row.color_value = int(kPaletteColours[0]);
    if (row.config_func & LF_PALETTE)
        row.colorindex = checked ? kMulticolourIndex : NearestPaletteIndex(Colour(row.color_value));
}

void PickColour(LightData& row, Colour colour) {
    row.color_value = int(colour & 0xFFFFFF);
    if (row.config_func & LF_CUSTOM) return;  // the painting colour only
    if (row.colorful)
        SetMulticolour(row, false, false);
    else if (row.config_func & LF_PALETTE)
        row.colorindex = NearestPaletteIndex(colour);
}

int ClampLevel(int value, int maximum) {
    // With maximum 5, 0 becomes 1 and 9 becomes 5; a maximum of 0 or less keeps only the floor of
    // 1.
    return maximum > 0 ? std::clamp(value, 1, maximum) : std::max(value, 1);
}

}  // namespace light
