// X11Desktop.h — what the toolkit asks of an X desktop beyond SDL: whether a window manager runs
// (then it moves windows and places dialogs, and the toolkit must ask it to), and marking an owned
// window as its owner's dialog. Every call does nothing (or answers false) on other video drivers.
// UI thread.
#pragma once

struct SDL_Window;

namespace VornUI::native::x11 {

/// True when an EWMH window manager runs on the display of `window`: the root window's
/// _NET_SUPPORTING_WM_CHECK names a window that names itself.
bool WindowManagerRunning(SDL_Window* window);

/// Before `window` is first shown: it belongs to `owner` (WM_TRANSIENT_FOR), and with `dialog`
/// its window type becomes _NET_WM_WINDOW_TYPE_DIALOG, so window managers keep it over its owner.
void MarkOwned(SDL_Window* window, SDL_Window* owner, bool dialog);

/// Hands the move of `window` to the window manager (_NET_WM_MOVERESIZE as if it began with the
/// press at root point `pressX`, `pressY`, so the window catches up with the pointer) — but only
/// while the left button is still down: a window manager told after the release would move the
/// window with the pointer until the next click. True when the move was handed over.
bool StartWindowManagerMove(SDL_Window* window, int pressX, int pressY);

}  // namespace VornUI::native::x11
