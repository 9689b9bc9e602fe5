// PasteKeys.h — presses Control+V on the X display as a user would, through the XTest extension:
// the window that has the keyboard focus pastes what the clipboard holds. Any thread (it opens a
// display connection of its own); it blocks for as long as the V key is held.
#pragma once

#include <chrono>

/// Control down, V down, `hold`, V up, Control up. False without an X display or XTest.
bool PressControlV(std::chrono::milliseconds hold);
