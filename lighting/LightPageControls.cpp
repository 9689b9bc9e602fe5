// LightPageControls.cpp — building, placing, labelling and showing the light page's controls.
//
// The keyboard view sits at the top of the page at the layout's horizontal place, centred in the
// space above the controls, which fill a band of four columns along the bottom: the mode list;
// brightness, speed, direction, the colour sets and the multicolour box; the colours (the
// current colour, palette, gradients, red/green/blue) or, in a music mode, the music settings;
// the colour wheel with the presets and the apply button.
#include "lighting/LightPageControls.h"

#include <algorithm>
#include <string>

#include "app/Language.h"
#include "app/TextNumbers.h"
#include "base/WideFormat.h"
#include "lighting/MusicLayer.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/CColorButton.h"
#include "vornui/controls/CirclePalette.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MComboBox.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MSlider.h"
#include "vornui/controls/MText.h"
#include "widgets/KeyboardCtrl.h"

using namespace VornUI;
using namespace light_ids;

namespace {

// Caption, body-text and hint colours; Caption() uses the first, most labels and lists the second,
// and the hint and driver notice the third.
constexpr Color kCaptionColour = 0xFF8A97A8;
constexpr Color kTextColour = 0xFFE8EEF6;
constexpr Color kHintColour = 0xFF10A8FD;

// The band of controls: its height and the columns' left edges and widths, in page coordinates.
constexpr int kBandHeight = 292;
// Left edges are relative to the page's left: list 28…268, levels 292…592, colours 624…924, wheel
// 958…1172, leaving gaps of 24 to 34 pixels between columns.
constexpr int kListX = 28, kListWidth = 240;
constexpr int kLevelsX = 292, kLevelsWidth = 300;
constexpr int kColoursX = 624, kColoursWidth = 300;
constexpr int kWheelX = 958, kWheelWidth = 214;
// Each level row is a caption plus its control 24 pixels below, so successive rows start 62 pixels
// apart.
constexpr int kRow = 62;  // rows of the levels column
constexpr int kCaptionHeight = 22;
// Colour swatches are 30 square on a 36 step, so eight swatches span 7 × 36 + 30 = 282 of the
// colours column's 300.
constexpr int kSwatch = 30, kSwatchStep = 36;
// Nine presets on a 24 step end at 8 × 24 + 21 = 213, just inside the wheel column's 214.
constexpr int kPresetSwatch = 21, kPresetStep = 24;

// Creates a control of the toolkit class `className` with an empty rectangle, to be placed later
// by Layout; the static_cast relies on `className` naming a control of type T, and a null result
// is passed on to the caller.
template <class T>
T* Make(MPanel& panel, const wchar_t* className, UINT id, const wchar_t* title = L"") {
    return static_cast<T*>(panel.CreateControl(className, id, CRect(), title, 0));
}

// Sliders hide their own number text; callers set the range afterwards where it differs from the
// slider's default.
MSlider* MakeSlider(MPanel& panel, UINT id) {
    auto* slider = Make<MSlider>(panel, L"MSlider", id);
    // A failed creation returns null, and every later use of the member checks for it.
    if (!slider) return nullptr;
    slider->SetImage(L"img_slider_track.png", 1);
    slider->SetThumbImage(L"img_slider_thumb.png");
    slider->m_showText = 0;
    return slider;
}

MComboBox* MakeCombo(MPanel& panel, UINT id) {
    auto* combo = Make<MComboBox>(panel, L"MComboBox", id);
    if (combo) {
        combo->SetImage(L"img_combobox.png", 4);
        combo->SetTextColor(kTextColour);
    }
    return combo;
}

// Swatches in one group name act together as one set of choices.
CColorButton* MakeSwatch(MPanel& panel, UINT id, const wchar_t* group) {
    auto* swatch = Make<CColorButton>(panel, L"CColorButton", id);
    if (swatch) swatch->SetGroupName(group);
    return swatch;
}

// `x` and `y` are offsets from the page's top-left, so the same band offsets work wherever the
// page sits in the window.
void Place(MControl* control, const CRect& panel, int x, int y, int width, int height) {
    if (control)
        control->SetRect(
            CRect(panel.left + x, panel.top + y, panel.left + x + width, panel.top + y + height));
}

// Null controls are ignored, so callers need not test each member.
void Show(MControl* control, bool shown) {
    if (control) control->SetVisible(shown ? 1 : 0);
}

// Only controls with a font take a title; any other control, or null, is skipped.
void SetText(MControl* control, int number) {
    if (auto* text = dynamic_cast<MControlFont*>(control)) text->SetTitle(LoadText(number).c_str());
}

}  // namespace

