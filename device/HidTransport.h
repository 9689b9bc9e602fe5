// HidTransport.h — the HID boundary: enumerate the present HID interfaces and open one to write
// output reports. Two implementations: hidapi's hidraw backend (real keyboards) and the virtual
// keyboard. The device manager is the only user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/WideString.h"

namespace Tessarin {

/// One enumerated HID interface. No strings are read from devices: `product` stays empty unless
/// the transport has it for free.
struct HidInterfaceInfo {
    std::string path;
    uint16_t vid = 0;
    uint16_t pid = 0;
    uint16_t release = 0;
    uint16_t usage_page = 0;
    uint16_t usage = 0;
    int interface_number = -1;  // -1 when the bus has none (Bluetooth)
    WideString product;
};

/// An open interface. Write is called with the lock of the device manager held.
class HidConnection {
public:
    virtual ~HidConnection() = default;
    /// Writes one output report (byte 0 is the report id). Returns the bytes written, -1 on
    /// failure.
    virtual int Write(const uint8_t* data, size_t length) = 0;
    /// The text of the last failed operation (first line only).
    virtual std::string LastError() const = 0;
};

class HidTransport {
public:
    virtual ~HidTransport() = default;
    /// Every present HID interface, in the order the system lists them.
    virtual std::vector<HidInterfaceInfo> Enumerate() = 0;
    /// Opens an interface by path for writing; null when it cannot be opened.
    virtual std::unique_ptr<HidConnection> Open(const std::string& path) = 0;
};

}  // namespace Tessarin
