// DialogLook.h — how the program's windows look where a skin image is missing: a dark fill with a
// thin amber frame behind a dialog, and a framed plate behind a button whose face did not load,
// so every window stays readable and usable with an incomplete skin folder. UI thread.
#pragma once

#include "vornui/MControlFont.h"
#include "vornui/MDialog.h"

namespace dialog_look {

/// The program's accent colour (ARGB), used for frames and highlighted texts.
inline constexpr VornUI::Color kAccent = 0xFF10A8FD;

/// Fills the dialog's background dark with a 1-pixel accent frame (under any skin image).
void PaintPopupBackground(VornUI::MDialog& dialog);

/// Puts a framed plate under `button` (in the dialog's area list) when its skin image is missing.
void MarkButtonWithoutSkin(VornUI::MDialog& dialog, VornUI::MControlFont& button);

}  // namespace dialog_look