// Captions are registered on the panel by id only and found again with GetControl; no pointer is
// kept.
MText* LightPageControls::Caption(UINT id) {
    auto* caption = Make<MText>(*panel_, L"MText", id);
    if (caption) {
        caption->SetTextColor(kCaptionColour);
        caption->SetFontWidth(13);
        caption->SetFontStyle(1);
    }
    return caption;
}

// The panel is stored first because ApplyLanguage, called last, does nothing until it is set.
void LightPageControls::Build(MPanel& panel) {
    panel_ = &panel;
    Caption(kModeCaption);
    modeList = Make<DListBox>(panel, L"DListBox", kModeList);
    if (modeList) {
        modeList->SetImage(L"icon\\icon_circle.png", 2);
        modeList->SetTextColor(kTextColour);
    }
    view = Make<KeyboardCtrl>(panel, L"KeyboardCtrl", kView);
    if (view) {
        view->SetKeyboardCtrlMode(light::kViewPreview);
        // A screen reader hears each key's colour in words.
        view->SetKeyDescriber([](const KeyInfo& key) {
            // Colour words are consecutive text numbers starting at kColourWordFirst, indexed by
            // the named colour's value.
            const int word = text::kColourWordFirst + int(light::NameColour(key.color));
            return FormatWide(LoadText(text::kAccessKeyIs), key.name, LoadText(word));
        });
    }

    Caption(kBrightnessCaption);
    brightness = MakeSlider(panel, kBrightness);
    Caption(kSpeedCaption);
    speed = MakeSlider(panel, kSpeed);
    Caption(kDirectionCaption);
    for (size_t i = 0; i < direction.size(); ++i) {
        // Ids run from kDirectionLeft in the order left, right, up, down, matching the array
        // index.
        direction[i] = Make<CRadioButton>(panel, L"CRadioButton", kDirectionLeft + UINT(i));
        if (!direction[i]) continue;
        direction[i]->SetImage(L"btn_radiobox.png", 8);
        direction[i]->SetGroupName(L"IDC_LIGHT_DIRECTION");
        direction[i]->SetTextColor(kTextColour);
    }
    Caption(kColourSetCaption);
    colourSet = MakeCombo(panel, kColourSet);
    multicolour = Make<CCheckButton>(panel, L"CCheckButton", kMulticolour);
    if (multicolour) {
        multicolour->SetImage(L"btn_checkbox.png", 8);
        multicolour->SetTextColor(kTextColour);
    }

    Caption(kColourCaption);
    colour = Make<CColorButton>(panel, L"CColorButton", kColour);
    if (colour) {
        colour->SetVisibleBorder(true);
        colour->SetEnabled(0);  // shows the colour; choosing happens elsewhere
    }
    for (size_t i = 0; i < palette.size(); ++i) {
        palette[i] = MakeSwatch(panel, kPalette + UINT(i), L"IDC_LIGHT_STC_COLORS");
        if (!palette[i]) continue;
        // Entries past the colour table show a picture instead of a plain colour.
        if (i < light::kPaletteColours.size())
            palette[i]->SetColor(light::kPaletteColours[i]);
        else
            palette[i]->SetImage(L"btn_colorful.png", 1);
    }
    for (size_t i = 0; i < gradients.size(); ++i) {
        gradients[i] = MakeSwatch(panel, kGradient + UINT(i), L"IDC_LIGHT_STC_GradientCOLORS");
        if (gradients[i])
            gradients[i]->SetImage((L"btn_colorful" + std::to_wstring(i + 1) + L".png").c_str(), 1);
    }
    for (size_t i = 0; i < rgb.size(); ++i) {
        Caption(kRedCaption + UINT(i));
        rgb[i] = MakeSlider(panel, kRedSlider + UINT(i));
        // Each channel runs 0 … 255.
        if (rgb[i]) rgb[i]->m_max = 255;
        rgbEdit[i] = Make<MEdit>(panel, L"MEdit", kRedEdit + UINT(i), L"0");
        if (!rgbEdit[i]) continue;
        rgbEdit[i]->SetImage(L"img_edit.png", 4);
        // Digits only and at most three of them, enough for any channel value.
        rgbEdit[i]->m_numberOnly = 1;
        rgbEdit[i]->m_limitText = 3;
        rgbEdit[i]->SetAlignment(1);
    }

    wheel = Make<CirclePalette>(panel, L"CirclePalette", kWheel);
    if (wheel) wheel->SetImage(L"img_circlepalette.png", 1);
    for (size_t i = 0; i < presets.size(); ++i) {
        presets[i] = MakeSwatch(panel, kPreset + UINT(i), L"IDC_LIGHT_STC_PRESETS");
        // Presets index kPresetColours directly, so that table needs at least as many entries as
        // there are preset buttons.
        if (presets[i]) presets[i]->SetColor(light::kPresetColours[i]);
    }
    apply = Make<MButton>(panel, L"MButton", kApply);
    if (apply) {
        apply->SetImage(L"btn_apply.png", 4);
        apply->SetTextColor(kTextColour);
    }

    Caption(kMusicCaption);
    Caption(kForegroundCaption);
    foreground = MakeCombo(panel, kForeground);
    Caption(kAmplitudeCaption);
    amplitude = MakeSlider(panel, kAmplitude);
    if (amplitude) amplitude->m_max = light::kAmplitudeSliderMax;
    Caption(kBackgroundCaption);
    background = MakeCombo(panel, kBackground);
    Caption(kBackgroundBrightnessCaption);
    backgroundBrightness = MakeSlider(panel, kBackgroundBrightness);
    // The music sliders take their ranges from the light constants so that ShowMusic's conversions
    // match.
    if (backgroundBrightness) backgroundBrightness->m_max = light::kBackgroundBrightnessMax;

    auto* hint = Make<MText>(panel, L"MText", kHint);
    if (hint) {
        hint->SetTextColor(kHintColour);
        hint->SetFontWidth(13);
        hint->EnableMultiLine(1);
    }
    if (colourSet) {
        // Three colour sets with data 0, 1 and 2; their titles are blank here and filled by
        // ApplyLanguage.
        for (int set = 1; set <= 3; ++set) colourSet->AddItem(L"", set - 1);
    }
    driverNotice = Make<MText>(panel, L"MText", kDriverNotice);
    if (driverNotice) {
        driverNotice->SetTextColor(kHintColour);
        driverNotice->SetFontWidth(13);
        driverNotice->SetAlignment(DT_CENTER, DT_VCENTER);
        driverNotice->EnableMultiLine(1);
        driverNotice->SetMouseResponse(0);
    }
    // Runs last so every control just made gets its text, access name and mode texts.
    ApplyLanguage();
}

