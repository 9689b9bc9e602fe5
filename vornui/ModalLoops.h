// ModalLoops.h — how many modal loops (MWindow::ShowModal) run now, nested in each other: the main
// window's own, and one for each dialog shown over it. The program asks before it lets a script
// change what an open dialog may rely on. UI thread.
#pragma once

namespace VornUI {

int ModalLoopsRunning();

}  // namespace VornUI
