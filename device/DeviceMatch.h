// DeviceMatch.h — one line of the keyboard catalogue as the device manager sees it: the USB
// identity under which a keyboard shows up in one connection mode.
#pragma once

#include "base/WideString.h"

namespace Tessarin {

struct DeviceMatch {
    int vid = 0;
    int pid = 0;
    int rev = 0;              // stored, never compared
    WideString product_name;  // empty in the usual case; otherwise must equal the product string
    int device_type = 0;
    int mode = 0;              // connection mode: 0 cable, 1 and 2 the other two
    WideString hid_interface;  // upper-case text found in the hot-plug interface name
};

}  // namespace Tessarin
