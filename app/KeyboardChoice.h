// KeyboardChoice.h — which of the catalogued keyboards the program configures. At start it is
// the one the user chose last (remembered in the settings as "device_type"), else the family's
// first keyboard (type 301), else the first one connected. After every scan the configured
// keyboard stays while it is connected; when it is not, the same rule picks among the connected
// ones, so unplugging one of two keyboards moves to the other. Pure functions; any thread.
#pragma once

#include <vector>

#include "app/KeyboardEntry.h"

/// The setting that remembers the keyboard the user chose last (its device type).
inline constexpr wchar_t kRememberedKeyboardSetting[] = L"device_type";

/// The keyboard to select before anything is known about what is connected: the remembered one
/// when the catalogue has it and the program configures it, else type 301 when catalogued, else
/// the first keyboard the program configures, else 301 (which selects nothing).
int StartKeyboard(const std::vector<KeyboardEntry>& keyboards, int remembered);

/// Among the connected keyboards (device types of configured keyboards, catalogue order): the
/// remembered one, else type 301, else the first. 0 when none is connected.
int ChooseKeyboard(const std::vector<int>& connected, int remembered);

/// After a scan: `configured` while it is connected, else ChooseKeyboard; `configured` again
/// when nothing is connected (the pages keep the last keyboard until one comes).
int KeyboardAfterScan(const std::vector<int>& connected, int configured, int remembered);
