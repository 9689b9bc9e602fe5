// LightPageControls.h — the light page's controls: created on the page's panel, laid out around
// the keyboard view, labelled in the current language, shown or hidden as a light mode's feature
// bits say, and set from a stored light setting. Holds no state of its own beyond the controls.
// UI thread.
#pragma once

#include <array>

#include "app/LayoutInfo.h"
#include "lighting/LightColours.h"
#include "lighting/LightModes.h"
#include "storage/TableRecords.h"
#include "vornui/Types.h"

namespace VornUI {
class CCheckButton;
class CColorButton;
class CRadioButton;
class CirclePalette;
class DListBox;
class KeyboardCtrl;
class MButton;
class MComboBox;
class MControl;
class MEdit;
class MPanel;
class MSlider;
class MText;
}  // namespace VornUI

/// The ids of the light page's controls.
namespace light_ids {
inline constexpr VornUI::UINT kModeList = 71;
inline constexpr VornUI::UINT kView = 72;
inline constexpr VornUI::UINT kBrightness = 75;
inline constexpr VornUI::UINT kSpeed = 77;
inline constexpr VornUI::UINT kDirectionLeft = 79;  // 79 … 82: left, right, up, down
inline constexpr VornUI::UINT kPalette = 84;        // 84 … 91: colour index 0 … 7
inline constexpr VornUI::UINT kGradient = 93;       // 93 … 100: colour index 0 … 7
inline constexpr VornUI::UINT kColourSet = 101;
inline constexpr VornUI::UINT kApply = 102;
inline constexpr VornUI::UINT kColour = 103;
inline constexpr VornUI::UINT kMulticolour = 104;
inline constexpr VornUI::UINT kWheel = 107;
inline constexpr VornUI::UINT kRedSlider = 111;  // 111 … 113: red, green, blue
inline constexpr VornUI::UINT kRedEdit = 114;    // 114 … 116: red, green, blue
inline constexpr VornUI::UINT kPreset = 117;     // 117 … 125
inline constexpr VornUI::UINT kForeground = 127;
inline constexpr VornUI::UINT kForegroundCaption = 128;
inline constexpr VornUI::UINT kAmplitude = 129;
inline constexpr VornUI::UINT kAmplitudeCaption = 130;
inline constexpr VornUI::UINT kBackground = 131;
inline constexpr VornUI::UINT kBackgroundCaption = 132;
inline constexpr VornUI::UINT kBackgroundBrightness = 133;
inline constexpr VornUI::UINT kBackgroundBrightnessCaption = 134;
// Captions and the hint, beyond the classic set.
inline constexpr VornUI::UINT kModeCaption = 1200;
inline constexpr VornUI::UINT kBrightnessCaption = 1201;
inline constexpr VornUI::UINT kSpeedCaption = 1202;
inline constexpr VornUI::UINT kDirectionCaption = 1203;
inline constexpr VornUI::UINT kColourCaption = 1204;
inline constexpr VornUI::UINT kColourSetCaption = 1205;
inline constexpr VornUI::UINT kRedCaption = 1206;  // 1206 … 1208
inline constexpr VornUI::UINT kHint = 1209;
inline constexpr VornUI::UINT kMusicCaption = 1210;
inline constexpr VornUI::UINT kDriverNotice = 1240;  // who drives the lights from outside
}  // namespace light_ids

class LightPageControls {
public:
    /// Creates every control on `panel` (placed later by Layout).
    void Build(VornUI::MPanel& panel);
    /// Places the controls; `panel` is the page's rectangle in window coordinates and `view` the
    /// layout's place of the keyboard picture inside the page.
    void Layout(const VornUI::CRect& panel, const LayoutRect& view);
    /// Sets every text from the current language.
    void ApplyLanguage();

    /// Shows the controls a mode has and hides the others; the hint says what the custom, music
    /// and screen modes do.
    void ShowFor(const light::ModeControls& shown, int features);
    /// Sets the sliders' ranges (the layout's maxima).
    void SetLevelMaxima(int brightnessMax, int speedMax);
    void ShowBrightness(int value);
    void ShowSpeed(int value);
    /// Checks the direction button of a stored direction (kLeft … kDown).
    void ShowDirection(int direction);
    /// The current colour: the colour button, the red/green/blue sliders and numbers.
    void ShowColour(light::Colour colour);
    void ShowMulticolour(bool checked);
    /// Checks palette (or gradient) button `index`.
    void ShowPaletteIndex(int index);
    void ShowGradientIndex(int index);
    void ShowColourSet(int set);
    /// Scrolls the mode list so that row `row` shows (centred when it has to move).
    void RevealMode(int row);
    /// The music settings: the two effect lists, the amplitude and background brightness.
    void ShowMusic(const MusicLayerData& layer);

    /// Where a live mode's notices go: under its hint, across the levels and colours columns
    /// (window coordinates; valid after Layout).
    VornUI::CRect LiveNoticeArea() const;
    /// Says under the keyboard that `client` drives the lights from outside the program; an
    /// empty name takes the notice away.
    void ShowDriver(const WideString& client);

    /// The red, green and blue sliders' positions as a colour.
    light::Colour SliderColour() const;
    /// Shows one part on its number edit (for slider moves).
    void ShowComponentText(int part, int value);

    VornUI::DListBox* modeList = nullptr;
    VornUI::KeyboardCtrl* view = nullptr;
    VornUI::MSlider* brightness = nullptr;
    VornUI::MSlider* speed = nullptr;
    std::array<VornUI::CRadioButton*, 4> direction{};
    std::array<VornUI::CColorButton*, 8> palette{};
    std::array<VornUI::CColorButton*, 8> gradients{};
    VornUI::MComboBox* colourSet = nullptr;
    VornUI::MButton* apply = nullptr;
    VornUI::CColorButton* colour = nullptr;
    VornUI::CCheckButton* multicolour = nullptr;
    VornUI::CirclePalette* wheel = nullptr;
    std::array<VornUI::MSlider*, 3> rgb{};
    std::array<VornUI::MEdit*, 3> rgbEdit{};
    std::array<VornUI::CColorButton*, 9> presets{};
    VornUI::MComboBox* foreground = nullptr;
    VornUI::MSlider* amplitude = nullptr;
    VornUI::MComboBox* background = nullptr;
    VornUI::MSlider* backgroundBrightness = nullptr;
    VornUI::MText* driverNotice = nullptr;

private:
    VornUI::MText* Caption(VornUI::UINT id);
    /// The texts that depend on the mode: the colour caption and the hint.
    void ShowModeTexts();
    /// Names screen readers say for controls that show no text of their own.
    void NameForScreenReaders();

    VornUI::MPanel* panel_ = nullptr;
    VornUI::CRect page_;
    int features_ = 0;
    WideString driver_;  // the client named by the notice
};
