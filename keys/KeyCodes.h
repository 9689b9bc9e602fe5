// KeyCodes.h — the conversion from PC virtual-key codes (the values records, the database and the
// exchange files keep) to the keyboard's own key codes, and the fixed name of each keyboard code.
// Pure functions; any thread.
#pragma once

#include <cstdint>

#include "base/WideString.h"

namespace Tessarin {

/// Our own virtual-key codes beyond the PC range: the non-US "#" key and the keyboard's Fn key.
inline constexpr uint32_t kVirtualKeyNonUsHash = 666;
inline constexpr uint32_t kVirtualKeyFn = 254;

/// The keyboard's code for the Fn key (outside the HID keyboard usage range).
inline constexpr uint32_t kDeviceCodeFn = 175;

/// Returns the keyboard key code (a HID keyboard usage or one of our media codes 232..249) of a
/// virtual key, or 0 when the keyboard has no such key. The generic Shift/Control/Alt (16, 17,
/// 18) give 0: only their left/right forms name a key on the keyboard.
uint32_t VirtualKeyToDeviceCode(uint32_t virtualKey);

/// Returns the fixed, language-independent name of a keyboard key code; empty when it has none.
WideString DeviceCodeName(uint32_t deviceCode);

}  // namespace Tessarin
