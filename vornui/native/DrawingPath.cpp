// DrawingPath.cpp — SDL's X11 framebuffer for painted windows.
#include "vornui/native/DrawingPath.h"

#include <SDL.h>

#include <cstring>

namespace VornUI::native {

void ChooseDrawingPath() {
    // X11's framebuffer is a shared-memory image (plain XPutImage where shared memory is not
    // offered). The other drivers either have no framebuffer of their own (Wayland, which needs
    // the renderer) or never use a renderer (dummy, offscreen): SDL keeps its own choice there.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // A normal-priority hint: SDL lets the environment variable of the same name win over it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace VornUI::native
