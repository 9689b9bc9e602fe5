// Clipboard.h — the system clipboard's text. UI thread.
#pragma once

#include "base/WideString.h"

namespace VornUI::native {

bool SetClipboardText(const WideString& text);
/// Empty when the clipboard holds no text.
WideString GetClipboardText();

}  // namespace VornUI::native
