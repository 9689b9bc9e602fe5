// HidInterfaceName.h — builds the system-style interface name of a HID device from its bus and
// ids, so catalogue texts such as "VID_1A2B&PID_3C4D&MI_01" find it. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "base/WideString.h"

namespace Tessarin {

/// Bus numbers as the kernel reports them in HID_ID.
inline constexpr int kHidBusUsb = 0x03;
inline constexpr int kHidBusBluetooth = 0x05;

/// What the name is built from: the kernel's HID_ID, the USB interface number and a
/// device-unique instance text (the hidraw node name).
struct HidDeviceDescription {
    int bus = kHidBusUsb;
    uint16_t vid = 0;
    uint16_t pid = 0;
    int interface_number = -1;  // -1 when the device is not on USB
    std::string instance;
};

/// USB: "\\?\HID#VID_xxxx&PID_xxxx[&MI_xx]#<instance>#{HID class id}". Bluetooth LE devices carry
/// the LE HID service id, as the system names them:
/// "\\?\HID#{00001812-…}_DEV_VID&02xxxx_PID&xxxx#…". Upper case throughout.
WideString BuildHidInterfaceName(const HidDeviceDescription& device);

/// Parses the kernel's HID_ID text "0003:00001A2B:00003C4D" into bus, vid and pid.
bool ParseHidId(const std::string& text, HidDeviceDescription& device);

}  // namespace Tessarin
