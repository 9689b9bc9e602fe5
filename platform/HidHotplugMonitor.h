// HidHotplugMonitor.h — watches udev for hidraw devices coming and going and hands each event,
// named like a system HID interface, to a hot-plug sink. Runs its own thread.
#pragma once

#include <memory>
#include <thread>

#include "platform/HotplugEventSink.h"

namespace Tessarin {

class HidHotplugMonitor {
public:
    /// The sink must outlive the monitor.
    explicit HidHotplugMonitor(HotplugEventSink& sink);
    ~HidHotplugMonitor();
    HidHotplugMonitor(const HidHotplugMonitor&) = delete;
    HidHotplugMonitor& operator=(const HidHotplugMonitor&) = delete;

    /// Starts watching; false when udev cannot be reached (no events will come). UI thread.
    bool Start();
    /// Stops the thread; waits for it. UI thread. Also done by the destructor.
    void Stop();

private:
    struct State;
    void Run();

    HotplugEventSink& sink_;
    std::unique_ptr<State> state_;
    std::thread thread_;
};

}  // namespace Tessarin
