// The real system boundaries where CI has neither keyboards nor a udev daemon: they must answer
// "nothing there" quickly and shut down cleanly.
#include <gtest/gtest.h>

#include <chrono>

#include "device/HidapiTransport.h"
#include "platform/HidHotplugMonitor.h"

namespace Tessarin {
namespace {

class NullSink : public HotplugEventSink {
public:
    void OnHotplugEvent(const HotplugEvent&) override {}
};

TEST(SystemBoundary, HidapiOpensNothingThatIsNotThere) {
    HidapiTransport transport;
    transport.Enumerate();  // whatever the machine has; must not crash
    EXPECT_EQ(transport.Open("/nonexistent/hidraw99"), nullptr);
}

TEST(SystemBoundary, UdevMonitorStopsPromptly) {
    NullSink sink;
    HidHotplugMonitor monitor(sink);
    const bool started = monitor.Start();  // false where udev cannot be reached; both are fine
    EXPECT_EQ(monitor.Start(), started);
    const auto begin = std::chrono::steady_clock::now();
    monitor.Stop();
    monitor.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
}

}  // namespace
}  // namespace Tessarin
