// HidInterfaceName.cpp — interface names from ids.
#include "platform/HidInterfaceName.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "base/TextConvert.h"

namespace Tessarin {
namespace {

constexpr char kHidClassId[] = "{4D1E55B2-F16F-11CF-88CB-001111000030}";
constexpr char kLeHidServiceId[] = "{00001812-0000-1000-8000-00805F9B34FB}";

// Each byte goes to toupper through unsigned char, because a byte above 127 held in a plain char
// would otherwise reach toupper as a negative value.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

WideString BuildHidInterfaceName(const HidDeviceDescription& device) {
    // The longest text is the Bluetooth one: the 38-character service id, "_DEV_VID&02", four
    // digits, "_PID&" and four digits, which is 62 characters. snprintf cuts anything longer
    // rather than overrunning.
    char ids[96];
    if (device.bus == kHidBusBluetooth) {
        std::snprintf(ids, sizeof ids, "%s_DEV_VID&02%04X_PID&%04X", kLeHidServiceId, device.vid,
                      device.pid);
    } else if (device.interface_number >= 0) {
        // Only the low byte is kept, so the interface number always prints as two hex digits;
        // interface 1 gives "MI_01". A non-Bluetooth device with a negative number takes the plain
        // branch below.
        std::snprintf(ids, sizeof ids, "VID_%04X&PID_%04X&MI_%02X", device.vid, device.pid,
                      static_cast<unsigned>(device.interface_number & 0xFF));
    } else {
        std::snprintf(ids, sizeof ids, "VID_%04X&PID_%04X", device.vid, device.pid);
    }
    // With vid 0x1A2B, pid 0x3C4D, interface 1 and instance "hidraw3", this becomes
    // "\\?\HID#VID_1A2B&PID_3C4D&MI_01#hidraw3#" followed by the class id. Upper then turns the
    // instance into "HIDRAW3" as well.
    const std::string name =
        "\\\\?\\HID#" + std::string(ids) + "#" + device.instance + "#" + kHidClassId;
    return FromUtf8(Upper(name));
}

bool ParseHidId(const std::string& text, HidDeviceDescription& device) {
    unsigned bus = 0, vid = 0, pid = 0;
    char extra = 0;
    // The trailing %c only fills when text follows the pid, which makes sscanf return 4 and
    // rejects the input. "0003:00001A2B:00003C4D" yields bus 3, vid 0x1A2B and pid 0x3C4D.
    if (std::sscanf(text.c_str(), "%x:%x:%x%c", &bus, &vid, &pid, &extra) != 3) return false;
    // Every check comes before the first write, so a rejected text leaves `device` untouched. The
    // bus value is not range-checked.
    if (vid > 0xFFFF || pid > 0xFFFF) return false;
    device.bus = static_cast<int>(bus);
    device.vid = static_cast<uint16_t>(vid);
    device.pid = static_cast<uint16_t>(pid);
    return true;
}

}  // namespace Tessarin
