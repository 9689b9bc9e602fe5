// DummyVideo.h — starts the toolkit's native layer on SDL's dummy video driver (unless the test's
// environment names another driver), for tests that make windows without a screen. Shared by the
// toolkit's, the program widgets' and the shell windows' tests.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include "vornui/native/MessageLoop.h"

/// Success once the native layer runs; otherwise the reason it gave. UI thread.
inline ::testing::AssertionResult StartDummyVideo() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (VornUI::native::Initialize()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << VornUI::native::LastError();
}
