// ControlTree.cpp — a window's area and control lists.
#include "vornui/ControlTree.h"

#include <algorithm>

#include "vornui/MControl.h"

namespace VornUI {

void ControlTree::AddControl(MControl* control) {
    m_controls.push_back(control);
}

void ControlTree::AddArea(MControl* control) {
    m_areas.push_back(control);
}

// Controls() and the `areas` copy are snapshots, so a GetControl walk that changes the lists does
// not disturb the loop. Each top-level control is checked before its descendants.
MControl* ControlTree::Find(UINT id) {
    std::vector<MControl*> areas = m_areas;
    for (const auto& list : {Controls(), areas}) {
        for (MControl* c : list) {
            if (c->GetControlID() == id) return c;
            if (MControl* found = c->GetControl(id)) return found;
        }
    }
    return nullptr;
}

bool ControlTree::Unlink(MControl* control) {
    // Controls are searched before areas, and only the first occurrence is removed.
    for (auto* list : {&m_controls, &m_areas}) {
        auto it = std::find(list->begin(), list->end(), control);
        if (it != list->end()) {
            list->erase(it);
            return true;
        }
    }
    return false;
}

std::vector<MControl*> ControlTree::TakeControls() {
    std::vector<MControl*> taken;
    // Swapping with an empty vector hands over the storage and leaves the member list empty.
    taken.swap(m_controls);
    return taken;
}

std::vector<MControl*> ControlTree::TakeAreas() {
    std::vector<MControl*> taken;
    taken.swap(m_areas);
    return taken;
}

std::vector<MControl*> ControlTree::Controls() {
    return m_controls;
}

// Areas come first so they are painted beneath the controls.
std::vector<MControl*> ControlTree::PaintOrder() {
    std::vector<MControl*> order = m_areas;
    order.insert(order.end(), m_controls.begin(), m_controls.end());
    return order;
}

void ControlTree::MarkAllStale() {
    // Iterates a copy, so SetUpdate may change the lists safely.
    for (MControl* c : PaintOrder()) c->SetUpdate(0);
}

}  // namespace VornUI
