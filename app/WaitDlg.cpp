// WaitDlg.cpp — the wait dialog's window and animation.
#include "app/WaitDlg.h"

#include "app/DialogLook.h"
#include "vornui/controls/CGifPicture.h"
#include "vornui/controls/MText.h"

using namespace VornUI;

CRect WaitDlg::PlaceOver(const CRect& parentRect) {
    const int left = parentRect.left + (parentRect.Width() - kSize) / 2;
    const int top = parentRect.top + (parentRect.Height() - kSize) / 2;
    return CRect(left, top, left + kSize, top + kSize);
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

void WaitDlg::ShowWait(HWND parent) {
    CRect parentRect;
    if (parent) parentRect = parent->ScreenRect();
    if (!Create(parent, L"WaitDlg", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                WS_EX_TOOLWINDOW, PlaceOver(parentRect))) {
        return;
    }
    ShowModal(SW_SHOW);
}
