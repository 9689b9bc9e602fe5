// MessageLoop.h — the UI thread's message queue: SDL events become window messages with their
// Windows numbers, messages and tasks posted from any thread wait here, WM_PAINT is made for dirty
// windows at most once per display frame, and WM_QUIT ends GetMessage.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vornui/Types.h"
#include "vornui/WindowMessages.h"

namespace VornUI::native {

/// Starts SDL's video and event parts once per process; the calling thread becomes the UI
/// thread. False (and the reason in LastError) when there is no video driver. UI thread.
bool Initialize();
bool IsInitialized();
std::string LastError();
bool IsUiThread();

/// Queues a message for `hwnd` and wakes the UI thread. Any thread.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/// Calls the window procedure at once on the UI thread; from another thread it posts the call
/// and waits for its result. 0 when `hwnd` is no window.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/// Runs `task` on the UI thread in queue order. Any thread.
void PostTask(std::function<void()> task);
/// Queues WM_QUIT with `exitCode`. Any thread.
void PostQuitMessage(int exitCode);

/// Waits for the next message; false when it is WM_QUIT (its exit code in wParam). UI thread.
bool GetMessage(MSG& msg);
/// The next message without waiting; false when there is none. UI thread.
bool PeekMessage(MSG& msg);
/// Hands `msg` to its window (posted tasks run here). UI thread.
LRESULT DispatchMessage(const MSG& msg);
/// Handles everything queued and paints every dirty window now, without waiting for the frame
/// time. Returns false when a WM_QUIT was met (it stays queued). `preTranslate` sees each message
/// first, as a modal loop's PreTranslateMessage does (true consumes it). For tests, benchmarks
/// and the gallery.
bool ProcessPending(const std::function<bool(MSG&)>& preTranslate = nullptr);

bool IsWindow(HWND hwnd);
/// Every window that exists, in no particular order. UI thread.
std::vector<HWND> Windows();
HWND WindowFromId(std::uint32_t sdlWindowId);
void RegisterWindow(HWND hwnd);
void UnregisterWindow(HWND hwnd);

/// Mouse capture: every mouse message goes to the capturing window. UI thread.
void SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
HWND GetFocusWindow();

/// Key state as the delivered key messages left it (virtual-key code). UI thread.
bool IsKeyDown(UINT vk);

/// From now on the loop waits on its own queue only and neither reads SDL events nor paints:
/// the display connection is gone. Any thread, also from inside Xlib's error handling.
void StopWaitingOnDisplay();

/// Display frame interval used to coalesce repaints.
int FrameIntervalMs();

}  // namespace VornUI::native
