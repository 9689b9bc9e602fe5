// VirtualKeyboardInstall.h — puts a virtual keyboard behind the process-wide device manager, in
// place of the real HID devices, for running the program without a keyboard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/DeviceMatch.h"
#include "device/virtual/VirtualKeyboard.h"

namespace Tessarin {

/// True when hidapi finds an interface of a catalogue keyboard. UI thread, at start.
bool RealKeyboardPresent(const std::vector<DeviceMatch>& catalogue);

/// Makes a virtual keyboard with the identity of the catalogue's type-301 keyboard in `mode`
/// (the first type-301 line when that mode is not catalogued), recording into `folder` and
/// watching it for the "unplugged" file, and makes DeviceManager::Instance() use it. Returns
/// null when the catalogue has no type-301 keyboard. UI thread, at start, before the first scan.
std::shared_ptr<VirtualKeyboard> InstallVirtualKeyboard(const std::vector<DeviceMatch>& catalogue,
                                                        const std::string& folder, int mode = 0);

}  // namespace Tessarin
