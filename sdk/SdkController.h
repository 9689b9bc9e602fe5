// SdkController.h — a controller as SDK clients see it (name and identity, modes, zones, LEDs and
// their colours) and its data block in each protocol version, plus the mode block that clients
// send back to change a mode. Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/SdkWire.h"

namespace sdk {

/// One mode: an effect with what it offers (flags) and its current values.
struct ModeData {
    std::string name;
    int32_t value = 0;  // the server's own number for the mode; clients send it back
    uint32_t flags = 0;
    uint32_t speedMin = 0;
    uint32_t speedMax = 0;
    uint32_t brightnessMin = 0;  // version 3
    uint32_t brightnessMax = 0;  // version 3
    uint32_t coloursMin = 0;
    uint32_t coloursMax = 0;
    uint32_t speed = 0;
    uint32_t brightness = 0;  // version 3
    uint32_t direction = 0;
    uint32_t colourMode = 0;
    std::vector<uint32_t> colours;  // 0x00BBGGRR
    bool operator==(const ModeData&) const = default;
};

struct ZoneData {
    std::string name;
    int32_t type = 0;
    uint32_t ledsMin = 0;
    uint32_t ledsMax = 0;
    uint32_t ledsCount = 0;
    // The matrix map: height × width LED indexes of the zone, row by row (kNoLed: no LED).
    uint32_t matrixHeight = 0;
    uint32_t matrixWidth = 0;
    std::vector<uint32_t> matrix;
    uint32_t flags = 0;  // version 5
};

struct LedData {
    std::string name;
    uint32_t value = 0;
};

struct ControllerData {
    int32_t type = 0;
    std::string name;
    std::string vendor;  // version 1
    std::string description;
    std::string version;
    std::string serial;
    std::string location;
    int32_t activeMode = 0;
    std::vector<ModeData> modes;
    std::vector<ZoneData> zones;
    std::vector<LedData> leds;
    std::vector<uint32_t> colours;  // one per LED, 0x00BBGGRR
    uint32_t flags = 0;             // version 5
};

/// The controller's data block as `version` lays it out, its 32-bit size first. Lists longer
/// than a 16-bit count can hold are cut.
std::vector<uint8_t> DescribeController(const ControllerData& controller, uint32_t version);

/// One mode block as `version` lays it out.
void WriteMode(ByteWriter& writer, const ModeData& mode, uint32_t version);
/// Reads one mode block as `version` lays it out; false when it does not fit in what is left.
bool ReadMode(ByteReader& reader, uint32_t version, ModeData& mode);

}  // namespace sdk
