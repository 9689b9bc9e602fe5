// KeyboardSession.h — what the device sequences read of the main window's state: the current
// profile and Fn layer, the keys of the keyboard view with the colours it shows, and the LED
// position of each key from the layout. Called on the worker thread; implementations guard the
// view's key list with its own lock.
#pragma once

#include <cstdint>
#include <vector>

namespace Tessarin {

/// One key of the keyboard view.
struct ViewKey {
    int key_code = 0;
    uint32_t colour = 0;  // 0x00BBGGRR as the view shows it now
};

class KeyboardSession {
public:
    virtual ~KeyboardSession() = default;
    virtual int CurrentProfile() = 0;
    virtual int CurrentFnLayer() = 0;
    /// The key the key page has selected (the single-key write).
    virtual int SelectedKeyCode() = 0;
    /// The keys of the keyboard view, in view order.
    virtual std::vector<ViewKey> ViewKeys() = 0;
    /// The LED position of a key from the layout; -1 when the key has none.
    virtual int LedPosition(int keyCode) = 0;
};

}  // namespace Tessarin
