// ControlTree.h — the top-level controls of one window: the area list (painted first) and the
// control list, with lookup by id through every descendant. Walks that call into controls go over
// copies, so that a handler may add or delete controls on the way. UI thread only.
#pragma once

#include <vector>

#include "vornui/Types.h"

namespace VornUI {

class MControl;

class ControlTree {
public:
    void AddControl(MControl* control);
    void AddArea(MControl* control);
    /// First control with `id`: controls (each before its descendants), then areas.
    MControl* Find(UINT id);
    /// Takes `control` out of whichever top-level list holds it (it is not deleted); false when
    /// it is in neither.
    bool Unlink(MControl* control);
    /// Empties a list and hands its controls to the caller.
    std::vector<MControl*> TakeControls();
    std::vector<MControl*> TakeAreas();

    /// Copies: the control list, and every top-level control in painting order (areas first).
    std::vector<MControl*> Controls();
    std::vector<MControl*> PaintOrder();
    /// Marks every top-level control (and the children that overlap it) for re-rendering.
    void MarkAllStale();

    /// The lists themselves.
    std::vector<MControl*>& ControlList() { return m_controls; }
    std::vector<MControl*>& AreaList() { return m_areas; }

private:
    std::vector<MControl*> m_areas;
    std::vector<MControl*> m_controls;
};

}  // namespace VornUI
