// VideoDriverChoice.cpp — XWayland first in Wayland sessions.
#include "vornui/native/VideoDriverChoice.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VornUI::native {
namespace {

// An empty variable counts as unset, just like a missing one.
bool Set(const char* value) {
    return value && *value;
}

/// The first driver of SDL's comma-separated list, lower case.
std::string FirstDriver(const char* list) {
    std::string first;
    // Reads up to the first comma and drops whitespace anywhere, so " Wayland , x11" gives
    // "wayland".
    for (const char* c = list; *c && *c != ','; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c)))
            first += char(std::tolower(static_cast<unsigned char>(*c)));
    return first;
}

}  // namespace

VideoDriverChoice ChooseVideoDriver(const char* requested, const char* waylandDisplay,
                                    const char* x11Display) {
    if (Set(requested)) {
        // Only the first driver is compared: "x11,wayland" is kept, and the empty result leaves
        // SDL to read the user's variable.
        if (FirstDriver(requested) != "wayland") return {};  // the user's choice stands
        if (Set(x11Display)) {
            return {"x11", std::string("SDL_VIDEODRIVER=") + requested +
                               " is not used: this program places its tooltips and menus at "
                               "screen positions, which Wayland does not allow; it runs through "
                               "XWayland (DISPLAY=" +
                               x11Display + ") instead"};
        }
        // An empty driver leaves the user's Wayland request in effect; only the notice is printed.
        return {"",
                "no XWayland (DISPLAY is not set): running on Wayland itself, where tooltips "
                "and menus open as windows the compositor places"};
    }
    // Without a request, XWayland is chosen silently when both displays exist; otherwise SDL
    // chooses.
    if (Set(waylandDisplay) && Set(x11Display)) return {"x11", ""};
    return {};
}

void ApplyVideoDriverChoice() {
    VideoDriverChoice choice = ChooseVideoDriver(
        std::getenv("SDL_VIDEODRIVER"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    if (!choice.notice.empty()) std::fprintf(stderr, "VornUI: %s\n", choice.notice.c_str());
    // An overriding hint outranks the environment variable and stays in this process.
    if (!choice.driver.empty())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, choice.driver.c_str(), SDL_HINT_OVERRIDE);
}

bool RunsOnWayland() {
    // Before SDL's video starts this is null, so the answer is false.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "wayland") == 0;
}

}  // namespace VornUI::native
