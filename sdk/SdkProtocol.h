// SdkProtocol.h — the facts of the OpenRGB SDK network protocol that the program's SDK server
// speaks: the packet header, the packet ids, the protocol versions, and the values of the
// controller, zone and mode fields. Every number is little-endian on the wire. Constants only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdk {

/// Every packet starts with these four bytes.
inline constexpr char kMagic[4] = {'O', 'R', 'G', 'B'};
/// magic, device index, packet id, size of the data that follows.
inline constexpr size_t kHeaderSize = 16;
/// The port clients try first ("ORGB" on a telephone keypad).
inline constexpr uint16_t kDefaultPort = 6742;
/// The newest protocol version the server speaks: 5 adds zone and controller flags and LED
/// display names. Version 6 changes how controllers are addressed and is not released yet.
inline constexpr uint32_t kNewestVersion = 5;

enum PacketId : uint32_t {
    kRequestControllerCount = 0,
    kRequestControllerData = 1,
    kRequestProtocolVersion = 40,
    kSetClientName = 50,
    kDeviceListUpdated = 100,
    kRequestRescanDevices = 140,
    kRequestProfileList = 150,
    kSaveProfile = 151,
    kLoadProfile = 152,
    kDeleteProfile = 153,
    kRequestPluginList = 200,
    kPluginSpecific = 201,
    kResizeZone = 1000,
    kClearSegments = 1001,
    kAddSegment = 1002,
    kUpdateLeds = 1050,
    kUpdateZoneLeds = 1051,
    kUpdateSingleLed = 1052,
    kSetCustomMode = 1100,
    kUpdateMode = 1101,
    kSaveMode = 1102,
};

/// The controller's device type.
inline constexpr int32_t kDeviceTypeKeyboard = 5;

/// Controller flags (version 5): the controller belongs to this server.
inline constexpr uint32_t kControllerLocal = 1u << 0;

enum ZoneType : int32_t { kZoneSingle = 0, kZoneLinear = 1, kZoneMatrix = 2 };

/// A matrix cell with no LED.
inline constexpr uint32_t kNoLed = 0xFFFFFFFF;

/// What a mode offers.
enum ModeFlag : uint32_t {
    kHasSpeed = 1u << 0,
    kHasDirectionLR = 1u << 1,
    kHasDirectionUD = 1u << 2,
    kHasDirectionHV = 1u << 3,
    kHasBrightness = 1u << 4,
    kHasPerLedColour = 1u << 5,
    kHasModeSpecificColour = 1u << 6,
    kHasRandomColour = 1u << 7,
    kManualSave = 1u << 8,
    kAutomaticSave = 1u << 9,
};

/// Where a mode takes its colours from.
enum ColourMode : uint32_t {
    kColourNone = 0,
    kColourPerLed = 1,
    kColourModeSpecific = 2,
    kColourRandom = 3,
};

/// Mode directions.
enum Direction : uint32_t {
    kDirectionLeft = 0,
    kDirectionRight = 1,
    kDirectionUp = 2,
    kDirectionDown = 3,
    kDirectionHorizontal = 4,
    kDirectionVertical = 5,
};

}  // namespace sdk
