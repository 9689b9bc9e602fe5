// VirtualKeyboardSet.h — several virtual keyboards behind one HID boundary, as two keyboards
// plugged into one computer are: the interfaces of all of them are enumerated, and a path opens
// the keyboard that presents it.
#pragma once

#include <memory>
#include <vector>

#include "device/HidTransport.h"
#include "device/virtual/VirtualKeyboard.h"

namespace Tessarin {

class VirtualKeyboardSet final : public HidTransport {
public:
    /// The keyboards must present distinct identities (their paths name vid and pid).
    explicit VirtualKeyboardSet(std::vector<std::shared_ptr<VirtualKeyboard>> keyboards);

    /// The interfaces of every plugged keyboard, in the order the keyboards were given. Any
    /// thread.
    std::vector<HidInterfaceInfo> Enumerate() override;
    std::unique_ptr<HidConnection> Open(const std::string& path) override;

    const std::vector<std::shared_ptr<VirtualKeyboard>>& keyboards() const { return keyboards_; }

private:
    std::vector<std::shared_ptr<VirtualKeyboard>> keyboards_;
};

}  // namespace Tessarin
