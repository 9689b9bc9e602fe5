// SdkWireTest.cpp — the SDK protocol's bytes: a controller's data block against golden vectors
// in the oldest and newest versions spoken, mode blocks read back as written, client packets read
// into requests or refused with their reason, and the stream cut into packets.
#include <gtest/gtest.h>

#include <string>

#include "sdk/SdkController.h"
#include "sdk/SdkPacketReader.h"
#include "sdk/SdkProtocol.h"
#include "sdk/SdkRequest.h"

namespace sdk {
namespace {

// Keeps only hex digits, so spaces and other separators in the golden strings are skipped. An
// empty string gives no bytes.
std::vector<uint8_t> Bytes(const std::string& hex) {
    std::vector<uint8_t> bytes;
    std::string digits;
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    // Reads two digits at a time. The `i + 1` bound drops a lone trailing digit rather than
    // reading past the end.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Renders bytes as lowercase two-digit hex with no separators. Blocks are compared in this form so
// a failing test prints two readable strings.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    // Holds two digits plus snprintf's terminating zero.
    char pair[4];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

// One mode, one zone and two LEDs, with one-letter strings, keep the block small enough to spell
// out byte by byte. The golden vectors show each string as a 16-bit length that counts a
// terminating zero: "K" takes four bytes, 02 00 4b 00.
ControllerData SmallController() {
    ControllerData c;
    c.type = kDeviceTypeKeyboard;
    c.name = "K";
    c.vendor = "V";
    c.description = "D";
    c.version = "1";
    c.serial = "S";
    c.location = "L";
    ModeData mode;
    mode.name = "M";
    mode.value = 7;
    mode.flags = kHasSpeed | kHasBrightness;
    mode.speedMin = 1;
    mode.speedMax = 4;
    mode.brightnessMin = 1;
    mode.brightnessMax = 5;
    // Minimum and maximum of one colour, matching the single colour below.
    mode.coloursMin = mode.coloursMax = 1;
    mode.speed = 2;
    mode.brightness = 3;
    mode.direction = kDirectionRight;
    mode.colourMode = kColourModeSpecific;
    mode.colours = {0x0000FF};
    c.modes = {mode};
    ZoneData zone;
    zone.name = "Z";
    zone.type = kZoneMatrix;
    zone.ledsMin = zone.ledsMax = zone.ledsCount = 2;
    zone.matrixHeight = 1;
    zone.matrixWidth = 2;
    // Two cells for the 1 × 2 map. The next test shortens this to break the match.
    zone.matrix = {0, 1};
    c.zones = {zone};
    c.leds = {{"A", 0}, {"B", 1}};
    // Written little-endian, so 0x112233 appears as 33221100 in the block.
    c.colours = {0x112233, 0x445566};
    c.flags = kControllerLocal;
    return c;
}

TEST(SdkWireTest, ControllerDataMatchesTheGoldenBlocks) {
    const std::string version5 =
        "b0000000"  // the block's size, itself included
        "05000000"  // type: keyboard
        "02004b00 02005600 02004400 02003100 02005300 02004c00"  // name vendor … location
        "0100 00000000"                                          // one mode, the first active
        "02004d00 07000000 11000000"                             // "M", value 7, speed | brightness
        "01000000 04000000 01000000 05000000"                    // speed 1…4, brightness 1…5
        "01000000 01000000 02000000 03000000"       // colours 1…1, speed 2, brightness 3
        "01000000 02000000 0100 ff000000"           // right, mode-specific, red
        "0100 02005a00 02000000"                    // one zone "Z", matrix
        "02000000 02000000 02000000"                // two LEDs, fixed
        "1000 01000000 02000000 00000000 01000000"  // a 1 × 2 map: LEDs 0 and 1
        "0000 00000000"                             // no segments, zone flags 0
        "0200 02004100 00000000 02004200 01000000"  // LEDs "A" and "B"
        "0200 33221100 66554400"                    // their colours
        "0000 01000000";                            // no display names, local
    // Passing 5 asks for the newest layout. A mismatch shows the first differing hex digit.
    EXPECT_EQ(Hex(DescribeController(SmallController(), 5)), Hex(Bytes(version5)));

    // Version 0: no vendor, no brightness in modes, no segments or flags.
    const std::string version0 =
        "94000000 05000000 02004b00 02004400 02003100 02005300 02004c00 0100 00000000"
        "02004d00 07000000 11000000 01000000 04000000 01000000 01000000 02000000"
        "01000000 02000000 0100 ff000000"
        "0100 02005a00 02000000 02000000 02000000 02000000"
        "1000 01000000 02000000 00000000 01000000"
        "0200 02004100 00000000 02004200 01000000 0200 33221100 66554400";
    // Version 0 is 0x94 = 148 bytes against 176. The 28-byte gap is the vendor (4), three
    // brightness fields (12), the segment count and zone flags (6), and the display-name count and
    // controller flags (6).
    EXPECT_EQ(Hex(DescribeController(SmallController(), 0)), Hex(Bytes(version0)));
}

TEST(SdkWireTest, AMapThatDoesNotMatchItsSizeIsLeftOut) {
    ControllerData c = SmallController();
    c.zones[0].matrix = {0};  // one cell for a 1 × 2 map
    // The map is one cell short of height × width.
    const std::vector<uint8_t> block = DescribeController(c, 5);
    // The block shrinks by the 16 bytes that height, width and the two cells took, so 0xb0 = 176
    // becomes 160.
    EXPECT_EQ(block.size(), 0xb0u - 16);
}

TEST(SdkWireTest, ModesReadBackAsWrittenInEachVersion) {
    const ModeData mode = SmallController().modes[0];
    // Covers every version from the oldest to the newest the block test uses.
    for (uint32_t version : {0u, 1u, 2u, 3u, 4u, 5u}) {
        ByteWriter writer;
        // Each round uses a fresh writer, so the reader sees exactly one mode block.
        WriteMode(writer, mode, version);
        ByteReader reader(writer.Data());
        ModeData read;
        ASSERT_TRUE(ReadMode(reader, version, read)) << version;
        // Nothing may be left over: the reader must consume exactly what the writer wrote for that
        // version.
        EXPECT_EQ(reader.Left(), 0u) << version;
        ModeData expected = mode;
        // Versions below 3 carry no brightness fields, so those three read back as zero.
        if (version < 3) expected.brightness = expected.brightnessMin = expected.brightnessMax = 0;
        EXPECT_EQ(read, expected) << version;
    }
}

// Every row: packet id, data, the client's version, read or refused, what was read.
struct DecodeCase {
    // Packet id put into the header.
    uint32_t id;
    // Hex of the packet's data, parsed by Bytes; "" means no data.
    const char* data;
    uint32_t version;
    bool read;
    // Checked only when the row is read.
    RequestKind kind;
    // Number of colours the request must hold once read.
    size_t colours;
};

TEST(SdkWireTest, PacketsAreReadOrRefusedByWhatTheirDataHolds) {
    const DecodeCase cases[] = {
        {kRequestProtocolVersion, "05000000", 0, true, RequestKind::ProtocolVersion, 0},
        {kRequestProtocolVersion, "", 0, true, RequestKind::ProtocolVersion, 0},
        {kRequestProtocolVersion, "0500", 0, false, RequestKind::ProtocolVersion, 0},
        {kRequestControllerData, "03000000", 3, true, RequestKind::ControllerData, 0},
        {kUpdateLeds, "0e000000 0200 ff000000 00ff0000", 5, true, RequestKind::UpdateLeds, 2},
        {kUpdateLeds, "0e000000 0300 ff000000 00ff0000", 5, false, RequestKind::UpdateLeds, 0},
        {kUpdateLeds, "ffffffff 0100 ff000000", 5, false, RequestKind::UpdateLeds, 0},
        {kUpdateLeds, "0a00", 5, false, RequestKind::UpdateLeds, 0},
        {kUpdateZoneLeds, "0e000000 00000000 0100 ff000000", 5, true, RequestKind::UpdateZoneLeds,
         1},
        {kUpdateZoneLeds, "0e000000 0000", 5, false, RequestKind::UpdateZoneLeds, 0},
        {kUpdateSingleLed, "03000000 00ff0000", 5, true, RequestKind::UpdateSingleLed, 1},
        {kUpdateSingleLed, "03000000 00ff", 5, false, RequestKind::UpdateSingleLed, 0},
        {kSetCustomMode, "", 5, true, RequestKind::SetCustomMode, 0},
        {kRequestProfileList, "", 5, true, RequestKind::ProfileList, 0},
        {kLoadProfile, "4100", 5, true, RequestKind::Ignored, 0},
        {kResizeZone, "", 5, true, RequestKind::Ignored, 0},
        {4242, "00", 5, true, RequestKind::Ignored, 0},
    };
    for (const DecodeCase& c : cases) {
        const std::vector<uint8_t> data = Bytes(c.data);
        // The header's size is always the data's length, so refusals here come from the data's
        // content alone.
        PacketHeader header{0, c.id, uint32_t(data.size())};
        Request request;
        std::string error;
        const bool read = DecodeRequest(header, data, c.version, request, error);
        EXPECT_EQ(read, c.read) << c.id << " " << c.data;
        // An error text is expected exactly when the packet is refused.
        EXPECT_EQ(read, error.empty()) << c.id << " " << c.data << ": " << error;
        // For refused rows only the verdict is checked.
        if (!read) continue;
        EXPECT_EQ(int(request.kind), int(c.kind)) << c.id << " " << c.data;
        EXPECT_EQ(request.colours.size(), c.colours) << c.id << " " << c.data;
    }
}

TEST(SdkWireTest, AModeIsReadInTheClientsVersion) {
    // Mode index 1, then a version-0 mode block (no brightness fields).
    ByteWriter mode;
    // Written in version 0, so the block has no brightness fields.
    WriteMode(mode, SmallController().modes[0], 0);
    ByteWriter data;
    // The leading size counts itself (4) and the mode index (4), plus the mode block.
    data.U32(uint32_t(8 + mode.Size()));
    data.I32(1);
    data.Bytes(mode.Data());
    PacketHeader header{0, kUpdateMode, uint32_t(data.Size())};
    Request request;
    std::string error;
    // The client's version, 0, decides how the mode block is read.
    ASSERT_TRUE(DecodeRequest(header, data.Data(), 0, request, error)) << error;
    EXPECT_EQ(request.modeIndex, 1);
    EXPECT_EQ(request.mode.speed, 2u);
    EXPECT_EQ(request.mode.colours, std::vector<uint32_t>{0x0000FF});
    // The same bytes read as version 3 run past the end: refused.
    EXPECT_FALSE(DecodeRequest(header, data.Data(), 3, request, error));
}

// CleanName makes client-supplied names safe to display.
TEST(SdkWireTest, ClientNamesAreMadeSafeToShow) {
    EXPECT_EQ(CleanName("Home Assistant"), "Home Assistant");
    // Control bytes and 0x7f are dropped, but the printable "[31m" that followed the escape stays.
    EXPECT_EQ(CleanName("a\x01\x1b[31mb\x7f"), "a[31mb");
    // Each invalid byte becomes U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(CleanName("\xff\xfeok"), "\xEF\xBF\xBD\xEF\xBF\xBDok");
    // Valid multibyte UTF-8 passes unchanged.
    EXPECT_EQ(CleanName("Łódź"), "Łódź");
    const std::string longName(200, 'x');
    // Long names are cut to exactly kMostNameBytes.
    EXPECT_EQ(CleanName(longName).size(), kMostNameBytes);
    // Leading zero bytes are removed, leaving only the visible text.
    EXPECT_EQ(CleanName(std::string(40, '\0') + "z"), "z");
    // A cut never splits a character.
    const std::string wide = CleanName(std::string(63, 'x') + "é");
    // The result keeps none of the é, so the cut moved back to the character's start instead of
    // leaving half of it.
    EXPECT_EQ(wide, std::string(63, 'x'));
}

TEST(SdkWireTest, TheStreamIsCutIntoPacketsWhereverItBreaks) {
    std::vector<uint8_t> stream = MakePacket(0, kRequestProtocolVersion, Bytes("05000000"));
    const std::vector<uint8_t> second = MakePacket(0, kSetClientName, Bytes("4100"));
    stream.insert(stream.end(), second.begin(), second.end());
    // Every cut point, including 0 and the full length, where one feed is empty.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SdkPacketReader reader;
        PacketHeader header;
        std::vector<uint8_t> data;
        std::vector<uint32_t> ids;
        reader.Feed({stream.data(), cut});
        // Drains every complete packet after each feed, since one feed may complete zero, one or
        // two packets.
        while (reader.Next(header, data) == SdkPacketReader::Result::Packet)
            ids.push_back(header.id);
        reader.Feed({stream.data() + cut, stream.size() - cut});
        while (reader.Next(header, data) == SdkPacketReader::Result::Packet)
            ids.push_back(header.id);
        EXPECT_EQ(ids, (std::vector<uint32_t>{kRequestProtocolVersion, kSetClientName})) << cut;
        // After both feeds no half-read packet may remain buffered.
        EXPECT_FALSE(reader.Partial()) << cut;
    }
}

TEST(SdkWireTest, NoMagicOrAnOversizedPacketSpoilsTheStream) {
    PacketHeader header;
    std::vector<uint8_t> data;
    SdkPacketReader bad;
    bad.Feed(Bytes("474554202f20485454502f312e310d0a"));  // "GET / HTTP/1.1\r\n"
    // Bytes that do not start with the magic are refused.
    EXPECT_EQ(bad.Next(header, data), SdkPacketReader::Result::BadMagic);
    bad.Feed(MakePacket(0, kSetCustomMode, {}));
    // Even a valid packet fed afterward is refused, so the reader stays spoiled once the magic is
    // wrong.
    EXPECT_EQ(bad.Next(header, data), SdkPacketReader::Result::BadMagic);

    // The largest packet allowed arrives; one byte more is refused from its header alone.
    SdkPacketReader largest;
    // Data of exactly kMostPacketData bytes is at the limit and must be accepted.
    largest.Feed(MakePacket(0, kSetClientName, std::vector<uint8_t>(kMostPacketData, 'a')));
    EXPECT_EQ(largest.Next(header, data), SdkPacketReader::Result::Packet);
    EXPECT_EQ(data.size(), kMostPacketData);
    SdkPacketReader oversized;
    ByteWriter claim;
    // Only a header is built: magic, a zero, the id and a size one above the limit, with no data
    // following.
    claim.Bytes({reinterpret_cast<const uint8_t*>(kMagic), 4});
    claim.U32(0);
    claim.U32(kUpdateLeds);
    claim.U32(uint32_t(kMostPacketData + 1));
    oversized.Feed(claim.Data());
    // Refused before any data arrives, judged from the header's size field.
    EXPECT_EQ(oversized.Next(header, data), SdkPacketReader::Result::TooLarge);
    // The refused header's bytes are not kept in the buffer.
    EXPECT_EQ(oversized.Buffered(), 0u);
}

}  // namespace
}  // namespace sdk