// All vertical places derive from `band`, the top of the control band, measured from the page's
// top.
void LightPageControls::Layout(const CRect& panel, const LayoutRect& place) {
    if (!panel_) return;
    const int pageHeight = panel.Height();
    // For a 700-high page the band starts at 700 − 292 − 8 = 400 and ends at 692.
    const int band = pageHeight - kBandHeight - 8;  // the band's top
    // The picture keeps the layout's size and horizontal place, centred above the band.
    const int width = place.right - place.left, height = place.bottom - place.top;
    // A 300-high view over a 400 band sits at (400 − 300) / 2 = 50; a view taller than the space
    // is pinned to the top rather than given a negative offset.
    const int viewTop = std::max(0, (band - height) / 2);
    Place(view, panel, place.left, viewTop, width, height);

    // Stored so that ShowFor and LiveNoticeArea can place controls against the latest page.
    page_ = panel;
    Place(panel_->GetControl(kModeCaption), panel, kListX, band, kListWidth, kCaptionHeight);
    // The list fills the rest of the band below its 26-pixel caption.
    Place(modeList, panel, kListX, band + 26, kListWidth, kBandHeight - 26);

    // The levels column (brightness, speed, direction, colour sets, multicolour) is placed by
    // ShowFor, which stacks the rows a mode shows.

    // Colours: the current colour beside its caption (the rows under it are stacked by ShowFor).
    Place(panel_->GetControl(kColourCaption), panel, kColoursX, band, kColoursWidth - 70,
          kCaptionHeight);
    // The colour button sits at the column's right end (x = 864), two pixels above the band to
    // line up with its caption.
    Place(colour, panel, kColoursX + kColoursWidth - 60, band - 2, 56, 26);
    // Music settings take the colours' column (a music mode has no colours).
    Place(panel_->GetControl(kMusicCaption), panel, kColoursX, band, kColoursWidth, kCaptionHeight);
    // Music rows are 68 apart starting 30 below the band; row 3's slider ends at band + 288,
    // inside the 292 band.
    auto music = [&](UINT caption, MControl* control, int row, int height) {
        Place(panel_->GetControl(caption), panel, kColoursX, band + 30 + row * 68, kColoursWidth,
              kCaptionHeight);
        Place(control, panel, kColoursX, band + 30 + row * 68 + 24, kColoursWidth - 20, height);
    };
    music(kForegroundCaption, foreground, 0, 36);
    music(kAmplitudeCaption, amplitude, 1, 30);
    music(kBackgroundCaption, background, 2, 36);
    music(kBackgroundBrightnessCaption, backgroundBrightness, 3, 30);

    // The wheel with the presets under it, and apply at the foot.
    Place(wheel, panel, kWheelX + (kWheelWidth - 130) / 2, band, 130, 130);
    for (size_t i = 0; i < presets.size(); ++i)
        Place(presets[i], panel, kWheelX + int(i) * kPresetStep, band + 142, kPresetSwatch,
              kPresetSwatch);
    // Apply sits in the band's bottom-right corner, from band + 248 to band + 288.
    Place(apply, panel, kWheelX + kWheelWidth - 110, band + kBandHeight - 44, 110, 40);
    // The notice of an outside driver: between the presets and apply.
    Place(driverNotice, panel, kWheelX, band + 176, kWheelWidth, 64);
    // Re-stacks the levels and colours columns for the new page size with the last features;
    // before any ShowFor, features_ is 0.
    ShowFor(light::ControlsFor(features_), features_);
}

