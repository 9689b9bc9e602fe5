// LiveLighting.cpp — the live-light sources. Until the analyser and the sampler arrive, no source
// produces colours.
#include "lighting/LiveLighting.h"

LiveLighting::LiveLighting() = default;
LiveLighting::~LiveLighting() = default;

void LiveLighting::SetSource(Tessarin::LiveSource source) {
    source_ = source;
}

void LiveLighting::SetMusicSettings(const MusicSettings&) {}

void LiveLighting::SetKeyGrid(const LayoutInfo&) {}

bool LiveLighting::SampleKeyColours(std::vector<Tessarin::ViewKey>& keys) {
    keys.clear();
    return false;
}
