// StartWarmUp.h — what a program's first paint needs, prepared on a thread of its own while the
// UI thread opens the display and builds the window: fontconfig's configuration with the shipped
// fonts, the text library, and the skin pictures the first window shows. The UI thread then finds
// them ready (or waits for the one picture still being decoded) instead of doing the work in turn.
#pragma once

#include <vector>

#include "base/WideString.h"

namespace VornUI {

class StartWarmUp {
public:
    /// Starts the warm-up for the skin files named (as MImageList names them). Once; the thread
    /// that later runs the toolkit, before the display is opened.
    static void Begin(const std::vector<WideString>& skinFiles);
    /// Waits for the warm-up and lets go of its pictures: the controls showing them keep their
    /// own, and the rest stay within the decoded pictures' budget. UI thread; the toolkit calls
    /// it after the first paint. Nothing when no warm-up began.
    static void End();
};

}  // namespace VornUI
