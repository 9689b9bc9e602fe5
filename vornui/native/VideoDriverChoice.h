// VideoDriverChoice.h — which SDL video driver the toolkit starts on in a Linux session. The
// toolkit places its own pop-ups (tooltips, menus, drop-downs) at screen positions, which Wayland
// does not allow, and SDL2's Wayland pop-ups cannot be placed relative to their parent; so in a
// Wayland session the toolkit runs through XWayland whenever XWayland is there.
#pragma once

#include <string>

namespace VornUI::native {

struct VideoDriverChoice {
    std::string driver;  // the driver to start with; empty leaves SDL's own choice
    std::string notice;  // a line for stderr; empty when there is nothing to tell the user
};

/// The choice for the user's SDL_VIDEODRIVER (`requested`, may be null or a comma-separated
/// list), WAYLAND_DISPLAY and DISPLAY (null when unset). A driver the user named is kept unless
/// it is Wayland while XWayland is there; without a choice, a session with both displays runs
/// through XWayland. Any thread.
VideoDriverChoice ChooseVideoDriver(const char* requested, const char* waylandDisplay,
                                    const char* x11Display);

/// Applies ChooseVideoDriver to this process before SDL's video starts (the environment is left
/// alone, so programs the user starts from here do not inherit it) and prints its notice. UI
/// thread, before Initialize's SDL_Init.
void ApplyVideoDriverChoice();

/// True when SDL runs on its Wayland driver (no XWayland was there). UI thread.
bool RunsOnWayland();

}  // namespace VornUI::native
