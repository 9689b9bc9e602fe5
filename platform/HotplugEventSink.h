// HotplugEventSink.h — where HID arrivals and removals go: the udev monitor and the virtual
// keyboard both feed one sink, so the program handles a real and a virtual keyboard alike.
#pragma once

#include "base/WideString.h"

namespace Tessarin {

enum class HotplugAction { Arrival, Removal };

/// One arrival or removal of a HID interface. The name is upper case and built like the system
/// interface names the catalogue's `hid_interface` texts are written against:
/// "\\?\HID#VID_1A2B&PID_3C4D&MI_01#…#{4D1E55B2-F16F-11CF-88CB-001111000030}".
struct HotplugEvent {
    HotplugAction action = HotplugAction::Arrival;
    WideString interface_name;
};

class HotplugEventSink {
public:
    virtual ~HotplugEventSink() = default;
    /// Called on the thread that noticed the event (the monitor thread, or whoever plugs the
    /// virtual keyboard). Implementations must not block for long.
    virtual void OnHotplugEvent(const HotplugEvent& event) = 0;
};

}  // namespace Tessarin
