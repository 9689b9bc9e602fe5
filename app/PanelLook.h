// PanelLook.h — the parts the pages build alike on their panels, in the window's colours: the
// card behind a group of controls, the group's heading, a control's note, and the list whose rows
// are renamed in place (profiles, macros). Cards and headings only decorate: they let presses
// through. UI thread.
#pragma once

#include "vornui/Types.h"

namespace VornUI {
class CArea;
class DListBox;
class MPanel;
class MText;
}  // namespace VornUI

namespace panel_look {

/// A card: a see-through dark fill behind a group of controls. Null when it could not be made
/// (as for the others).
VornUI::CArea* AddCard(VornUI::MPanel& panel, VornUI::UINT id);
/// A group's heading: bold, in the accent colour.
VornUI::MText* AddHeading(VornUI::MPanel& panel, VornUI::UINT id);
/// A note of several lines under a control that says its state, in `colour`; made hidden, it
/// shows once it has something to say.
VornUI::MText* AddNote(VornUI::MPanel& panel, VornUI::UINT id, VornUI::Color colour);
/// A list with round row marks whose rows the user can rename in place.
VornUI::DListBox* AddEditableList(VornUI::MPanel& panel, VornUI::UINT id);

}  // namespace panel_look
