// VirtualKeyboardInstall.cpp — choosing between the real and the virtual keyboard.
#include "device/virtual/VirtualKeyboardInstall.h"

#include <algorithm>

#include "device/DeviceManager.h"
#include "device/HidapiTransport.h"

namespace Tessarin {

bool RealKeyboardPresent(const std::vector<DeviceMatch>& catalogue) {
    HidapiTransport transport;
    for (const HidInterfaceInfo& info : transport.Enumerate()) {
        for (const DeviceMatch& match : catalogue) {
            if (match.vid == info.vid && match.pid == info.pid) return true;
        }
    }
    return false;
}

std::shared_ptr<VirtualKeyboard> InstallVirtualKeyboard(const std::vector<DeviceMatch>& catalogue,
                                                        const std::string& folder, int mode) {
    VirtualKeyboardOptions options;
    if (!ChooseVirtualIdentity(catalogue, kCommandDeviceType, mode, options)) {
        const auto first =
            std::find_if(catalogue.begin(), catalogue.end(),
                         [](const DeviceMatch& m) { return m.device_type == kCommandDeviceType; });
        if (first == catalogue.end()) return nullptr;
        ChooseVirtualIdentity(catalogue, kCommandDeviceType, first->mode, options);
    }
    options.folder = folder;
    options.watch_unplug_file = !folder.empty();
    auto keyboard = std::make_shared<VirtualKeyboard>(options);
    DeviceManager::UseTransport(keyboard);
    return keyboard;
}

}  // namespace Tessarin
