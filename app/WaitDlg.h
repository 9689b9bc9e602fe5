// WaitDlg.h — the small borderless window with a running animation that stays over the main
// window while the worker thread talks to the keyboard. The worker closes it with DoOK, which
// only posts a message, so that call is safe from any thread; everything else is UI thread.
#pragma once

#include "base/WideString.h"
#include "vornui/MDialog.h"

class WaitDlg : public VornUI::MDialog {
public:
    static constexpr int kSize = 102;
    enum ControlId : VornUI::UINT { kAnimation = 30 };

    int OnInitDialog() override;
    void InitUI(VornUI::CRect client) override;

    /// Creates the window over `parent`, centred on the parent's rectangle without clamping to
    /// the screen, and runs it modally until somebody calls DoOK. UI thread.
    void ShowWait(VornUI::HWND parent);

    /// Where the dialog goes for a parent at `parentRect` (screen coordinates).
    static VornUI::CRect PlaceOver(const VornUI::CRect& parentRect);

private:
    int unusedNumber_ = 0;  // kept for the callers that set it; nothing reads it
    WideString unusedText_;
};
