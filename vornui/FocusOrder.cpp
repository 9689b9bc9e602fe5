// FocusOrder.cpp — walking a window's tree for Tab.
#include "vornui/FocusOrder.h"

#include <algorithm>

#include "vornui/MControl.h"

namespace VornUI {
namespace {

void Collect(MControl* control, std::vector<MControl*>& out) {
    // A hidden or disabled control hides and disables what is in it.
    if (!control->IsVisible() || !control->IsEnabled()) return;
    // A control without a place on the window (never laid out) is nothing to reach.
    if (control->IsTabStop() && !control->GetPaintRect().IsRectEmpty()) out.push_back(control);
    for (MControl* child : control->GetControls()) Collect(child, out);
}

}  // namespace

std::vector<MControl*> TabOrder(const std::vector<MControl*>& topLevel) {
    std::vector<MControl*> order;
    for (MControl* control : topLevel) Collect(control, order);
    return order;
}

MControl* NextInTabOrder(const std::vector<MControl*>& topLevel, MControl* from, bool forward) {
    std::vector<MControl*> order = TabOrder(topLevel);
    if (order.empty()) return nullptr;
    auto it = std::find(order.begin(), order.end(), from);
    const size_t n = order.size();
    if (it == order.end()) return forward ? order.front() : order.back();
    const size_t at = size_t(it - order.begin());
    return order[forward ? (at + 1) % n : (at + n - 1) % n];
}

}  // namespace VornUI
