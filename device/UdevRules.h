// UdevRules.h — the udev rule file that lets the logged-in user open the keyboards' hidraw nodes
// without root: one line per USB identity of the catalogue, tagged "uaccess" (the tag must be set
// before the seat rules numbered 73 apply it, hence the file name 70-tessarin.rules).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tessarin {

inline constexpr char kUdevRulesFileName[] = "70-tessarin.rules";

using UsbIdentity = std::pair<uint16_t, uint16_t>;  // vendor id, product id

/// The vid and pid of every `mode` element of a catalogue text, without repeats, in file order.
/// Hexadecimal with or without 0x; a mode with missing or zero ids is left out. Pure.
std::vector<UsbIdentity> ReadCatalogueIdentities(const std::string& catalogueText);

/// The rule file's text. Pure.
std::string BuildUdevRules(const std::vector<UsbIdentity>& identities);

}  // namespace Tessarin
