// DialogLook.cpp — fallback fills for missing skin images.
#include "app/DialogLook.h"

#include "vornui/controls/CArea.h"

using namespace VornUI;

namespace dialog_look {

void PaintPopupBackground(MDialog& dialog) {
    // COLORREF values: dark grey fill, amber frame.
    dialog.m_pm.SetBackColor(0x2B2B2B, 0x10A8FD);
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
