// HotplugHandler.h — turns HID arrivals and removals into worker tasks: an arrival whose
// interface name contains a catalogue line's `hid_interface` queues a scan (task 2); the removal
// of a present line queues task 3. Fed by the udev monitor and by the virtual keyboard.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "device/DeviceMatch.h"
#include "platform/HotplugEventSink.h"

namespace Tessarin {

class HotplugHandler final : public HotplugEventSink {
public:
    /// `lines` is the catalogue's interface list; `queueTask` appends to the worker's queue.
    HotplugHandler(std::vector<DeviceMatch> lines, std::function<void(int)> queueTask);

    /// Marks which lines the last scan found present. Any thread.
    void SetPresent(const std::vector<bool>& connected);
    std::vector<bool> Present();

    /// Any thread (the monitor thread, or whoever plugs the virtual keyboard).
    void OnHotplugEvent(const HotplugEvent& event) override;

private:
    std::mutex lock_;
    std::vector<DeviceMatch> lines_;
    std::vector<bool> present_;
    std::function<void(int)> queueTask_;
};

}  // namespace Tessarin
