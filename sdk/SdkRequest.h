// SdkRequest.h — a client's packet read into what it asks for. Every length and count is checked
// against the packet's size before it is read; a packet that does not hold what its id promises
// is refused with the reason, and the server then closes that client's connection. Pure; any
// thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sdk/SdkController.h"
#include "sdk/SdkWire.h"

namespace sdk {

/// What the server does with a packet id.
enum class RequestKind {
    Ignored,          // ids the server does not serve and that want no answer
    ProtocolVersion,  // `version`: the client's newest
    ClientName,       // `name`
    ControllerCount,  //
    ControllerData,   // `version`: the version to describe the controller in (0: none sent)
    ProfileList,      // the server keeps no profiles: answered with an empty list
    PluginList,       // nor plugins: an empty list
    UpdateLeds,       // `colours`: from LED 0 on
    UpdateZoneLeds,   // `zone`, `colours`: from the zone's first LED on
    UpdateSingleLed,  // `led`, `colours` (one)
    SetCustomMode,    // the software-driven mode
    UpdateMode,       // `modeIndex`, `mode`
    SaveMode,         // the same, kept
};

struct Request {
    RequestKind kind = RequestKind::Ignored;
    uint32_t device = 0;  // the controller the packet names
    uint32_t id = 0;      // the packet id as sent
    uint32_t version = 0;
    std::string name;
    int32_t zone = 0;
    int32_t led = 0;
    std::vector<uint32_t> colours;  // 0x00BBGGRR
    int32_t modeIndex = 0;
    ModeData mode;
};

/// The longest client name kept (in bytes; longer names are cut at a character's start).
inline constexpr size_t kMostNameBytes = 64;

/// Reads the packet `header` + `data` sent by a client that speaks `version`. False with the
/// reason in `error` when the data does not hold what the id promises (too short, a count or
/// length past its end, a size field larger than the packet).
bool DecodeRequest(const PacketHeader& header, std::span<const uint8_t> data, uint32_t version,
                   Request& request, std::string& error);

/// A client's name made safe to show: valid UTF-8 (other bytes become U+FFFD), control
/// characters dropped, at most kMostNameBytes bytes.
std::string CleanName(const std::string& raw);

}  // namespace sdk
