// PressTarget.cpp — the one rule of who takes a mouse press.
#include "vornui/PressTarget.h"

#include <algorithm>
#include <cwchar>

#include "vornui/MControl.h"
#include "vornui/WindowMessages.h"

namespace VornUI::press {

// A null control listens to nothing; the pointer is checked before any member is touched.
bool Listens(MControl* control) {
    return control && control->IsVisible() && control->GetMouseResponse();
}

bool Hears(MControl* control, CPoint point) {
    return Listens(control) && control->PtInRect(point);
}

// Each test builds on the one before, so OnCheckMouseResponse is asked only of a visible,
// responsive, enabled control whose rectangle holds the point.
bool Takes(MControl* control, CPoint point) {
    return Hears(control, point) && control->IsEnabled() &&
           control->OnCheckMouseResponse(MK_LBUTTON, point);
}

MControl* ChildTaking(MControl& parent, CPoint point, CPoint* childPoint) {
    CPoint inner = point;
    // inner is the point after the parent's own adjustment (its scrolling); ChildPoint receives
    // both the raw and the adjusted point for each child.
    parent.OnMousePointChange(inner);
    MControl* target = nullptr;
    // The loop does not stop at a match: a later sibling that also takes the point replaces the
    // earlier one.
    for (MControl* child : parent.GetControls()) {
        const CPoint at = parent.ChildPoint(child, point, inner);
        if (Takes(child, at)) {
            target = child;
            if (childPoint) *childPoint = at;
        }
    }
    return target;
}

std::vector<MControl*> Path(const std::vector<MControl*>& controls, CPoint point) {
    std::vector<MControl*> path;
    // Searching from the back finds the last top-level control that takes the point, the one lying
    // on top.
    auto top = std::find_if(controls.rbegin(), controls.rend(),
                            [point](MControl* c) { return Takes(c, point); });
    if (top == controls.rend()) return path;
    // Each step hands point to ChildTaking by address, so it is rewritten into the next child's
    // coordinates; the descent ends at the first control with no taking child.
    for (MControl* control = *top; control; control = ChildTaking(*control, point, &point))
        path.push_back(control);
    return path;
}

bool IsDecoration(MControl* control) {
    static const wchar_t* const kDecorations[] = {L"MPicture", L"MText", L"CArea", L"MPanel",
                                                  L"MTabLayout"};
    const wchar_t* name = control->GetClassNameW();
    if (!name) return false;
    for (const wchar_t* decoration : kDecorations)
        if (std::wcscmp(name, decoration) == 0) return true;
    return false;
}

bool LeftToWindow(const std::vector<MControl*>& path, bool dragOverDecorations) {
    // An empty path leaves the press to the window whatever the flag says.
    if (path.empty()) return true;
    return dragOverDecorations && std::all_of(path.begin(), path.end(), IsDecoration);
}

}  // namespace VornUI::press
