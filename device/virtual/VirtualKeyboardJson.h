// VirtualKeyboardJson.h — the text forms the virtual keyboard writes: one log line per report
// and the JSON state file (both described in FORMATS.md). Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "device/virtual/VirtualKeyboardState.h"

namespace Tessarin {

struct VirtualKeyboardOptions;

/// "<seconds>.<microseconds> <report as hex> <reading>\n".
std::string FormatLogLine(int64_t timeUs, const uint8_t* report, size_t length,
                          const std::string& reading);

/// The state as a JSON object.
std::string StateToJson(const VirtualKeyboardState& state, const VirtualKeyboardOptions& options,
                        bool plugged);

}  // namespace Tessarin