// The client name is kept so that ApplyLanguage can rebuild the notice in a new language.
void LightPageControls::ShowDriver(const WideString& client) {
    driver_ = client;
    if (!driverNotice) return;
    const WideString notice =
        client.empty() ? WideString() : FormatWide(LoadText(text::kSdkDriving), client);
    driverNotice->SetTitle(notice.c_str());
    driverNotice->SetVisible(client.empty() ? 0 : 1);
    driverNotice->UpdateControl(Look::Changed);
}

void LightPageControls::ApplyLanguage() {
    if (!panel_) return;
    SetText(panel_->GetControl(kModeCaption), text::kLightModeCaption);
    SetText(panel_->GetControl(kBrightnessCaption), text::kBrightness);
    SetText(panel_->GetControl(kSpeedCaption), text::kSpeed);
    SetText(panel_->GetControl(kDirectionCaption), text::kDirection);
    // Ordered left, right, up, down to match the direction buttons.
    const int directionTexts[] = {text::kLeft, text::kRight, text::kUp, text::kDown};
    for (size_t i = 0; i < direction.size(); ++i) SetText(direction[i], directionTexts[i]);
    SetText(panel_->GetControl(kColourSetCaption), text::kColourSet);
    SetText(multicolour, text::kMulticolour);
    for (size_t i = 0; i < rgb.size(); ++i)
        SetText(panel_->GetControl(kRedCaption + UINT(i)), text::kRed + int(i));
    SetText(apply, text::kApply);
    NameForScreenReaders();
    SetText(panel_->GetControl(kMusicCaption), text::kMusicLayerName);
    SetText(panel_->GetControl(kForegroundCaption), text::kForegroundEffect);
    SetText(panel_->GetControl(kAmplitudeCaption), text::kAmplitude);
    SetText(panel_->GetControl(kBackgroundCaption), text::kBackgroundEffect);
    SetText(panel_->GetControl(kBackgroundBrightnessCaption), text::kBackgroundBrightness);
    // Rebuilds the driver notice with the new language's wording.
    ShowDriver(driver_);
    if (colourSet) {
        const WideString word = LoadText(text::kColourSet);
        // Titles every existing item as the word plus its one-based number, e.g. item 2 becomes
        // "<word> 3".
        for (int set = 0; set < colourSet->GetCount(); ++set)
            colourSet->SetItemText(set, word + L" " + std::to_wstring(set + 1));
    }
    // Refilling drops the selection, so the chosen effect's data is kept and reselected
    // afterwards; a list with nothing selected stays unselected.
    auto fill = [](MComboBox* combo, const auto& effects) {
        if (!combo) return;
        const LONG chosen = combo->GetCurData();
        const int selected = combo->GetCurSel();
        combo->DelAllItems();
        for (const light::MusicEffect& effect : effects)
            combo->AddItem(LoadText(effect.text).c_str(), effect.effect);
        if (selected >= 0) combo->SelectData(chosen);
    };
    fill(foreground, light::kForegroundEffects);
    fill(background, light::kBackgroundEffects);
    // Mode-dependent texts come last because they depend on features_ rather than on fixed
    // captions.
    ShowModeTexts();
}

