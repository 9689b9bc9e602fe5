// WaitDlg.h — the small borderless window with a running animation that stays over the main
// window while the worker thread talks to the keyboard; during a long write it widens to show a
// progress bar with "writing keys n of m". The worker closes it with DoOK, which only posts a
// message, so that call is safe from any thread; everything else is UI thread.
#pragma once

#include "base/WideString.h"
#include "vornui/MDialog.h"

class WaitDlg : public VornUI::MDialog {
public:
    static constexpr int kSize = 102;
    static constexpr int kProgressWidth = 400;  // the width once a progress shows
    enum ControlId : VornUI::UINT {
        kAnimation = 30,
        kProgressText = 31,
        kProgressTrack = 32,
        kProgressFill = 33,
    };

    int OnInitDialog() override;
    void InitUI(VornUI::CRect client) override;

    /// Creates the window over `parent`, centred on the parent's rectangle without clamping to
    /// the screen, and runs it modally until somebody calls DoOK. UI thread.
    void ShowWait(VornUI::HWND parent);

    /// Where the dialog goes for a parent at `parentRect` (screen coordinates).
    static VornUI::CRect PlaceOver(const VornUI::CRect& parentRect, int width = kSize);

    /// `done` of `total` keys are written: the first call widens the dialog to show the count
    /// and a bar, later ones move them on. Nothing happens for a total below 1. UI thread.
    void ShowProgress(int done, int total);
    /// The share of the bar filled, 0 … 1000 (0 before any progress).
    int ProgressPermille() const { return total_ > 0 ? int(1000LL * done_ / total_) : 0; }

private:
    void BuildProgress();

    VornUI::HWND parent_ = nullptr;
    int done_ = 0;
    int total_ = 0;
    int unusedNumber_ = 0;  // kept for the callers that set it; nothing reads it
    WideString unusedText_;
};
