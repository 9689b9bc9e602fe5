// KeyboardEntry.h — the device catalogue of config.xml as the program holds it: one record per
// catalogued keyboard (the keyboard list) and one per USB identity of a keyboard (the interface
// list), and the software's own identity and addresses.
#pragma once

#include <vector>

#include "base/WideString.h"

/// One catalogue record. In the keyboard list only name, device_type and device_info are set;
/// in the interface list the mode fields are set too and the name is the mode's product name.
struct KeyboardEntry {
    WideString name;         // keyboard name (keyboard list) or USB product name (interface list)
    int device_type = 0;     // 300..399: keyboards the program configures
    WideString device_info;  // base name of the keyboard's layout file
    int mode = 0;            // connection mode: 0 cable, 1 and 2 the two wireless modes
    int vid = 0;
    int pid = 0;
    int rev = 0;
    WideString desc;           // description of the mode; kept, never shown
    WideString spare;          // always empty
    WideString hid_interface;  // text that picks the configuration interface among the HID ones
    int connected = 0;         // 1 once a scan found this interface present
    int spare_index = -1;      // not used
};

/// The software's identity and addresses from config.xml.
struct SoftwareInfo {
    WideString version;      // dotted version, such as "1.0.3"
    WideString website_url;  // opened by the main window's web button
    WideString store_url;    // kept; nothing opens it
    WideString upgrade_url;  // base address of the software upgrade service
    // The publisher's Ed25519 public key (base64, `upgrade` "signature_key"): every downloaded
    // archive must carry its signature, or nothing of it runs.
    WideString signature_key;
    WideString copyright;  // rights notice at the foot of the home page
};

/// Everything config.xml describes, in file order.
struct Catalogue {
    std::vector<KeyboardEntry> keyboards;
    std::vector<KeyboardEntry> interfaces;
    SoftwareInfo software;
};