void LightPageControls::NameForScreenReaders() {
    // Controls that show no text of their own are named after their caption.
    auto name = [](MControl* control, int number) {
        if (control) control->SetAccessName(LoadText(number));
    };
    name(view, text::kAccessKeyboardView);
    name(wheel, text::kAccessColourWheel);
    name(modeList, text::kLightModeCaption);
    name(brightness, text::kBrightness);
    name(speed, text::kSpeed);
    name(colourSet, text::kColourSet);
    for (size_t i = 0; i < rgb.size(); ++i) {
        name(rgb[i], text::kRed + int(i));
        name(rgbEdit[i], text::kRed + int(i));
    }
    name(foreground, text::kForegroundEffect);
    name(amplitude, text::kAmplitude);
    name(background, text::kBackgroundEffect);
    name(backgroundBrightness, text::kBackgroundBrightness);
    // Swatches say their colour (the toolkit asks for the word); pictures say what they show.
    name(palette[light::kMulticolourIndex], text::kMulticolour);
    auto word = [](light::Colour colour) {
        return LoadText(text::kColourWordFirst + int(light::NameColour(colour)));
    };
    for (size_t i = 0; i < gradients.size(); ++i) {
        if (!gradients[i]) continue;
        // kGradients is indexed like the buttons and must hold at least as many entries.
        const light::Gradient& ends = light::kGradients[i];
        gradients[i]->SetAccessName(
            FormatWide(LoadText(text::kAccessGradient), word(ends.from), word(ends.to)));
    }
}

