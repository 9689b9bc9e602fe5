// AccessEvents.h — what the toolkit tells assistive technologies when something changes: the
// focus moved, a state, name, value or selection changed, a child showed or hid, a window became
// active, an object went away. The calls go to one sink, the bridge, which exists only while an
// assistive technology listens; without it each call is one pointer test, so an unwatched
// program pays nothing. UI thread only.
#pragma once

#include "vornui/access/Accessible.h"

namespace VornUI::access {

class EventSink {
public:
    virtual ~EventSink() = default;
    /// The keyboard focus is on `to` now (null: on nothing of the program).
    virtual void FocusMoved(Accessible* to) = 0;
    virtual void StateChanged(Accessible& object, State state, bool on) = 0;
    virtual void NameChanged(Accessible& object) = 0;
    virtual void DescriptionChanged(Accessible& object) = 0;
    virtual void ValueChanged(Accessible& object) = 0;
    /// Which of its children is selected changed (tabs, rows, keys, a combo box's choice).
    virtual void SelectionChanged(Accessible& object) = 0;
    /// `child` started or stopped showing under its parent.
    virtual void ChildShown(Accessible& child, bool shown) = 0;
    virtual void WindowActivated(Accessible& window, bool active) = 0;
    virtual void Gone(Accessible& object) = 0;
};

/// Sets the sink (null: none). The bridge calls it when it starts.
void SetEventSink(EventSink* sink);

namespace detail {
extern EventSink* g_sink;
}

inline bool Listening() {
    return detail::g_sink != nullptr;
}
inline void FocusMoved(Accessible* to) {
    if (detail::g_sink) detail::g_sink->FocusMoved(to);
}
inline void StateChanged(Accessible& object, State state, bool on) {
    if (detail::g_sink) detail::g_sink->StateChanged(object, state, on);
}
inline void NameChanged(Accessible& object) {
    if (detail::g_sink) detail::g_sink->NameChanged(object);
}
inline void DescriptionChanged(Accessible& object) {
    if (detail::g_sink) detail::g_sink->DescriptionChanged(object);
}
inline void ValueChanged(Accessible& object) {
    if (detail::g_sink) detail::g_sink->ValueChanged(object);
}
inline void SelectionChanged(Accessible& object) {
    if (detail::g_sink) detail::g_sink->SelectionChanged(object);
}
inline void ChildShown(Accessible& child, bool shown) {
    if (detail::g_sink) detail::g_sink->ChildShown(child, shown);
}
inline void WindowActivated(Accessible& window, bool active) {
    if (detail::g_sink) detail::g_sink->WindowActivated(window, active);
}

}  // namespace VornUI::access
