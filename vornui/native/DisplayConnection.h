// DisplayConnection.h — notices that the connection to the display server is gone (the X server
// ended or was reset, the compositor crashed, the session logged out) and turns it into one call
// on the UI thread, so the program runs its orderly exit instead of dying inside Xlib or spinning
// with no window. A process still running a moment later ends with kExitDisplayLost.
#pragma once

#include <functional>

namespace VornUI::native {

/// The exit code of a process whose display went away.
inline constexpr int kExitDisplayLost = 3;
/// How long the orderly exit may take once the display is gone.
inline constexpr int kDisplayLostGraceMs = 1500;

/// Sets what runs on the UI thread when the display is lost (once). Without one, the UI thread's
/// loop gets WM_QUIT with kExitDisplayLost. UI thread.
void SetDisplayLostHandler(std::function<void()> handler);
/// True once the display connection was lost. Any thread.
bool IsDisplayLost();
/// Records the loss: a message on stderr, the handler queued for the UI thread, and the deadline
/// after which the process ends anyway. Only the first call counts. Any thread.
void ReportDisplayLost(const char* why);
/// Watches the X connection SDL uses for `sdlWindow` (an SDL_Window*): a broken connection is
/// reported instead of ending the process from inside Xlib. Nothing for other drivers. UI thread.
void WatchX11Connection(void* sdlWindow);
/// True once the UI thread waits on the X connection itself (WaitForX11). Any thread.
bool WaitsOnX11();
/// Waits up to `waitMs` (-1: no limit) until SDL's X connection or `wakeFd` can be read; returns
/// at once when events already wait in Xlib's queue. SDL_WaitEvent is not used on X: on a broken
/// connection it loops inside SDL for ever, where the loss could never be acted on. UI thread.
void WaitForX11(int wakeFd, int waitMs);

}  // namespace VornUI::native