void LightPageControls::ShowModeTexts() {
    // Custom (painting) modes label the colour column differently from other modes.
    SetText(panel_->GetControl(kColourCaption),
            (features_ & LF_CUSTOM) ? text::kPaintingColour : text::kColour);
    // Custom wins over music, music over screen; with none of these bits the hint stays empty.
    int hint = 0;
    if (features_ & LF_CUSTOM)
        hint = text::kPaintHint;
    else if (features_ & LF_MUSIC)
        hint = text::kMusicHint;
    else if (features_ & LF_SCREEN)
        hint = text::kScreenHint;
    // The hint is found by id because no member keeps it.
    if (auto* text = dynamic_cast<MText*>(panel_->GetControl(kHint)))
        text->SetTitle(hint ? LoadText(hint).c_str() : L"");
}

// features_ is stored first so the ShowModeTexts call at the end reads the new mode's bits.
void LightPageControls::ShowFor(const light::ModeControls& shown, int features) {
    if (!panel_) return;
    features_ = features;
    Show(panel_->GetControl(kModeCaption), true);
    Show(modeList, true);
    Show(view, true);
    Show(panel_->GetControl(kBrightnessCaption), shown.brightness);
    Show(brightness, shown.brightness);
    Show(panel_->GetControl(kSpeedCaption), shown.speed);
    Show(speed, shown.speed);
    Show(panel_->GetControl(kDirectionCaption), shown.direction);
    for (size_t i = 0; i < direction.size(); ++i)
        Show(direction[i], i < 2 ? shown.leftRight : shown.upDown);
    Show(panel_->GetControl(kColourSetCaption), shown.colourSet);
    Show(colourSet, shown.colourSet);
    Show(multicolour, shown.multicolour);
    // One caption serves the colour button, palette and gradients, shown if any of them is.
    Show(panel_->GetControl(kColourCaption), shown.colourButton || shown.palette || shown.gradient);
    Show(colour, shown.colourButton);
    for (CColorButton* swatch : palette) Show(swatch, shown.palette);
    for (CColorButton* swatch : gradients) Show(swatch, shown.gradient);
    // The colours column stacks the palette, the gradients and red/green/blue as shown.
    const int band = page_.Height() - kBandHeight - 8;
    // The colour rows start 32 below the band, under the caption and colour button.
    int colourY = band + 32;
    for (size_t i = 0; i < palette.size(); ++i)
        Place(palette[i], page_, kColoursX + int(i) * kSwatchStep, colourY, kSwatch, kSwatch);
    // With the palette hidden the gradients take its row, since every row is placed whether shown
    // or not.
    if (shown.palette) colourY += 40;
    for (size_t i = 0; i < gradients.size(); ++i)
        Place(gradients[i], page_, kColoursX + int(i) * kSwatchStep, colourY, kSwatch, kSwatch);
    if (shown.gradient) colourY += 40;
    for (size_t i = 0; i < rgb.size(); ++i) {
        // With both swatch rows shown, red sits at band + 120, green at band + 162 and blue at
        // band + 204.
        const int y = colourY + 8 + int(i) * 42;
        Place(panel_->GetControl(kRedCaption + UINT(i)), page_, kColoursX, y + 4, 76, 22);
        Place(rgb[i], page_, kColoursX + 80, y, 156, 30);
        Place(rgbEdit[i], page_, kColoursX + 244, y, 52, 30);
    }
    for (size_t i = 0; i < rgb.size(); ++i) {
        Show(panel_->GetControl(kRedCaption + UINT(i)), shown.colourPicker);
        Show(rgb[i], shown.colourPicker);
        Show(rgbEdit[i], shown.colourPicker);
    }
    Show(wheel, shown.colourPicker);
    for (CColorButton* swatch : presets) Show(swatch, shown.colourPicker);
    for (UINT id : {kMusicCaption, kForegroundCaption, kAmplitudeCaption, kBackgroundCaption,
                    kBackgroundBrightnessCaption})
        Show(panel_->GetControl(id), shown.music);
    Show(foreground, shown.music);
    Show(amplitude, shown.music);
    Show(background, shown.music);
    Show(backgroundBrightness, shown.music);
    // Apply stays visible in every mode.
    Show(apply, true);

    // The levels column stacks the rows this mode shows; the hint of a live mode heads it, the
    // custom mode's follows its rows.
    const bool live = shown.live != light::LiveKind::None;
    // A live mode keeps band … band + 80 for its hint, so the rows start at band + 88.
    int y = band + (live ? 88 : 0);
    // Places a caption with its control 24 pixels below and moves to the next 62-pixel row.
    auto row = [&](UINT caption, MControl* control, int height, int width) {
        Place(panel_->GetControl(caption), page_, kLevelsX, y, kLevelsWidth, kCaptionHeight);
        Place(control, page_, kLevelsX, y + 24, width, height);
        y += kRow;
    };
    if (shown.brightness) row(kBrightnessCaption, brightness, 30, kLevelsWidth - 20);
    if (shown.speed) row(kSpeedCaption, speed, 30, kLevelsWidth - 20);
    if (shown.direction) {
        Place(panel_->GetControl(kDirectionCaption), page_, kLevelsX, y, kLevelsWidth,
              kCaptionHeight);
        // Left and right share their places with up and down: a mode shows one pair.
        for (size_t i = 0; i < direction.size(); ++i)
            Place(direction[i], page_, kLevelsX + int(i % 2) * 110, y + 26, 104, 24);
        y += kRow;
    }
    // The combo is narrower than the sliders' 280.
    if (shown.colourSet) row(kColourSetCaption, colourSet, 36, 200);
    if (shown.multicolour) {
        Place(multicolour, page_, kLevelsX, y + 6, kLevelsWidth, 24);
        // The check box has no caption, so it advances 40 rather than a full row.
        y += 40;
    }
    MControl* hint = panel_->GetControl(kHint);
    // A live mode's hint heads the column; otherwise it follows the last row, 60 high.
    Place(hint, page_, kLevelsX, live ? band : y + 4, kLevelsWidth, live ? 80 : 60);
    // The hint shows only with a colour set or a live mode.
    Show(hint, shown.colourSet || live);
    ShowModeTexts();
}

