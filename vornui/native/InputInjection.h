// InputInjection.h — synthetic mouse and key events put into the SDL event queue, so that tests
// and the gallery drive windows through the same translation real input takes. UI thread.
#pragma once

#include "vornui/Types.h"

namespace VornUI::native {

enum class MouseButton { Left, Right, Middle };

void InjectMouseMove(HWND hwnd, int x, int y);
/// `clicks` 2 makes a double click.
void InjectMouseButton(HWND hwnd, MouseButton button, bool down, int x, int y, int clicks = 1);
/// `notches` > 0 away from the user, < 0 towards the user.
void InjectMouseWheel(HWND hwnd, int notches);
void InjectMouseLeave(HWND hwnd);
/// A key by virtual-key code, with modifier keys held (VK_SHIFT, VK_CONTROL, VK_MENU bits as
/// MK-style flags: 1 Shift, 2 Ctrl, 4 Alt).
enum : unsigned { kInjectShift = 1, kInjectCtrl = 2, kInjectAlt = 4 };
void InjectKey(HWND hwnd, UINT virtualKey, bool down, unsigned modifiers = 0);
void InjectText(HWND hwnd, const char* utf8);
void InjectFocus(HWND hwnd, bool gained);

}  // namespace VornUI::native
