// Clipboard.cpp — clipboard text through SDL.
#include "vornui/native/Clipboard.h"

#include <SDL.h>

#include "base/TextConvert.h"

namespace VornUI::native {

bool SetClipboardText(const WideString& text) {
    // SDL returns 0 on success; the text goes out as UTF-8.
    return SDL_SetClipboardText(ToUtf8(text).c_str()) == 0;
}

WideString GetClipboardText() {
    char* text = SDL_GetClipboardText();
    // SDL returns a string it allocated; it is freed once converted.
    if (!text) return {};
    WideString result = FromUtf8(text);
    SDL_free(text);
    return result;
}

}  // namespace VornUI::native
