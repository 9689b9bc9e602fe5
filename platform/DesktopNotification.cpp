// DesktopNotification.cpp — one Notify call on a bus connection of its own.
#include "platform/DesktopNotification.h"

#include "platform/BusClient.h"

bool ShowDesktopNotification(const std::string& application, const std::string& summary,
                             const std::string& body) {
    BusClient bus;
    std::string error;
    if (!bus.Connect(error)) return false;
    // The arguments follow the notification specification's Notify signature: application name,
    // replaces id (0 for a new notification), icon, summary, body, no actions, urgency hint 1
    // (normal), and then the display time. The trailing 2000 limits the wait for a reply in
    // milliseconds.
    constexpr int kShownMs = 8000;
    const BusClient::Result result = bus.Call(
        "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify",
        {BusValue::String(application), BusValue::UInt(0), BusValue::String("dialog-warning"),
         BusValue::String(summary), BusValue::String(body), BusValue::Strings({}),
         BusValue::Dict({{"urgency", BusValue::Int(1)}}), BusValue::Int(kShownMs)},
        2000);
    return result.ok;
}
