// UdevRules.h — the udev rule file that lets the logged-in user open the keyboards' configuration
// interface without root: per identity of the catalogue, the hidraw node of the one USB interface
// its `hid_interface` names ("…&MI_01") is tagged "uaccess" — not the typing interface beside it,
// whose node would let the seat's programs read every key typed. An identity without an
// interface number (Bluetooth: one HID device for everything) gets its device's nodes. The tag
// must be set before the seat rules numbered 73 apply it, hence the file name 70-tessarin.rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tessarin {

inline constexpr char kUdevRulesFileName[] = "70-tessarin.rules";

/// One keyboard identity of the catalogue.
struct UsbIdentity {
    uint16_t vid = 0;
    uint16_t pid = 0;
    int interfaceNumber = -1;  // the USB interface the program talks to ("MI_01"); -1: none named
    bool operator==(const UsbIdentity&) const = default;
};

/// The vid, pid and interface number of every `mode` element of a catalogue text, without
/// repeats, in file order. Hexadecimal with or without 0x; a mode with missing or zero ids is
/// left out; the interface number comes from "MI_xx" in `hid_interface`. Pure.
std::vector<UsbIdentity> ReadCatalogueIdentities(const std::string& catalogueText);

/// The rule file's text. Pure.
std::string BuildUdevRules(const std::vector<UsbIdentity>& identities);

}  // namespace Tessarin
