// The bytes of every command, the action byte and the macro image.
#include "device/CommandPackets.h"

#include <gtest/gtest.h>

#include "DeviceFakes.h"

namespace Tessarin {
namespace {

// Each builder is checked against hex text; PacketFromHex zero-fills the rest, so a stray byte
// past the written arguments also fails.
TEST(CommandPackets, EveryCommandHasItsGoldenBytes) {
    MacroImage image{};
    // Each image byte holds its own index cut to 8 bits, so a carried byte shows which image
    // offset it came from.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i);
    struct Case {
        const char* name;
        Packet packet;
        const char* hex;
    };
    const Case cases[] = {
        {"SelectProfile", MakeSelectProfile(2), "aa55cc33 06 02"},
        {"SetKey", MakeSetKey(1, 0x04, 0x05), "aa55cc33 04 01 04 05"},
        {"SetLight", MakeSetLight(5, 3, 2, 1, 7), "aa55cc33 07 04 02 01 01 07"},
        {"ResetKeyboard", MakePacket(Command::ResetKeyboard), "aa55cc33 08"},
        {"DirectColourOn", MakePacket(Command::DirectColourOn), "aa55cc33 09"},
        {"ApplyLight", MakePacket(Command::ApplyLight), "aa55cc33 0a"},
        {"CustomColourMode", MakePacket(Command::CustomColourMode), "aa55cc33 0b"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.packet, PacketFromHex(c.hex)) << c.name;

    // Each chunk puts its index at byte 4 and carries 54 image bytes at 5..58 from image offset 54
    // × chunk; chunk 2 carries offsets 108..161.
    for (size_t chunk = 0; chunk < kMacroChunks; ++chunk) {
        const Packet packet = MakeMacroChunk(image, chunk);
        EXPECT_EQ(packet[4], chunk);
        EXPECT_EQ(packet[5], 54 * chunk);        // first byte carried
        EXPECT_EQ(packet[58], 54 * chunk + 53);  // last byte carried
        EXPECT_EQ(packet[59], 0);                // the rest of the packet stays empty
        EXPECT_EQ(packet[63], 0);
    }
}

// The table keeps three bytes per LED position, red first, so position p fills bytes 3p..3p+2.
TEST(CommandPackets, FrameChunksAreReportsOfTheirTableSlice) {
    LedTable table{};
    PutLed(table, 0, 0x00332211);    // 0x00BBGGRR goes out red, green, blue
    PutLed(table, 107, 0x00CCBBAA);  // last position six chunks carry
    PutLed(table, 199, 0x00FFFFFF);  // held in the table, never sent
    PutLed(table, 200, 0x00FFFFFF);  // ignored
    PutLed(table, -1, 0x00FFFFFF);   // ignored
    // Position 199 fills bytes 597..599; exactly three 0xFF bytes shows positions 200 and -1 wrote
    // nothing.
    EXPECT_EQ(table[597], 0xFF);
    EXPECT_EQ(std::count(table.begin(), table.end(), 0xFF), 3);

    // A report is the packet behind a leading report id of 0; the command byte is the frame's
    // first command plus the chunk index, as 0xF0 here and 0xFB below show.
    const Report first = MakeFrameChunk(Command::LiveFrame0, table, 0);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ((std::vector<uint8_t>(first.begin() + 1, first.begin() + 9)),
              (std::vector<uint8_t>{0xAA, 0x55, 0xCC, 0x33, 0xF0, 0x11, 0x22, 0x33}));
    // Each chunk carries 18 positions, so chunk 5 covers positions 90..107.
    const Report last = MakeFrameChunk(Command::CustomFrame0, table, 5);
    EXPECT_EQ(last[5], 0xFB);
    EXPECT_EQ(last[6 + 51], 0xAA);  // position 107 = table bytes 321..323 = chunk 5 bytes 51..53
    EXPECT_EQ(last[6 + 53], 0xCC);
}

// Profile numbers above 3 all map to slot 3.
TEST(CommandPackets, ProfileNumbersAboveThreeShareTheLastSlot) {
    EXPECT_EQ(ProfileSlot(0), 0);
    EXPECT_EQ(ProfileSlot(3), 3);
    EXPECT_EQ(ProfileSlot(5), 3);
}

// Bit 7 marks a release, as 0x01 pressed against 0x81 released at 10 ms; the longest delays all
// end at 0xFF, and a pressed delay of zero or less still gives 0x01.
TEST(EncodeAction, ChoosesUnitAndCount) {
    struct Case {
        bool released;
        int delay;
        uint8_t byte;
    };
    const Case cases[] = {
        {false, 10, 0x01},   {true, 10, 0x81},    {false, 500, 0x2A},  {true, 2000, 0xD4},
        {false, 5000, 0x65}, {false, 0, 0x01},    {true, 310, 0x9F},   {false, 311, 0x26},
        {false, 1600, 0x50}, {true, 31000, 0xFF}, {true, 99999, 0xFF}, {false, -5, 0x01},
        {true, -5, 0x80},    {false, 300, 0x1E},  {true, 300, 0x9E},   {false, 1550, 0x3F},
        {false, 3100, 0x5F}, {false, 3101, 0x63}, {false, 11, 0x01},   {false, 20, 0x02},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeAction(c.released, c.delay), c.byte)
            << (c.released ? "released " : "pressed ") << c.delay << " ms";
    }
}

// After the two given bytes come a play count of 1 and the event count, then a key and action byte
// per event, 0x01 pressing and 0x81 releasing, modifiers pressed first and released last.
TEST(MacroImage, ShortcutsAndTheirCounts) {
    const MacroImage copy = BuildShortcutImage(1, 0x1E, 2);
    EXPECT_EQ(
        (std::vector<uint8_t>(copy.begin(), copy.begin() + 13)),
        (std::vector<uint8_t>{1, 0x1E, 1, 4, 0xE0, 0x01, 0x06, 0x01, 0x06, 0x81, 0xE0, 0x81, 0}));

    const MacroImage maximise = BuildShortcutImage(3, 0x3A, 13);
    EXPECT_EQ((std::vector<uint8_t>(maximise.begin(), maximise.begin() + 17)),
              (std::vector<uint8_t>{3, 0x3A, 1, 6, 0xE2, 0x01, 0x2C, 0x01, 0x1B, 0x01, 0x1B, 0x81,
                                    0x2C, 0x81, 0xE2, 0x81, 0}));

    // For unknown shortcut numbers the header still reads 1 and 4 while every byte from offset 4
    // stays zero.
    for (int unknown : {0, 16, -1}) {
        const MacroImage none = BuildShortcutImage(0, 0x04, unknown);
        EXPECT_EQ(none[2], 1) << unknown;
        EXPECT_EQ(none[3], 4) << unknown;
        EXPECT_TRUE(std::all_of(none.begin() + 4, none.end(), [](uint8_t b) { return b == 0; }));
    }
    EXPECT_EQ(ShortcutEvents(15).size(), 4u);
    EXPECT_EQ(ShortcutEvents(14).size(), 6u);
}

// Events take two bytes each after a four-byte header, so 300 events are cut to those that fit.
TEST(MacroImage, EventsFillTheImageAndTheCountSaysHowMany) {
    std::vector<MacroEvent> events(300, MacroEvent{0x04, 0x01});
    const MacroImage full = BuildMacroImage(0, 0x04, 2, events);
    EXPECT_EQ(full[3], 254);  // (512 - 4) / 2 events fit
    EXPECT_EQ(full[511], 0x01);
    events.resize(100);
    const MacroImage hundred = BuildMacroImage(0, 0x04, 2, events);
    EXPECT_EQ(hundred[3], 100);
    // The hundredth event sits at offsets 202..203, and the byte after it stays zero.
    EXPECT_EQ(hundred[4 + 2 * 99], 0x04);
    EXPECT_EQ(hundred[4 + 2 * 100], 0);
}

}  // namespace
}  // namespace Tessarin
