// KeyboardSession.h — what the device sequences read of the main window's state: the current
// profile and Fn layer, the keys of the loaded layout in view order, and the LED position of each
// key. Called on the worker thread; implementations answer from state that is safe to read there.
#pragma once

#include <cstdint>
#include <vector>

namespace Tessarin {

/// One key of a keyboard view: its code and the colour it shows.
struct ViewKey {
    int key_code = 0;
    uint32_t colour = 0;  // 0x00BBGGRR
};

class KeyboardSession {
public:
    virtual ~KeyboardSession() = default;
    virtual int CurrentProfile() = 0;
    virtual int CurrentFnLayer() = 0;
    /// The keys of the layout's keyboard view, in view order (the colours are not used).
    virtual std::vector<ViewKey> ViewKeys() = 0;
    /// The LED position of a key from the layout; -1 when the key has none.
    virtual int LedPosition(int keyCode) = 0;
};

}  // namespace Tessarin