CRect LightPageControls::LiveNoticeArea() const {
    const int band = page_.Height() - kBandHeight - 8;
    // The area spans x 292 … 924 from the page's left and from band + 60 down to the band's
    // bottom.
    const int top = page_.top + band + 60;  // under the hint, which heads the band
    return CRect(page_.left + kLevelsX, top, page_.left + kColoursX + kColoursWidth,
                 page_.top + band + kBandHeight);
}

void LightPageControls::SetLevelMaxima(int brightnessMax, int speedMax) {
    // Both sliders get the same treatment through a structured binding over a pair list.
    for (auto [slider, maximum] : {std::pair{brightness, brightnessMax}, {speed, speedMax}}) {
        if (!slider) continue;
        slider->m_min = 1;
        // The range starts at 1, and a maximum below 1 is raised to 1, so a 0 from the layout
        // still leaves a usable range.
        slider->SetMaxProgress(std::max(1, maximum));
    }
}

void LightPageControls::ShowBrightness(int value) {
    if (brightness) brightness->SetProgress(value);
}

void LightPageControls::ShowSpeed(int value) {
    if (speed) speed->SetProgress(value);
}

// A direction outside 0 … 3 leaves every button unchecked.
void LightPageControls::ShowDirection(int shownDirection) {
    for (size_t i = 0; i < direction.size(); ++i)
        if (direction[i]) direction[i]->SetControlCheck(int(i) == shownDirection ? 1 : 0);
}

