// UIMessageBox.cpp — the message box's controls and results.
#include "app/UIMessageBox.h"

#include <algorithm>
#include <memory>

#include "app/DialogLook.h"
#include "app/Language.h"
#include "app/TextNumbers.h"
#include "vornui/Notifications.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MText.h"

using namespace VornUI;

// Only kMessageBoxOk and kMessageBoxOkCancel create buttons and dialog keys; any other kind leaves
// the box without either.
CUIMessageBox::CUIMessageBox(WideString title, WideString message, int kind)
    : title_(std::move(title)), message_(std::move(message)), kind_(kind) {}

// Must be called before the box runs: RunBox reads Width and Height for the window size, and
// InitUI reads list_ for the alignment.
void CUIMessageBox::SetListLayout(int width, int height) {
    list_ = true;
    width_ = width;
    height_ = height;
}

int CUIMessageBox::OnInitDialog() {
    MDialog::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    return 1;
}

void CUIMessageBox::InitUI(CRect client) {
    SetLayeredWindow(1);
    dialog_look::PaintPopupBackground(*this);
    // All places follow the client size. At the default 380 × 200, the title takes y 15..40, the
    // message 45..152 and the buttons 160..190.
    const int w = client.Width(), h = client.Height();

    auto* title = static_cast<MText*>(
        CreateControl(L"MText", kTitleText, CRect(20, 15, w - 20, 40), title_.c_str()));
    if (title) {
        title->SetFontWidth(16);
        title->SetTextColor(0xFFFFFFFF);
        title->SetAlignment(DT_CENTER, DT_VCENTER);
    }
    // Between the title and the buttons: room for five lines of a longer message.
    auto* message = static_cast<MText*>(
        CreateControl(L"MText", kMessageText, CRect(20, 45, w - 20, h - 48), message_.c_str()));
    if (message) {
        message->SetFontWidth(16);
        message->SetTextColor(0xFFFFFFFF);
        // A list reads from the top-left without vertical centring, so a long list starts at its
        // first line instead of spreading around the middle.
        message->SetAlignment(list_ ? DT_LEFT : DT_CENTER, list_ ? DT_TOP : DT_VCENTER);
        message->EnableMultiLine(1);
        message->EnableVCenter(list_ ? 0 : 1);
    }

    auto makeButton = [this](UINT id, int textNumber, CRect place) {
        const WideString caption = LoadText(textNumber);
        auto* button = static_cast<MButton*>(CreateControl(L"MButton", id, place, caption.c_str()));
        // A button whose control cannot be created is skipped without notice.
        if (!button) return;
        button->SetImage(L"btn_apply.png", 4);
        button->SetFontWidth(14);
        dialog_look::MarkButtonWithoutSkin(*this, *button);
    };
    if (kind_ == kMessageBoxOk) {
        // A single button spans from 60 to w-60, 60..320 at the default width. The two buttons
        // below are each 100 wide and sit 20 pixels to either side of the centre, for example
        // 70..170 and 210..310.
        makeButton(kConfirmButton, text::kOk, CRect(60, h - 40, w - 60, h - 10));
    } else if (kind_ == kMessageBoxOkCancel) {
        makeButton(kConfirmButton, text::kConfirm, CRect(w / 2 - 120, h - 40, w / 2 - 20, h - 10));
        makeButton(kCancelButton, text::kCancel, CRect(w / 2 + 20, h - 40, w / 2 + 120, h - 10));
    }
    // Enter confirms; Escape cancels, or closes a box that only informs.
    if (kind_ == kMessageBoxOk) EnableDialogKeys(kConfirmButton, kConfirmButton);
    if (kind_ == kMessageBoxOkCancel) EnableDialogKeys(kConfirmButton, kCancelButton);
}

LONG CUIMessageBox::OnMessage(UINT id, UINT code, UINT, LPARAM) {
    // Only clicks are handled; every message returns 0.
    if (code != VN_CLICKED) return 0;
    if (id == kConfirmButton) DoOK();
    if (id == kCancelButton) DoCancel();
    return 0;
}

namespace {

// The box is owned here and destroyed when the modal loop returns. Any result other than IDOK
// counts as cancelled.
int RunBox(HWND parent, std::unique_ptr<CUIMessageBox> box, const wchar_t* windowTitle) {
    box->LoadBKImage(L"bk_prompt.png");
    box->SetBackMode(1, 30);
    const UINT result =
        box->RunCentred(parent, windowTitle, {box->Width(), box->Height()}, WS_EX_TOOLWINDOW);
    return result == IDOK ? kMessageBoxConfirmed : kMessageBoxCancelled;
}

}  // namespace

int ShowMessageBox(HWND parent, const WideString& message, const WideString& title, int kind,
                   const wchar_t* windowTitle) {
    return RunBox(parent, std::make_unique<CUIMessageBox>(title, message, kind), windowTitle);
}

int ShowListQuestion(HWND parent, const WideString& message, const WideString& title,
                     int maxHeight) {
    // Lines of a 16-pixel font about 8 pixels a character (wide characters twice that), wrapped
    // at the box's width; the title above, the buttons below.
    constexpr int kListWidth = 680, kLineHeight = 22, kAround = 45 + 58;
    // (680 - 40) / 8 - 2 = 78 units fit in one wrapped line.
    constexpr int kUnitsPerLine = (kListWidth - 40) / 8 - 2;
    int lines = 0, units = 0;
    // The appended newline makes the last line count even without a trailing newline; an empty
    // message counts as one line.
    for (const wchar_t c : message + L"\n") {
        if (c == L'\n') {
            // A line of 1..78 units takes one row, 79..156 takes two, and an empty line (0 units)
            // still takes one.
            lines += 1 + (units > 0 ? (units - 1) / kUnitsPerLine : 0);
            units = 0;
        } else {
            // Characters from U+2E80 upward count as two units.
            units += c >= 0x2E80 ? 2 : 1;
        }
    }
    const int height =
        std::max(CUIMessageBox::kHeight, std::min(maxHeight, kAround + lines * kLineHeight));
    auto box = std::make_unique<CUIMessageBox>(title, message, kMessageBoxOkCancel);
    box->SetListLayout(kListWidth, height);
    return RunBox(parent, std::move(box), kMessageBoxWindow);
}
