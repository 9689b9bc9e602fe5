// AccessBridge.h — puts the program's windows and controls on the desktop's accessibility bus
// (AT-SPI2) while an assistive technology listens. At start it only asks the session bus whether
// one does (org.a11y.Status: IsEnabled or ScreenReaderEnabled) and keeps one idle thread that
// hears the answer change; the accessibility bus is joined, and the objects and events of
// vornui/access/ are served, only once the answer is yes. A program without assistive
// technology therefore builds nothing and wakes never. NO_AT_BRIDGE=1 (the variable other
// toolkits honour) keeps it off.
#pragma once

#include "base/WideString.h"

namespace VornUI::native::access {

/// Starts following the session's accessibility status; `programName` is what screen readers
/// call the program. UI thread, once (later calls do nothing).
void StartWhenListened(const WideString& programName);
/// The first window has painted: the watch begins its work now (at the latest a second after it
/// started), so its bus connection does not compete with the first paint. UI thread.
void FirstPaintDone();
/// Whether the program is on the accessibility bus now. UI thread.
bool IsServing();

}  // namespace VornUI::native::access
