// X11ErrorFilter.h — keeps a harmless X protocol error from ending the program. Xlib's default
// error handler exits on any error; the one SDL 2.26 can cause in normal use is a BadWindow from
// the event it sends to wake the UI thread's event loop when another thread posts work, aimed at
// a window that was just destroyed (a dialog closing while the worker reports progress).
#pragma once

/// Installs the filter over the current X error handler: BadWindow errors of SendEvent requests
/// are ignored, every other error goes to the handler that was there before. Main thread, once
/// the display is open.
void IgnoreStaleWindowWakeups();
