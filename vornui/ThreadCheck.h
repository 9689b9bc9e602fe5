// ThreadCheck.h — the check that a UI-only entry of the toolkit runs on the UI thread. Only the
// UI thread touches a window or a control; other threads publish (a single-producer slot the UI
// thread pulls from) or post (native::PostTask). A UI-only entry called from another thread
// stops the process with the entry's name, in the builds and runs that check: debug and
// sanitizer builds always, any build when VORNUI_THREAD_CHECKS=1 is set (the test suite sets it).
// Before native::Initialize there is no UI thread and nothing is checked.
#pragma once

#include "vornui/native/MessageLoop.h"

namespace VornUI {

namespace detail {
extern bool threadChecks;  // set at load time, changed only by SetThreadChecks
[[noreturn]] void StopOffUiThread(const char* where);
}  // namespace detail

/// Stops the process, naming `where`, when checks are on and the caller is not the UI thread.
/// Any thread.
inline void AssertUiThread(const char* where = __builtin_FUNCTION()) {
    if (detail::threadChecks && native::IsInitialized() && !native::IsUiThread())
        detail::StopOffUiThread(where);
}

/// Whether AssertUiThread checks. Any thread.
inline bool ThreadChecksOn() {
    return detail::threadChecks;
}
/// Turns the checks on or off (tests). Call before other threads start.
void SetThreadChecks(bool on);

}  // namespace VornUI
