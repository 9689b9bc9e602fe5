// VirtualKeyboardInstall.h — puts virtual keyboards behind the process-wide device manager, in
// place of the real HID devices, for running the program without a keyboard: one, or several
// models of the catalogue plugged in at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/DeviceMatch.h"
#include "device/virtual/VirtualKeyboard.h"

namespace Tessarin {

/// True when hidapi finds an interface of a catalogue keyboard. UI thread, at start.
bool RealKeyboardPresent(const std::vector<DeviceMatch>& catalogue);

/// One virtual keyboard to attach: the catalogue keyboard it stands in for, and its folder.
struct VirtualKeyboardModel {
    int device_type = 0;
    std::string name;    // the catalogue's keyboard name (UTF-8), recorded in the state file
    std::string folder;  // log, state file and "unplugged" marker; empty: memory only
};

/// Makes one virtual keyboard per model, each with the identity of its device type's catalogue
/// line in `mode` (the type's first line when that mode is not catalogued), recording into its
/// folder and watching it for the "unplugged" file, and makes DeviceManager::Instance() use
/// them all. Returns them in the models' order. Installs nothing and returns none, with the
/// reason in `error`, when a model has no catalogue line or two models share a type or a
/// folder. UI thread, at start, before the first scan.
std::vector<std::shared_ptr<VirtualKeyboard>> InstallVirtualKeyboards(
    const std::vector<DeviceMatch>& catalogue, const std::vector<VirtualKeyboardModel>& models,
    std::string& error, int mode = 0);

}  // namespace Tessarin
