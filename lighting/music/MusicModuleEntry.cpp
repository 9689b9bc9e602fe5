// MusicModuleEntry.cpp — the music module's one export: the sound server's capture and the FFTW
// transform.
#include "lighting/MusicModuleAbi.h"
#include "lighting/music/FftwTransform.h"

namespace {

Tessarin::AudioCapture* MakeCapture() {
    return Tessarin::MakeServerAudioCapture().release();
}

Tessarin::SpectrumTransform* MakeTransform() {
    return new Tessarin::FftwTransform;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const TessarinMusicParts* tessarin_music_parts() {
    static const TessarinMusicParts parts{Tessarin::kMusicModuleVersion, &MakeCapture,
                                          &MakeTransform};
    return &parts;
}
