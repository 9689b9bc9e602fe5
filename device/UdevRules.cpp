// UdevRules.cpp — catalogue ids to udev rules.
#include "device/UdevRules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Tessarin {
namespace {

// The value of attribute `name` inside one start tag, empty when absent.
std::string Attribute(const std::string& tag, const std::string& name) {
    // Finds `name=` only where whitespace comes before it, so a search for "pid" skips a longer
    // attribute ending in "pid". The value must be quoted with ' or " and runs to the next quote
    // of the same kind; an unclosed quote gives empty.
    size_t at = 0;
    while ((at = tag.find(name + "=", at)) != std::string::npos) {
        const bool startsWord =
            at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n');
        const size_t quote = at + name.size() + 1;
        if (startsWord && quote < tag.size() && (tag[quote] == '"' || tag[quote] == '\'')) {
            const size_t end = tag.find(tag[quote], quote + 1);
            if (end == std::string::npos) return "";
            return tag.substr(quote + 1, end - quote - 1);
        }
        // Goes on searching after a match that was not a quoted whole-word attribute.
        at = quote;
    }
    return "";
}

// Empty text, or text with anything after the hex digits, gives 0. strtol in base 16 also takes a
// leading 0x, so "3A7E" and "0x3A7E" both give 14974.
long Hexadecimal(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 16);
    return (end && *end == '\0') ? value : 0;
}

}  // namespace

std::vector<UsbIdentity> ReadCatalogueIdentities(const std::string& text) {
    std::vector<UsbIdentity> identities;
    size_t at = 0;
    // Each tag runs from "<mode" up to, but not including, the next '>'; the next search starts at
    // that '>'.
    while ((at = text.find("<mode", at)) != std::string::npos) {
        const size_t end = text.find('>', at);
        if (end == std::string::npos) break;
        const std::string tag = text.substr(at, end - at);
        at = end;
        // Skips longer element names such as "<modes". A bare "<mode" has no ids and is dropped by
        // the check below.
        if (tag.size() > 5 && tag[5] != ' ' && tag[5] != '\t' && tag[5] != '\n' && tag[5] != '/')
            continue;
        const long vid = Hexadecimal(Attribute(tag, "vid"));
        const long pid = Hexadecimal(Attribute(tag, "pid"));
        // Absent or malformed ids reach this check as 0.
        if (vid <= 0 || vid > 0xFFFF || pid <= 0 || pid > 0xFFFF) continue;
        // "VID_3A7E&amp;PID_0301&amp;MI_01": the interface, two hexadecimal digits.
        int number = -1;
        const std::string names = Attribute(tag, "hid_interface");
        // Needs two characters after "MI_".
        if (const size_t mi = names.find("MI_");
            mi != std::string::npos && mi + 5 <= names.size()) {
            const long value = Hexadecimal(names.substr(mi + 3, 2));
            // Hexadecimal gives 0 both for "00" and for bad digits, so "00" is checked by its
            // text. "MI_01" gives 1, and "MI_0G" leaves -1.
            if (value > 0 || names.substr(mi + 3, 2) == "00") number = int(value);
        }
        const UsbIdentity identity{static_cast<uint16_t>(vid), static_cast<uint16_t>(pid), number};
        // The interface number is part of the identity, so one vid and pid with two interfaces
        // gives two entries, in first-seen order.
        if (std::find(identities.begin(), identities.end(), identity) == identities.end()) {
            identities.push_back(identity);
        }
    }
    return identities;
}

std::string BuildUdevRules(const std::vector<UsbIdentity>& identities) {
    std::string text =
        "# Lets the user at the seat open the configuration interface of the supported keyboards\n"
        "# (not their typing interface). Made by tessarin-udev-rules from config.xml. Install as\n"
        "# /etc/udev/rules.d/70-tessarin.rules, then run:\n"
        "# udevadm control --reload && udevadm trigger --subsystem-match=hidraw\n";
    for (const UsbIdentity& identity : identities) {
        // The HID parent's kernel name is BUS:VID:PID.N in upper-case hex; bus 0003 is USB.
        char line[256];
        // Without an interface number, the bus part of the name is not matched, so a Bluetooth
        // identity is covered.
        if (identity.interfaceNumber < 0) {
            std::snprintf(line, sizeof line,
                          "SUBSYSTEM==\"hidraw\", KERNELS==\"*:%04X:%04X.*\", TAG+=\"uaccess\"\n",
                          identity.vid, identity.pid);
            text += line;
            continue;
        }
        // The interface number sits on the USB interface two levels up, which one rule cannot
        // match together with the HID parent's name: udev's usb_id gives it as a property first.
        std::snprintf(line, sizeof line,
                      "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:%04X:%04X.*\", "
                      "IMPORT{builtin}=\"usb_id\"\n"
                      "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:%04X:%04X.*\", "
                      "ENV{ID_USB_INTERFACE_NUM}==\"%02x\", TAG+=\"uaccess\"\n",
                      identity.vid, identity.pid, identity.vid, identity.pid,
                      identity.interfaceNumber);
        text += line;
    }
    return text;
}

}  // namespace Tessarin
