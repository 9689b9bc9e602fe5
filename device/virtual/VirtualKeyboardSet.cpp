// VirtualKeyboardSet.cpp — enumeration over several keyboards.
#include "device/virtual/VirtualKeyboardSet.h"

namespace Tessarin {

VirtualKeyboardSet::VirtualKeyboardSet(std::vector<std::shared_ptr<VirtualKeyboard>> keyboards)
    : keyboards_(std::move(keyboards)) {}

std::vector<HidInterfaceInfo> VirtualKeyboardSet::Enumerate() {
    std::vector<HidInterfaceInfo> all;
    for (const auto& keyboard : keyboards_) {
        std::vector<HidInterfaceInfo> interfaces = keyboard->Enumerate();
        all.insert(all.end(), std::make_move_iterator(interfaces.begin()),
                   std::make_move_iterator(interfaces.end()));
    }
    return all;
}

std::unique_ptr<HidConnection> VirtualKeyboardSet::Open(const std::string& path) {
    for (const auto& keyboard : keyboards_) {
        if (auto connection = keyboard->Open(path)) return connection;
    }
    return nullptr;
}

}  // namespace Tessarin
