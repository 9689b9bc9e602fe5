// InputInjection.cpp — synthetic SDL events addressed to a window.
#include "vornui/native/InputInjection.h"

#include <SDL.h>

#include <cstring>

#include "vornui/VirtualKeys.h"
#include "vornui/native/KeyMap.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"
#include "vornui/native/PixelScale.h"

namespace VornUI::native {
namespace {

// The buttons and last position of injected events only, so motion events carry the held buttons
// and a delta; the position starts at 0,0.
std::uint32_t g_buttons = 0;  // buttons the injected events hold down (UI thread)
int g_x = 0, g_y = 0;

Uint32 IdOf(HWND hwnd) {
    // Events for a window that no longer exists get window ID 0.
    return IsWindow(hwnd) ? hwnd->id() : 0;
}

}  // namespace

void InjectMouseMove(HWND hwnd, int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = IdOf(hwnd);
    ev.motion.x = ToDevice(x);
    ev.motion.y = ToDevice(y);
    // The delta is taken from the previous injected position, in the caller's units.
    ev.motion.xrel = x - g_x;
    ev.motion.yrel = y - g_y;
    ev.motion.state = g_buttons;
    g_x = x;
    g_y = y;
    SDL_PushEvent(&ev);
}

void InjectMouseButton(HWND hwnd, MouseButton button, bool down, int x, int y, int clicks) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.windowID = IdOf(hwnd);
    // Any button other than Left and Right becomes the middle button.
    ev.button.button = button == MouseButton::Left    ? SDL_BUTTON_LEFT
                       : button == MouseButton::Right ? SDL_BUTTON_RIGHT
                                                      : SDL_BUTTON_MIDDLE;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = Uint8(clicks);
    ev.button.x = ToDevice(x);
    ev.button.y = ToDevice(y);
    std::uint32_t mask = SDL_BUTTON(ev.button.button);
    // Press or release updates the held mask that later motion events report.
    g_buttons = down ? (g_buttons | mask) : (g_buttons & ~mask);
    g_x = x;
    g_y = y;
    SDL_PushEvent(&ev);
}

void InjectMouseWheel(HWND hwnd, int notches) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.windowID = IdOf(hwnd);
    // A positive count is a notch away from the user under SDL's normal direction.
    ev.wheel.y = notches;
    ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&ev);
}

void InjectMouseLeave(HWND hwnd) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = IdOf(hwnd);
    ev.window.event = SDL_WINDOWEVENT_LEAVE;
    SDL_PushEvent(&ev);
}

void InjectFocus(HWND hwnd, bool gained) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = IdOf(hwnd);
    ev.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&ev);
}

static void PushKey(HWND hwnd, int scancode, bool down, Uint16 mod) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = IdOf(hwnd);
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = SDL_Scancode(scancode);
    // The key code is looked up from the scancode under the current keyboard layout.
    ev.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
}

void InjectKey(HWND hwnd, UINT virtualKey, bool down, unsigned modifiers) {
    // Num Lock is always reported as on.
    Uint16 mod = KMOD_NUM;
    if (modifiers & kInjectShift) mod |= KMOD_LSHIFT;
    if (modifiers & kInjectCtrl) mod |= KMOD_LCTRL;
    if (modifiers & kInjectAlt) mod |= KMOD_LALT;
    // The loops test bit i of `modifiers` for modKeys[i], so the order here is Shift, Ctrl, Alt.
    const int modKeys[3] = {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT};
    if (down) {
        // On press the modifiers go down before the key; on release they come up after it, in
        // reverse order.
        for (int i = 0; i < 3; ++i)
            if (modifiers & (1u << i)) PushKey(hwnd, modKeys[i], true, mod);
    }
    int scancode = ScancodeOfVirtualKey(virtualKey);
    // A virtual key with no scancode pushes no key event, but the modifier events are still sent.
    if (scancode) PushKey(hwnd, scancode, down, mod);
    if (!down) {
        for (int i = 2; i >= 0; --i)
            if (modifiers & (1u << i)) PushKey(hwnd, modKeys[i], false, mod);
    }
}

void InjectText(HWND hwnd, const char* utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = IdOf(hwnd);
    // The event is zeroed and at most size - 1 bytes are copied, so the text stays terminated;
    // longer text is cut.
    std::strncpy(ev.text.text, utf8, sizeof(ev.text.text) - 1);
    SDL_PushEvent(&ev);
}

}  // namespace VornUI::native
