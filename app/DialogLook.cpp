// DialogLook.cpp — fallback fills for missing skin images.
#include "app/DialogLook.h"

#include "vornui/controls/CArea.h"

using namespace VornUI;

namespace dialog_look {

void PaintPopupBackground(MDialog& dialog) {
    // The small dialogs share the prompt frame of the skin, drawn as a nine-grid with a 30-pixel
    // border. Without it they still read as part of the program: a dark fill in the accent blue
    // frame (COLORREF order, so the accent's red and blue bytes swap places).
    if (dialog.LoadBKImage(L"bk_prompt.png") == 1) {
        dialog.SetBackMode(1, 30);
        return;
    }
    dialog.m_pm.SetBackColor(0x2B2B2B, 0xFDA810);
}

void MarkButtonWithoutSkin(MDialog& dialog, MControlFont& button) {
    if (button.GetImageInfo() != nullptr) return;
    auto* plate = static_cast<CArea*>(dialog.CreateArea(L"CArea", 0, button.GetRect()));
    if (!plate) return;
    plate->SetTransparent(0, 0, 0x5A3F1E);
    plate->SetFrame(1, kAccent);
    plate->SetVisible(button.IsVisible());
}

}  // namespace dialog_look
