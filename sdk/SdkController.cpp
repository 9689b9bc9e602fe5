// SdkController.cpp — the controller's data block, version by version.
#include "sdk/SdkController.h"

#include <algorithm>

namespace sdk {

namespace {

constexpr size_t kMostItems = 0xFFFF;

uint16_t Count(size_t n) {
    return uint16_t(std::min(n, kMostItems));
}

void WriteColours(ByteWriter& writer, const std::vector<uint32_t>& colours) {
    const uint16_t count = Count(colours.size());
    writer.U16(count);
    for (uint16_t i = 0; i < count; ++i) writer.U32(colours[i]);
}

void WriteZone(ByteWriter& writer, const ZoneData& zone, uint32_t version) {
    writer.String(zone.name);
    writer.I32(zone.type);
    writer.U32(zone.ledsMin);
    writer.U32(zone.ledsMax);
    writer.U32(zone.ledsCount);
    const size_t cells = size_t(zone.matrixHeight) * zone.matrixWidth;
    // The map's length field counts its height, width and cells; a map that does not fit in
    // it, or whose cells are missing, is left out.
    if (cells == 0 || zone.matrix.size() != cells || 8 + 4 * cells > kMostItems) {
        writer.U16(0);
    } else {
        writer.U16(uint16_t(8 + 4 * cells));
        writer.U32(zone.matrixHeight);
        writer.U32(zone.matrixWidth);
        for (uint32_t cell : zone.matrix) writer.U32(cell);
    }
    if (version >= 4) writer.U16(0);  // no segments
    if (version >= 5) writer.U32(zone.flags);
}

}  // namespace

namespace {

/// Writes fields in the order they are visited.
struct FieldWriter {
    ByteWriter& writer;
    void operator()(const std::string& text) { writer.String(text); }
    void operator()(int32_t value) { writer.I32(value); }
    void operator()(uint32_t value) { writer.U32(value); }
};

/// Reads fields in the order they are visited.
struct FieldReader {
    ByteReader& reader;
    void operator()(std::string& text) { reader.String(text); }
    void operator()(int32_t& value) { reader.I32(value); }
    void operator()(uint32_t& value) { reader.U32(value); }
};

/// The mode block's fields before its colours, in wire order: one list for writing and reading.
template <class Mode, class Visit>
void ModeFields(Mode& mode, uint32_t version, Visit&& visit) {
    visit(mode.name);
    visit(mode.value);
    visit(mode.flags);
    visit(mode.speedMin);
    visit(mode.speedMax);
    if (version >= 3) {
        visit(mode.brightnessMin);
        visit(mode.brightnessMax);
    }
    visit(mode.coloursMin);
    visit(mode.coloursMax);
    visit(mode.speed);
    if (version >= 3) visit(mode.brightness);
    visit(mode.direction);
    visit(mode.colourMode);
}

}  // namespace

void WriteMode(ByteWriter& writer, const ModeData& mode, uint32_t version) {
    ModeFields(mode, version, FieldWriter{writer});
    WriteColours(writer, mode.colours);
}

bool ReadMode(ByteReader& reader, uint32_t version, ModeData& mode) {
    mode = ModeData();
    ModeFields(mode, version, FieldReader{reader});
    uint16_t count = 0;
    // The count is checked against what is left before anything is made for it.
    if (!reader.U16(count) || size_t(count) * 4 > reader.Left()) return false;
    mode.colours.resize(count);
    for (uint32_t& colour : mode.colours) reader.U32(colour);
    return !reader.Failed();
}

std::vector<uint8_t> DescribeController(const ControllerData& c, uint32_t version) {
    ByteWriter writer;
    writer.U32(0);  // the size, patched below
    writer.I32(c.type);
    writer.String(c.name);
    if (version >= 1) writer.String(c.vendor);
    writer.String(c.description);
    writer.String(c.version);
    writer.String(c.serial);
    writer.String(c.location);
    const uint16_t modes = Count(c.modes.size());
    writer.U16(modes);
    writer.I32(c.activeMode);
    for (uint16_t i = 0; i < modes; ++i) WriteMode(writer, c.modes[i], version);
    const uint16_t zones = Count(c.zones.size());
    writer.U16(zones);
    for (uint16_t i = 0; i < zones; ++i) WriteZone(writer, c.zones[i], version);
    const uint16_t leds = Count(c.leds.size());
    writer.U16(leds);
    for (uint16_t i = 0; i < leds; ++i) {
        writer.String(c.leds[i].name);
        writer.U32(c.leds[i].value);
    }
    WriteColours(writer, c.colours);
    if (version >= 5) {
        writer.U16(0);  // no LED display names: the names are the keys' own
        writer.U32(c.flags);
    }
    writer.PatchU32(0, uint32_t(writer.Size()));
    return writer.Take();
}

}  // namespace sdk
