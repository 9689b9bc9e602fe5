// MusicModuleAbi.h — what the music module exports: one C function that hands out its factories.
// The program and the module are built together, so the C++ types may cross; the version guards
// against a module left from another build.
#pragma once

#include "lighting/SpectrumTransform.h"
#include "platform/AudioCapture.h"

extern "C" {

struct TessarinMusicParts {
    int version;
    /// The sound server's capture (the caller owns it).
    Tessarin::AudioCapture* (*makeCapture)();
    /// An FFTW transform of SpectrumTransform::kSize points (the caller owns it).
    Tessarin::SpectrumTransform* (*makeTransform)();
};

/// The module's entry; its name is looked up with dlsym.
const TessarinMusicParts* tessarin_music_parts();
}

namespace Tessarin {
inline constexpr int kMusicModuleVersion = 1;
inline constexpr const char* kMusicModuleFile = "libTessarinMusic.so";
inline constexpr const char* kMusicModuleEntry = "tessarin_music_parts";
}  // namespace Tessarin
