// SdkRequest.cpp — packet data read field by field, each read checked against the packet.
#include "sdk/SdkRequest.h"

#include "base/TextConvert.h"
#include "sdk/SdkProtocol.h"

namespace sdk {

namespace {

/// The 32-bit size many blocks begin with: it may not claim more than the packet holds.
bool ReadBlockSize(ByteReader& reader, size_t packetSize, std::string& error) {
    // The size only bounds the packet; its value is not used further, and reading goes on right
    // after it.
    uint32_t size = 0;
    if (!reader.U32(size)) {
        error = "the packet is too short for its size field";
        return false;
    }
    // It is compared with the whole packet's data, not with what is left after the size field.
    if (size > packetSize) {
        error = "the packet's size field claims more than the packet holds";
        return false;
    }
    return true;
}

bool ReadColours(ByteReader& reader, std::vector<uint32_t>& colours, std::string& error) {
    uint16_t count = 0;
    // The count is checked against the bytes left: 3 colours need 12 bytes. A 16-bit count times 4
    // cannot overflow size_t.
    if (!reader.U16(count) || size_t(count) * 4 > reader.Left()) {
        error = "the colour count runs past the end of the packet";
        return false;
    }
    colours.resize(count);
    // After the check above these reads cannot run short, so their results are not tested.
    for (uint32_t& colour : colours) reader.U32(colour);
    return true;
}

bool Short(std::string& error, const char* what) {
    error = std::string("the packet is too short for ") + what;
    return false;
}

}  // namespace

bool DecodeRequest(const PacketHeader& header, std::span<const uint8_t> data, uint32_t version,
                   Request& request, std::string& error) {
    // The request is reset, so no field of an earlier request carries over.
    request = Request();
    request.device = header.device;
    request.id = header.id;
    ByteReader reader(data);
    switch (header.id) {
        case kRequestProtocolVersion:
            request.kind = RequestKind::ProtocolVersion;
            // A client of the first version sends none: it speaks version 0.
            if (!data.empty() && !reader.U32(request.version))
                return Short(error, "its protocol version");
            return true;
        case kSetClientName: {
            request.kind = RequestKind::ClientName;
            // The name ends at the first NUL, or at the end of the data when there is none.
            std::string raw(reinterpret_cast<const char*>(data.data()), data.size());
            request.name = CleanName(raw.substr(0, raw.find('\0')));
            return true;
        }
        case kRequestControllerCount:
            request.kind = RequestKind::ControllerCount;
            return true;
        case kRequestControllerData:
            request.kind = RequestKind::ControllerData;
            if (!data.empty() && !reader.U32(request.version))
                return Short(error, "its protocol version");
            return true;
        case kRequestProfileList:
            request.kind = RequestKind::ProfileList;
            return true;
        case kRequestPluginList:
            request.kind = RequestKind::PluginList;
            return true;
        case kUpdateLeds:
            request.kind = RequestKind::UpdateLeds;
            return ReadBlockSize(reader, data.size(), error) &&
                   ReadColours(reader, request.colours, error);
        case kUpdateZoneLeds: {
            request.kind = RequestKind::UpdateZoneLeds;
            if (!ReadBlockSize(reader, data.size(), error)) return false;
            uint32_t zone = 0;
            if (!reader.U32(zone)) return Short(error, "its zone");
            // The zone is stored signed; TakeColours rejects every zone but 0.
            request.zone = int32_t(zone);
            return ReadColours(reader, request.colours, error);
        }
        case kUpdateSingleLed: {
            request.kind = RequestKind::UpdateSingleLed;
            uint32_t colour = 0;
            // An LED update carries no block size: just the signed LED number and one colour.
            if (!reader.I32(request.led) || !reader.U32(colour))
                return Short(error, "an LED and its colour");
            request.colours = {colour};
            return true;
        }
        case kSetCustomMode:
            request.kind = RequestKind::SetCustomMode;
            return true;
        case kUpdateMode:
        case kSaveMode:
            request.kind =
                header.id == kUpdateMode ? RequestKind::UpdateMode : RequestKind::SaveMode;
            if (!ReadBlockSize(reader, data.size(), error)) return false;
            if (!reader.I32(request.modeIndex)) return Short(error, "its mode index");
            // The mode is read as the connection's version lays it out.
            if (!ReadMode(reader, version, request.mode)) {
                error = "the mode does not fit in the packet";
                return false;
            }
            return true;
        default:
            // Profiles, plugins, rescans, zone resizing and segments change nothing here and want
            // no answer; ids the protocol may add later are passed over the same way.
            request.kind = RequestKind::Ignored;
            return true;
    }
}

// Control characters (below 0x20, 0x7F and 0x80–0x9F) are dropped, so "A\tB" becomes "AB". The
// name stops before a character that would pass kMostNameBytes, so a UTF-8 sequence is never
// split.
std::string CleanName(const std::string& raw) {
    std::string clean;
    for (wchar_t c : FromUtf8(raw)) {
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
        std::string piece;
        AppendUtf8(piece, char32_t(c));
        if (clean.size() + piece.size() > kMostNameBytes) break;
        clean += piece;
    }
    return clean;
}

}  // namespace sdk
