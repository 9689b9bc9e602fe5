// Accessible.cpp — the event sink pointer, and objects telling it they are gone.
#include "vornui/access/Accessible.h"

#include "vornui/access/AccessEvents.h"

namespace VornUI::access {

namespace detail {
EventSink* g_sink = nullptr;
}

void SetEventSink(EventSink* sink) {
    detail::g_sink = sink;
}

Accessible::~Accessible() {
    if (detail::g_sink) detail::g_sink->Gone(*this);
}

}  // namespace VornUI::access
