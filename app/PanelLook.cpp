// PanelLook.cpp — cards, headings and editable lists of the pages.
#include "app/PanelLook.h"

#include "app/DialogLook.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MText.h"

using namespace VornUI;

namespace panel_look {
namespace {

constexpr DWORD kCardColour = 0x2A1E14;  // 0x00BBGGRR
constexpr int kCardTransparency = 25;    // percent, the same over the whole card
constexpr int kHeadingFontWidth = 14;
constexpr int kNoteFontWidth = 12;

}  // namespace

// Each Add function casts what CreateControl returns by the class name it asked for. It returns
// null unchanged and styles only a control that was made, so callers must check.
CArea* AddCard(MPanel& panel, UINT id) {
    auto* card = static_cast<CArea*>(panel.CreateControl(L"CArea", id, CRect()));
    if (card) {
        // The same transparency for both ends of the fill gives one even shade over the card.
        card->SetTransparent(kCardTransparency, kCardTransparency, kCardColour);
        // With mouse response off, presses reach the controls laid over the card.
        card->SetMouseResponse(0);
    }
    return card;
}

MText* AddHeading(MPanel& panel, UINT id) {
    auto* heading = static_cast<MText*>(panel.CreateControl(L"MText", id, CRect()));
    if (heading) {
        heading->SetTextColor(dialog_look::kAccent);
        heading->SetFontWidth(kHeadingFontWidth);
        heading->SetFontStyle(1);
        heading->SetMouseResponse(0);
    }
    return heading;
}

MText* AddNote(MPanel& panel, UINT id, Color colour) {
    auto* note = static_cast<MText*>(panel.CreateControl(L"MText", id, CRect(), L"", 0));
    if (note) {
        note->SetTextColor(colour);
        note->SetFontWidth(kNoteFontWidth);
        // Top-left alignment with several lines lets a long state text wrap downward from the
        // note's top edge.
        note->SetAlignment(DT_LEFT, DT_TOP);
        note->EnableMultiLine(1);
        note->SetMouseResponse(0);
    }
    return note;
}

DListBox* AddEditableList(MPanel& panel, UINT id) {
    auto* list = static_cast<DListBox*>(panel.CreateControl(L"DListBox", id, CRect()));
    if (list) {
        list->SetImage(L"icon\\icon_circle.png", 2);
        list->SetEditImage(L"img_edit.png", 4);
        // The flag is set on the field directly; it is what lets a row be renamed in place.
        list->m_enableEdit = 1;
    }
    return list;
}

}  // namespace panel_look
