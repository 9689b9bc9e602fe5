// KeyboardChoice.cpp — the configured keyboard's choice rules.
#include "app/KeyboardChoice.h"

#include <algorithm>

#include "device/DeviceTypes.h"

namespace {

bool Has(const std::vector<int>& types, int type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

// Keeps only the keyboards the program configures, in catalogue order, then asks ChooseKeyboard.
// When that returns 0 because nothing is configurable, the preferred type is used. Example:
// configurable types {305, 301} with remembered 0 give 301.
int StartKeyboard(const std::vector<KeyboardEntry>& keyboards, int remembered) {
    std::vector<int> configurable;
    for (const KeyboardEntry& keyboard : keyboards) {
        if (Tessarin::IsConfiguredKeyboard(keyboard.device_type))
            configurable.push_back(keyboard.device_type);
    }
    const int chosen = ChooseKeyboard(configurable, remembered);
    return chosen != 0 ? chosen : Tessarin::kPreferredDeviceType;
}

int ChooseKeyboard(const std::vector<int>& connected, int remembered) {
    // A remembered 0 means nothing was remembered, so it is not looked up.
    if (remembered != 0 && Has(connected, remembered)) return remembered;
    if (Has(connected, Tessarin::kPreferredDeviceType)) return Tessarin::kPreferredDeviceType;
    return connected.empty() ? 0 : connected.front();
}

int KeyboardAfterScan(const std::vector<int>& connected, int configured, int remembered) {
    // A connected configured keyboard is kept even when the remembered one is also connected. A
    // chosen 0, meaning nothing is connected, keeps the configured one.
    if (Has(connected, configured)) return configured;
    const int chosen = ChooseKeyboard(connected, remembered);
    return chosen != 0 ? chosen : configured;
}
