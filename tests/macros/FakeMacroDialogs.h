// FakeMacroDialogs.h — the macro page's conversations answered by the test (every page's; see
// tests/app/FakePageDialogs.h).
#pragma once

#include "macros/MacroPageDialogs.h"
#include "tests/app/FakePageDialogs.h"

using FakeMacroDialogs = FakePageDialogs<MacroPageDialogs>;
