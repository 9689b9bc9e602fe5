// ShellTexts.h — the language services of the application shell (text lookup, current language,
// default-name rule) in the form the key functions and profile lists take them. Any thread.
#pragma once

#include "storage/ProfileTexts.h"

/// The current language's texts, as the program shows them.
ProfileTexts ShellTexts();
