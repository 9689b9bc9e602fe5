// HidapiTransport.h — the HID boundary over hidapi's hidraw backend: usage page and usage come
// from the report descriptors hidapi parses; nothing is read back from devices.
#pragma once

#include <mutex>

#include "device/HidTransport.h"

namespace Tessarin {

class HidapiTransport final : public HidTransport {
public:
    HidapiTransport() = default;
    ~HidapiTransport() override;
    HidapiTransport(const HidapiTransport&) = delete;
    HidapiTransport& operator=(const HidapiTransport&) = delete;

    /// Any thread (the device manager serialises calls).
    std::vector<HidInterfaceInfo> Enumerate() override;
    std::unique_ptr<HidConnection> Open(const std::string& path) override;

private:
    /// Initialises hidapi when it is not yet; a failure is tried again on the next call.
    bool EnsureInitialised();

    std::mutex lock_;
    bool initialised_ = false;
};

}  // namespace Tessarin
