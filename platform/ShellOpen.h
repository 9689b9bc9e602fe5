// ShellOpen.h — opens an address or a file the way the desktop does (xdg-open), without waiting
// for it. Any thread.
#pragma once

#include "base/WideString.h"

/// Starts the desktop's opener for `target` (a web address or a file path). False when `target`
/// is empty or starts with "-", or the opener could not be started; what the opener does afterwards
/// is not watched.
bool ShellOpen(const WideString& target);