void LightPageControls::ShowColour(light::Colour value) {
    if (colour) colour->SetColor(value);
    if (wheel) wheel->ShowColour(value);
    // A preset shows checked while it is the current colour (the first of the two blacks).
    bool matched = false;
    for (size_t i = 0; i < presets.size(); ++i) {
        // `matched` stops after the first equal preset, so a colour listed twice checks only its
        // first button.
        const bool match = !matched && light::kPresetColours[i] == value;
        matched |= match;
        if (presets[i]) presets[i]->SetControlCheck(match ? 1 : 0);
    }
    // The sliders and edits show the colour split into its three channels.
    const light::Rgb parts = light::SplitColour(value);
    const int values[] = {parts.red, parts.green, parts.blue};
    for (size_t i = 0; i < rgb.size(); ++i) {
        if (rgb[i]) rgb[i]->SetProgress(values[i]);
        ShowComponentText(int(i), values[i]);
    }
}

void LightPageControls::ShowComponentText(int part, int value) {
    // A part outside 0 … 2, or a missing edit, is ignored.
    if (part < 0 || part >= int(rgbEdit.size()) || !rgbEdit[size_t(part)]) return;
    rgbEdit[size_t(part)]->SetTitle(std::to_wstring(value).c_str());
}

light::Colour LightPageControls::SliderColour() const {
    int parts[3] = {};
    // A missing slider counts as 0 for its channel.
    for (size_t i = 0; i < rgb.size(); ++i) parts[i] = rgb[i] ? rgb[i]->GetProgress() : 0;
    return light::ColourFromRgb(parts[0], parts[1], parts[2]);
}

void LightPageControls::ShowMulticolour(bool checked) {
    if (multicolour) {
        // SetCheck refuses while disabled; the box is always enabled on this page.
        multicolour->SetCheck(checked ? 1 : 0);
    }
}

void LightPageControls::ShowPaletteIndex(int index) {
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i]) palette[i]->SetControlCheck(int(i) == index ? 1 : 0);
}

void LightPageControls::ShowGradientIndex(int index) {
    for (size_t i = 0; i < gradients.size(); ++i)
        if (gradients[i]) gradients[i]->SetControlCheck(int(i) == index ? 1 : 0);
}

void LightPageControls::ShowColourSet(int set) {
    // Set numbers are also item positions, since Build adds the sets with data 0, 1 and 2 in
    // order.
    if (colourSet) colourSet->SetCurSel(set);
}

void LightPageControls::RevealMode(int row) {
    // A negative row means no mode to reveal.
    if (!modeList || row < 0) return;
    const int height = modeList->GetItemHeight(), visible = modeList->GetRect().Height();
    const int content = modeList->GetVirtualHeight();
    CScrollVertical* bar = modeList->GetScrollVertical();
    // Nothing to do when the whole list fits or there is no scroll range.
    if (content <= visible || !bar || bar->GetScrollMax() <= 0) return;
    const int offset = modeList->GetScrollOffset().y;
    // A row already wholly inside the visible window stays where it is.
    if (row * height >= offset && (row + 1) * height <= offset + visible) return;
    // With 30-high rows, a 300-high list and 900 of content, row 20 aims at 600 − 135 = 465,
    // clamped to 0 … 600.
    const int wanted = std::clamp(row * height - (visible - height) / 2, 0, content - visible);
    // Converts the pixel offset to the bar's range: 465 × max / 600.
    modeList->ScrollTo(wanted * bar->GetScrollMax() / (content - visible));
}

void LightPageControls::ShowMusic(const MusicLayerData& layer) {
    // An effect not in the list clears the selection rather than leaving the previous one.
    if (foreground && !foreground->SelectData(layer.foremode)) foreground->SetCurSel(-1);
    if (background && !background->SelectData(layer.backmode)) background->SetCurSel(-1);
    // The stored amplitude is converted to the slider's scale.
    if (amplitude) amplitude->SetProgress(light::AmplitudeToSlider(layer.fore_amplitude));
    // The stored background brightness is clamped to the slider's range.
    if (backgroundBrightness)
        backgroundBrightness->SetProgress(
            std::clamp(layer.backb_right, 0, light::kBackgroundBrightnessMax));
}
