// DeviceTypes.h — which catalogued device types the program configures. The catalogue lists other
// devices too (types from 400 show on the home page only); every rule that depends on "a keyboard
// we configure" asks this one helper.
#pragma once

namespace Tessarin {

/// True for the keyboards the program reads layouts for, writes keys and lights to and records
/// macros for (device types 300 to 399). Any thread.
constexpr bool IsConfiguredKeyboard(int deviceType) {
    return deviceType >= 300 && deviceType <= 399;
}

/// The keyboard configured at start when it is connected and the user has not chosen another
/// one before: the family's first keyboard. Commands go to whichever keyboard is configured.
inline constexpr int kPreferredDeviceType = 301;

}  // namespace Tessarin
