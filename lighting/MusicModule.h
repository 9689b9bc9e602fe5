// MusicModule.h — the music lights' heavy libraries live in a module of their own,
// "libTessarinMusic.so" beside the program: the sound server's client (libpulse and the codecs it
// brings) and FFTW. The program loads it the first time the music mode runs, so a start that
// never plays music maps neither; MusicModuleAbi.h is what the module exports.
#pragma once

#include <memory>
#include <string>

#include "lighting/SpectrumTransform.h"
#include "platform/AudioCapture.h"

namespace Tessarin::music_module {

/// A capture of the sound server that loads the module when it first starts, then forwards to
/// the module's capture. Without the module it captures nothing (and says why once on stderr).
/// Any thread may make one; the reader's thread uses it as any AudioCapture.
std::unique_ptr<AudioCapture> DeferredServerCapture();

/// A new FFTW transform from the module (loaded now when it is not yet), or null when the module
/// cannot be loaded. Any thread.
std::unique_ptr<SpectrumTransform> MakeTransform();

/// Whether the module is loaded, and the reason when loading failed. Any thread.
bool Loaded();
std::string LoadError();

}  // namespace Tessarin::music_module
