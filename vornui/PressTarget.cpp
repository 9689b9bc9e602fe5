// PressTarget.cpp — the shared tests of who takes a mouse press.
#include "vornui/PressTarget.h"

#include <cwchar>

#include "vornui/MControl.h"

namespace VornUI::press {

bool Listens(MControl* control) {
    return control && control->IsVisible() && control->GetMouseResponse();
}

bool Hears(MControl* control, CPoint point) {
    return Listens(control) && control->PtInRect(point);
}

MControl* ChildTaking(const MControl& parent, const std::vector<MControl*>& children, CPoint outer,
                      CPoint inner) {
    MControl* target = nullptr;
    for (MControl* child : children)
        if (child->IsEnabled() && Hears(child, parent.ChildPoint(child, outer, inner)))
            target = child;
    return target;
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

MControl* DeepestTaker(const std::vector<MControl*>& controls, CPoint windowPoint) {
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        MControl* control = *it;
        if (!control->IsVisible() || !control->GetPaintRect().PtInRect(windowPoint)) continue;
        if (MControl* child = DeepestTaker(control->GetControls(), windowPoint)) return child;
        if (!IsDecoration(control)) return control;
    }
    return nullptr;
}

}  // namespace VornUI::press
