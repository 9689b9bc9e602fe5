// WaitDlg.cpp — the wait dialog's window and animation.
#include "app/WaitDlg.h"

#include <algorithm>

#include "app/DialogLook.h"
#include "app/Language.h"
#include "app/TextNumbers.h"
#include "base/WideFormat.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/CGifPicture.h"
#include "vornui/controls/MText.h"
#include "vornui/native/MessageLoop.h"

using namespace VornUI;

namespace {

// The bar right of the animation: its track and where the count stands above it.
constexpr int kBarLeft = WaitDlg::kSize + 8;
// With kSize 102 the bar runs from x 110 to 380, so the track is 270 pixels wide in the 400-pixel
// dialog.
constexpr int kBarRight = WaitDlg::kProgressWidth - 20;
constexpr CRect kTextPlace(kBarLeft, 22, kBarRight, 48);
constexpr CRect kTrackPlace(kBarLeft, 58, kBarRight, 68);
constexpr DWORD kTrackColour = 0x4A4A4A;  // 0x00BBGGRR
constexpr DWORD kFillColour = 0x0DA8FD;   // the accent, as 0x00BBGGRR

}  // namespace

CRect WaitDlg::PlaceOver(const CRect& parentRect, int width) {
    // Centres the dialog on the parent: a parent from x 0 to 800 and the default width 102 put the
    // left edge at 349, and a wider dialog is centred the same way.
    const int left = parentRect.left + (parentRect.Width() - width) / 2;
    const int top = parentRect.top + (parentRect.Height() - kSize) / 2;
    return CRect(left, top, left + width, top + kSize);
}

int WaitDlg::OnInitDialog() {
    MDialog::OnInitDialog();
    m_pm.SetBackColor(0x333333, 0x333333);
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetMTimer(10);
    EnableWndDrag(1);
    return 1;
}

void WaitDlg::InitUI(CRect) {
    SetLayeredWindow(1);
    const CRect place(1, 1, kSize - 1, kSize - 1);
    // The animation fills the square inside a one-pixel border and runs on its own timer.
    if (MControl* animation = CreateControl(L"CGifPicture", kAnimation, place)) {
        auto* gif = static_cast<CGifPicture*>(animation);
        gif->SetImage(L"loading.gif", 0);
        gif->SetRunState(1, 0);
        gif->AddMTimer();
        gif->SetRunTimer(1);
        return;
    }
    // Without the animated picture control a still label says the same.
    if (auto* label = static_cast<MText*>(CreateControl(L"MText", kAnimation, place, L"\u2026"))) {
        label->SetFontWidth(36);
        label->SetTextColor(dialog_look::kAccent);
        label->SetAlignment(DT_CENTER, DT_VCENTER);
    }
}

void WaitDlg::ShowProgress(int done, int total) {
    if (total < 1 || !HasWindow()) return;
    // total_ stays 0 only until the first accepted call, because totals below 1 return early, so
    // the widening and the progress controls are built exactly once.
    const bool first = total_ == 0;
    // A done count outside 0 … total is clamped, so the fill never runs past its track.
    done_ = std::clamp(done, 0, total);
    total_ = total;
    if (first) BuildProgress();
    if (auto* text = static_cast<MText*>(GetControl(kProgressText)))
        text->SetTitle(FormatWide(LoadText(text::kWritingKeys).c_str(), done_, total_).c_str());
    if (MControl* fill = GetControl(kProgressFill)) {
        // Example: 3 of 8 gives 375 permille, so the fill covers 270 * 375 / 1000 = 101 pixels of
        // the track.
        const int width = kTrackPlace.Width() * ProgressPermille() / 1000;
        fill->SetRect(
            CRect(kTrackPlace.left, kTrackPlace.top, kTrackPlace.left + width, kTrackPlace.bottom));
        // At 0 the fill would have no width, so it is hidden instead.
        fill->SetVisible(width > 0);
    }
}

void WaitDlg::BuildProgress() {
    // Wider, and centred over the main window again.
    CRect parentRect;
    // Without a live parent the rectangle stays as it was constructed, and the dialog is placed
    // relative to that.
    if (native::IsWindow(parent_)) parentRect = parent_->ScreenRect();
    const CRect place = PlaceOver(parentRect, kProgressWidth);
    // Only the width changes: the height stays kSize, and the count and bar are laid out in the
    // wider client area.
    MoveWindow(&place, 1);
    if (auto* text = static_cast<MText*>(CreateControl(L"MText", kProgressText, kTextPlace))) {
        text->SetFontWidth(15);
        text->SetTextColor(0xFFFFFFFF);
        text->SetAlignment(DT_LEFT, DT_VCENTER);
    }
    if (auto* track = static_cast<CArea*>(CreateControl(L"CArea", kProgressTrack, kTrackPlace)))
        track->SetTransparent(0, 0, kTrackColour);
    if (auto* fill = static_cast<CArea*>(CreateControl(L"CArea", kProgressFill, kTrackPlace)))
        fill->SetTransparent(0, 0, kFillColour);
}

void WaitDlg::ShowWait(HWND parent) {
    // Kept so that a later progress can centre the widened dialog over the same parent.
    parent_ = parent;
    CRect parentRect;
    if (parent) parentRect = parent->ScreenRect();
    // When the window cannot be created the call returns at once, without a modal loop.
    if (!Create(parent, L"WaitDlg", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                WS_EX_TOOLWINDOW, PlaceOver(parentRect))) {
        return;
    }
    // Blocks in the modal loop until DoOK is called.
    ShowModal(SW_SHOW);
}
