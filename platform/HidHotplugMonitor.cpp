// HidHotplugMonitor.cpp — the libudev monitor thread.
#include "platform/HidHotplugMonitor.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/HidInterfaceName.h"

namespace Tessarin {

// State owns the udev context, the monitor and the eventfd. Stop releases them after joining the
// thread. `names` is filled by Start before the thread exists and is afterwards touched only by
// Run.
struct HidHotplugMonitor::State {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    int stopFd = -1;
    // Names built on arrival, by device path: on removal the parents' attributes are already gone.
    std::map<std::string, WideString> names;
};

namespace {

// A device needs a "hid" parent whose HID_ID parses; otherwise it is ignored and gets no event.
// The interface number is read only through a USB interface parent. The instance is the device's
// sysname, such as "hidraw3".
bool Describe(udev_device* device, HidDeviceDescription& description) {
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    if (!hid) return false;
    const char* hidId = udev_device_get_property_value(hid, "HID_ID");
    if (!hidId || !ParseHidId(hidId, description)) return false;
    udev_device* usbInterface =
        udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_interface");
    if (usbInterface) {
        const char* number = udev_device_get_sysattr_value(usbInterface, "bInterfaceNumber");
        if (number)
            description.interface_number = static_cast<int>(std::strtol(number, nullptr, 16));
    }
    const char* sysname = udev_device_get_sysname(device);
    description.instance = sysname ? sysname : "";
    return true;
}

}  // namespace

HidHotplugMonitor::HidHotplugMonitor(HotplugEventSink& sink) : sink_(sink) {}

HidHotplugMonitor::~HidHotplugMonitor() {
    Stop();
}

bool HidHotplugMonitor::Start() {
    // A second Start keeps the running thread and reports success.
    if (state_) return true;
    auto state = std::make_unique<State>();
    state->context = udev_new();
    if (!state->context) return false;
    state->monitor = udev_monitor_new_from_netlink(state->context, "udev");
    state->stopFd = eventfd(0, EFD_CLOEXEC);
    // Any failure releases what was made so far and leaves `state_` null, so Stop and the
    // destructor do nothing.
    if (!state->monitor || state->stopFd < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(state->monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(state->monitor) < 0) {
        if (state->monitor) udev_monitor_unref(state->monitor);
        if (state->stopFd >= 0) close(state->stopFd);
        udev_unref(state->context);
        return false;
    }
    // Devices present at start get their names now, so their removal can be named later.
    if (udev_enumerate* enumerate = udev_enumerate_new(state->context)) {
        udev_enumerate_add_match_subsystem(enumerate, "hidraw");
        udev_enumerate_scan_devices(enumerate);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
            const char* path = udev_list_entry_get_name(entry);
            udev_device* device = udev_device_new_from_syspath(state->context, path);
            if (!device) continue;
            HidDeviceDescription description;
            // Devices that Describe rejects get no name, so their later removal produces no event
            // either.
            if (Describe(device, description))
                state->names[path] = BuildHidInterfaceName(description);
            udev_device_unref(device);
        }
        udev_enumerate_unref(enumerate);
    }
    // `state_` is set before the thread starts because Run reads it from its first line.
    state_ = std::move(state);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void HidHotplugMonitor::Stop() {
    if (!state_) return;
    const uint64_t one = 1;
    if (write(state_->stopFd, &one, sizeof one) < 0) {
        // The thread would never wake; closing the monitor below still ends it on its next poll.
    }
    // The thread is joined before the monitor and context are released, so Run never uses a freed
    // handle.
    if (thread_.joinable()) thread_.join();
    udev_monitor_unref(state_->monitor);
    udev_unref(state_->context);
    close(state_->stopFd);
    state_.reset();
}

void HidHotplugMonitor::Run() {
    pollfd fds[2] = {{udev_monitor_get_fd(state_->monitor), POLLIN, 0},
                     {state_->stopFd, POLLIN, 0}};
    while (true) {
        // A failed poll, for example one interrupted by a signal, is simply retried.
        if (poll(fds, 2, -1) < 0) continue;
        // Any readiness on the stop eventfd ends the thread, even while udev events are still
        // waiting.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        udev_device* device = udev_monitor_receive_device(state_->monitor);
        if (!device) continue;
        const char* action = udev_device_get_action(device);
        const char* syspath = udev_device_get_syspath(device);
        const std::string path = syspath ? syspath : "";
        HotplugEvent event;
        bool known = false;
        if (action && std::strcmp(action, "add") == 0) {
            HidDeviceDescription description;
            if (Describe(device, description)) {
                event.action = HotplugAction::Arrival;
                event.interface_name = BuildHidInterfaceName(description);
                // An add for a path already known replaces its stored name.
                state_->names[path] = event.interface_name;
                known = true;
            }
        } else if (action && std::strcmp(action, "remove") == 0) {
            // A removal of a path never named, because Describe rejected it, is dropped silently.
            auto found = state_->names.find(path);
            if (found != state_->names.end()) {
                event.action = HotplugAction::Removal;
                event.interface_name = found->second;
                state_->names.erase(found);
                known = true;
            }
        }
        // The device is released before the sink is called, since the event holds its own copies.
        udev_device_unref(device);
        // The sink runs on the monitor's thread, not the thread that called Start.
        if (known) sink_.OnHotplugEvent(event);
    }
}

}  // namespace Tessarin
