// Fonts.h — faces the toolkit draws with: font files the program ships are added to the process
// (fontconfig application fonts) under the face name the program asks for ("Arial"), and a face
// name resolves to the family that pango should use. UI thread, but for PrepareShippedFonts.
#pragma once

#include <string>

#include "base/WideString.h"

namespace VornUI::Fonts {

/// Adds the font file at `path` and makes `face` resolve to its family. False when unreadable.
bool AddFontFile(const WideString& face, const std::string& path);
/// The family to draw `face` with: a shipped file's family when one was added under that name,
/// else `face` itself (fontconfig finds the system's match and falls back per character).
std::string ResolveFamily(const WideString& face);
/// True when the system or the added files have a face matching `face` closely by family name.
bool HasFace(const WideString& face);
/// Adds the fonts shipped in the program folder ("font/Arial.ttf", the embedded face) once.
void AddShippedFonts();
/// The part of AddShippedFonts that needs no pango: reads fontconfig's configuration and adds
/// the shipped files to it, once. Any thread (the start's warm-up runs it while the UI thread
/// opens the display); AddShippedFonts waits for it when it runs on another thread.
void PrepareShippedFonts();

}  // namespace VornUI::Fonts
