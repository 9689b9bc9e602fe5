// LiveLighting.h — the keyboard's live lights: the music analyser and the screen sampler behind
// one object. The light page says which source runs and with which settings; the worker asks it
// for the colours of each live frame. Nothing captures, samples or renders while no source runs.
#pragma once

#include <atomic>
#include <vector>

#include "app/LayoutInfo.h"
#include "device/KeyboardSession.h"
#include "device/TaskCodes.h"

/// The music layer's settings, as the light page's music controls set them.
struct MusicSettings {
    int foreground_effect = 1;        // foremode
    int amplitude = 300;              // fore_amplitude
    int background_effect = 0;        // backmode
    int background_brightness = 100;  // backb_right, in percent
};

class LiveLighting {
public:
    LiveLighting();
    ~LiveLighting();
    LiveLighting(const LiveLighting&) = delete;
    LiveLighting& operator=(const LiveLighting&) = delete;

    /// Starts the source's capture or sampling (and stops the other), or stops both for None.
    /// UI thread.
    void SetSource(Tessarin::LiveSource source);
    /// The source running now. Any thread.
    Tessarin::LiveSource Source() const { return source_; }
    /// Hands new music settings to the analyser; its next frame uses all of them, never half.
    /// UI thread.
    void SetMusicSettings(const MusicSettings& settings);
    /// The loaded layout's key grid (rows, columns, the key code of each cell). UI thread.
    void SetKeyGrid(const LayoutInfo& layout);
    /// Fills `keys` with the colour of every key of the grid from the last finished picture or
    /// screen sample. False when no source runs. Worker thread.
    bool SampleKeyColours(std::vector<Tessarin::ViewKey>& keys);

private:
    std::atomic<Tessarin::LiveSource> source_{Tessarin::LiveSource::None};
};
