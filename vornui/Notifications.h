// Notifications.h — the codes a control passes to its parent's OnBaseMessage(id, code, wParam,
// lParam) to say what happened to it.
#pragma once

#include "vornui/Types.h"

namespace VornUI {

enum : UINT {
    VN_PRESSED = 1,
    VN_CLICKED = 2,
    VN_DBLCLK = 3,
    VN_RCLICK = 5,
    VN_CHECKKEY = 7,
    VN_THUMBMOVE = 8,
    VN_PARTPRESS = 9,
    VN_KEYRCLICK = 24,
    VN_EDITCHANGE = 26,
    VN_COLORCHANGE = 27,
    VN_SPINCHANGE = 28,
    VN_EDITEND = 29,
    VN_EDITBEGIN = 30,
    VN_EDITBUTTON = 31,
};

}  // namespace VornUI
