// MusicLayer.cpp — the stored music layer.
#include "lighting/MusicLayer.h"

#include <algorithm>

#include "storage/DeviceDatabase.h"

namespace light {

int DefaultForegroundEffect(bool rgbKeyboard) {
    return rgbKeyboard ? 17 : 1;
}

bool LoadMusicLayer(DeviceDatabase& database, const WideString& name, bool rgbKeyboard,
                    MusicLayerData& layer) {
    // Fills in the defaults first, so `layer` holds them if the transaction or the final read
    // fails.
    layer = MusicLayerData{};
    layer.foremode = DefaultForegroundEffect(rgbKeyboard);
    layer.fore_amplitude = 300;
    layer.backmode = 0;
    layer.backb_right = 100;
    const bool made = database.RunInTransaction([&] {
        // Only an empty table gets a layer. Its insert and its selection share one transaction, so
        // a failure in either makes `made` false.
        if (database.CountMusicLayers() > 0) return true;
        return database.AddMusicLayer(name, layer.foremode) != 0 && database.SelectMusicLayer();
    });
    if (!made) return false;
    int selected = database.GetSelectedMusicLayer();
    // A layer that lost its mark is still the one layer there is.
    if (selected == 0) selected = 1;
    return database.GetMusicLayer(selected, layer);
}

bool SaveMusicLayer(DeviceDatabase& database, const MusicLayerData& layer) {
    return database.UpdateMusicLayer(layer);
}

MusicSettings ToMusicSettings(const MusicLayerData& layer) {
    MusicSettings settings;
    settings.foreground_effect = layer.foremode;
    settings.amplitude = layer.fore_amplitude;
    settings.background_effect = layer.backmode;
    settings.background_brightness = layer.backb_right;
    return settings;
}

// Integer division truncates: a stored 302 gives position 60, which stores back as 300. Amplitudes
// above 1000 or below 0 clamp to the slider's ends.
int AmplitudeToSlider(int amplitude) {
    return std::clamp(amplitude / kAmplitudeStep, 0, kAmplitudeSliderMax);
}

}  // namespace light
