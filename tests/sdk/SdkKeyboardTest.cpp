// SdkKeyboardTest.cpp — the keyboard as the SDK server's controller, over a real database file
// with the light page's actions recorded: its description (modes and their flags from the light
// modes' controls, the matrix zone, the LEDs), a client's mode change reaching the page's actions
// with only what differs, "Direct" as live frames until its client leaves or someone else takes
// the lights, per-key colours paced by the keyboard, and the answers.
#include <gtest/gtest.h>

#include <map>

#include "base/TextConvert.h"
#include "sdk/SdkKeyboard.h"
#include "sdk/SdkProtocol.h"
#include "storage/DeviceDatabase.h"
#include "tests/support/LightRows.h"
#include "tests/support/RecordingScriptActions.h"
#include "tests/support/TempFolder.h"

namespace sdk {
namespace {

class FakeHost : public SdkHost {
public:
    LayoutInfo layout;
    script::KeyboardStatus keyboard{true, L"Quenla QL-300", 301, L"1.05"};
    RecordingScriptActions actions;
    Tessarin::LiveSource live = Tessarin::LiveSource::None;
    bool idle = true;
    std::vector<std::vector<Tessarin::ViewKey>> frames;
    std::vector<bool> ended;  // each EndLiveFrames: whether the mode was sent again
    std::vector<std::string> drivers;

    const LayoutInfo& Layout() override { return layout; }
    script::KeyboardStatus Keyboard() override { return keyboard; }
    script::LightActions* Light() override { return &actions; }
    Tessarin::LiveSource PageLiveSource() override { return live; }
    bool DeviceIdle() override { return idle; }
    void OfferLiveFrame(std::vector<Tessarin::ViewKey> keys) override {
        frames.push_back(std::move(keys));
    }
    void EndLiveFrames(bool sendMode) override { ended.push_back(sendMode); }
    void ShowDriver(const std::string& client) override { drivers.push_back(client); }
};

class FakeOutbox : public SdkOutbox {
public:
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> sent;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> toAll;
    int wakes = 0;
    std::map<uint32_t, std::string> names;

    void Send(uint32_t client, std::vector<uint8_t> packet) override {
        sent.emplace_back(client, std::move(packet));
    }
    void SendToAll(uint32_t leastVersion, const std::vector<uint8_t>& packet) override {
        toAll.emplace_back(leastVersion, packet);
    }
    void WakeAfter(std::chrono::milliseconds) override { ++wakes; }
    std::string ClientName(uint32_t client) override { return names[client]; }
};

LayoutKey Key(int code, const wchar_t* name, int index, int row, int column) {
    LayoutKey key;
    key.code = code;
    key.name = name;
    key.key_index = index;
    key.row = row;
    key.column = column;
    return key;
}

Request ModeRequest(int32_t index, ModeData mode = {}) {
    Request request;
    request.kind = RequestKind::UpdateMode;
    request.modeIndex = index;
    request.mode = std::move(mode);
    return request;
}

Request Leds(RequestKind kind, std::vector<uint32_t> colours, int32_t led = 0) {
    Request request;
    request.kind = kind;
    request.colours = std::move(colours);
    request.led = led;
    return request;
}

class SdkKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceDatabase& database = DeviceDatabase::Instance();
        ASSERT_TRUE(database.OpenForDevice(FromUtf8(folder_.path() + "/"), L"QL-300"));
        LayoutInfo& layout = host_.layout;
        layout.brightness_max = 5;
        layout.speed_max = 4;
        layout.row_count = 2;
        layout.col_count = 3;
        layout.light_modes = {{L"380", 1, 0x071},    // brightness, rgb, colour, palette
                              {L"383", 4, 0x087},    // brightness, speed, left-right, gradient
                              {L"386", 7, 0x06B},    // brightness, speed, up-down, colour, palette
                              {L"394", 24, 0x101},   // per-key, brightness
                              {L"395", 25, 0x200}};  // music
        // A and B share a cell; X lies outside the grid.
        layout.keys = {Key(0x29, L"Esc", 0, 0, 0), Key(0x04, L"A", 5, 1, 1),
                       Key(0x05, L"B", 6, 1, 1), Key(0x1B, L"X", 7, 9, 9)};
        AddLightRows(database, layout.light_modes);
        database.SetActiveLight(1, 4);
        outbox_.names = {{1, "Home Assistant"}, {2, "OpenRGB"}};
    }
    void TearDown() override { DeviceDatabase::Instance().CloseForDevice(); }

    TempFolder folder_;
    FakeHost host_;
    FakeOutbox outbox_;
    SdkKeyboard keyboard_{host_, outbox_, "Tessarin", [](const LayoutLightMode& mode) {
                              static const std::map<int, std::string> names = {
                                  {1, "Static"},
                                  {4, "Wave"},
                                  {7, "Raindrops"},
                                  {24, "Custom (per key)"},
                                  {25, "Music rhythm"}};
                              return names.at(mode.mode);
                          }};
};

TEST_F(SdkKeyboardTest, DescribesTheKeyboardAsOneController) {
    const ControllerData c = keyboard_.Describe();
    EXPECT_EQ(c.type, kDeviceTypeKeyboard);
    EXPECT_EQ(c.name, "Quenla QL-300");
    EXPECT_EQ(c.vendor, "Quenla");
    EXPECT_EQ(c.version, "1.05");
    EXPECT_EQ(c.activeMode, 2);  // Direct, Static, Wave: the selected one
    ASSERT_EQ(c.zones.size(), 1u);
    const ZoneData& zone = c.zones[0];
    EXPECT_EQ(zone.type, kZoneMatrix);
    EXPECT_EQ(zone.ledsCount, 4u);
    EXPECT_EQ(zone.matrix, (std::vector<uint32_t>{0, kNoLed, kNoLed, kNoLed, 1, kNoLed}));
    ASSERT_EQ(c.leds.size(), 4u);
    EXPECT_EQ(c.leds[1].name, "A");
    EXPECT_EQ(c.leds[3].value, 7u);
    EXPECT_EQ(c.colours.size(), 4u);

    // Every row: mode name, flags, colour mode, speed range, brightness range, colours.
    struct Expected {
        const char* name;
        uint32_t flags;
        uint32_t colourMode;
        uint32_t speedMax;
        uint32_t brightnessMax;
        size_t colours;
    };
    const Expected expected[] = {
        {"Direct", kHasPerLedColour, kColourPerLed, 0, 0, 0},
        {"Static", kHasBrightness | kHasModeSpecificColour | kHasRandomColour | kAutomaticSave,
         kColourRandom, 0, 5, 1},
        {"Wave", kHasSpeed | kHasBrightness | kHasDirectionLR | kAutomaticSave, kColourNone, 4, 5,
         0},
        {"Raindrops",
         kHasSpeed | kHasBrightness | kHasDirectionUD | kHasModeSpecificColour | kHasRandomColour |
             kAutomaticSave,
         kColourRandom, 4, 5, 1},
        {"Custom (per key)", kHasBrightness | kHasPerLedColour | kAutomaticSave, kColourPerLed, 0,
         5, 0},
        {"Music rhythm", kAutomaticSave, kColourNone, 0, 0, 0},
    };
    ASSERT_EQ(c.modes.size(), std::size(expected));
    for (size_t i = 0; i < c.modes.size(); ++i) {
        const ModeData& mode = c.modes[i];
        EXPECT_EQ(mode.name, expected[i].name);
        EXPECT_EQ(mode.flags, expected[i].flags) << mode.name;
        EXPECT_EQ(mode.colourMode, expected[i].colourMode) << mode.name;
        EXPECT_EQ(mode.speedMax, expected[i].speedMax) << mode.name;
        EXPECT_EQ(mode.brightnessMax, expected[i].brightnessMax) << mode.name;
        EXPECT_EQ(mode.colours.size(), expected[i].colours) << mode.name;
    }
    EXPECT_EQ(c.modes[1].colours[0], 0x0080FFu);
    EXPECT_EQ(c.modes[3].direction, kDirectionDown);  // an up/down mode never shows "left"
}

TEST_F(SdkKeyboardTest, AModeChangeReachesThePageWithOnlyWhatDiffersAndIsOffered) {
    auto mode = [](uint32_t speed, uint32_t brightness, uint32_t direction, uint32_t colourMode,
                   std::vector<uint32_t> colours) {
        ModeData m;
        m.speed = speed;
        m.brightness = brightness;
        m.direction = direction;
        m.colourMode = colourMode;
        m.colours = std::move(colours);
        return m;
    };
    // Every row: mode index, what the client sends, the page actions it leads to. The stored
    // rows hold brightness 5, speed 2, direction left, multicolour, orange.
    const std::tuple<int32_t, ModeData, std::vector<std::string>> cases[] = {
        {1, mode(0, 5, 0, kColourModeSpecific, {0x00FF00}), {"mode 1", "colour 00FF00"}},
        {1, mode(3, 2, 1, kColourRandom, {0x00FF00}), {"mode 1", "brightness 2"}},
        {2, mode(4, 9, 1, kColourNone, {}), {"mode 4", "speed 4", "direction 1"}},
        {2, mode(2, 5, 2, kColourModeSpecific, {0xFF}), {"mode 4"}},
        {3,
         mode(2, 5, 2, kColourModeSpecific, {0x0080FF}),
         {"mode 7", "direction 2", "colour 0080FF"}},
        {4, mode(0, 1, 0, kColourPerLed, {}), {"mode 24", "brightness 1"}},
        {6, mode(0, 1, 0, kColourNone, {}), {}},
        {-1, mode(0, 1, 0, kColourNone, {}), {}},
    };
    for (const auto& [index, wanted, actions] : cases) {
        host_.actions.done.clear();
        keyboard_.Handle(1, ModeRequest(index, wanted));
        EXPECT_EQ(host_.actions.done, actions) << "mode index " << index;
    }
    // Multicolour asked of a mode showing one colour.
    LightData row;
    DeviceDatabase::Instance().GetLight(1, 1, row);
    row.colorful = 0;
    DeviceDatabase::Instance().UpdateLight(1, 1, row);
    host_.actions.done.clear();
    keyboard_.Handle(1, ModeRequest(1, mode(0, 5, 0, kColourRandom, {})));
    EXPECT_EQ(host_.actions.done, (std::vector<std::string>{"mode 1", "multicolour"}));
    EXPECT_TRUE(host_.frames.empty());
}

TEST_F(SdkKeyboardTest, DirectSendsTheColoursLiveUntilItsClientLeaves) {
    keyboard_.Handle(1, ModeRequest(0));
    EXPECT_TRUE(keyboard_.Driving());
    EXPECT_EQ(host_.drivers.back(), "Home Assistant");
    ASSERT_EQ(host_.frames.size(), 1u);  // the colours as they are, at once
    keyboard_.Handle(1, Leds(RequestKind::UpdateSingleLed, {0x0000FF}, 1));
    keyboard_.Handle(1, Leds(RequestKind::UpdateSingleLed, {0x0000FF}, 4));  // no such LED
    ASSERT_EQ(host_.frames.size(), 2u);
    EXPECT_EQ(host_.frames[1][1].key_code, 0x04);
    EXPECT_EQ(host_.frames[1][1].colour, 0x0000FFu);
    keyboard_.Handle(1, Leds(RequestKind::UpdateLeds, {1, 2, 3, 4, 5, 6}));  // cut to four
    keyboard_.Handle(1, Leds(RequestKind::UpdateZoneLeds, {9}));
    ASSERT_EQ(host_.frames.size(), 4u);
    EXPECT_EQ(host_.frames[3][0].colour, 9u);
    EXPECT_EQ(host_.frames[3][3].colour, 4u);
    EXPECT_EQ(keyboard_.Describe().activeMode, 0);
    EXPECT_EQ(keyboard_.Describe().colours, (std::vector<uint32_t>{9, 2, 3, 4}));

    keyboard_.ClientGone(2);  // not the one driving
    EXPECT_TRUE(host_.ended.empty());
    keyboard_.ClientGone(1);
    EXPECT_EQ(host_.ended, std::vector<bool>{true});  // the light mode goes out again
    EXPECT_FALSE(keyboard_.Driving());
    EXPECT_EQ(host_.drivers.back(), "");
    EXPECT_TRUE(host_.actions.done.empty());  // nothing was stored
}

TEST_F(SdkKeyboardTest, AnotherModeOrAChangeInTheWindowEndsDirect) {
    Request custom;
    custom.kind = RequestKind::SetCustomMode;
    keyboard_.Handle(1, custom);
    EXPECT_TRUE(keyboard_.Driving());
    keyboard_.Handle(2, ModeRequest(1, {}));
    EXPECT_EQ(host_.ended, std::vector<bool>{false});  // the new mode is sent instead
    EXPECT_EQ(host_.actions.done.front(), "mode 1");
    EXPECT_FALSE(keyboard_.Driving());

    keyboard_.Handle(2, custom);
    EXPECT_EQ(host_.drivers.back(), "OpenRGB");
    keyboard_.LightChanged();
    EXPECT_EQ(host_.ended, (std::vector<bool>{false, false}));
    EXPECT_FALSE(keyboard_.Driving());
    keyboard_.ClientGone(2);
    EXPECT_EQ(host_.ended.size(), 2u);
}

TEST_F(SdkKeyboardTest, DirectIsRefusedWhileThePageFollowsTheMusic) {
    host_.live = Tessarin::LiveSource::Music;
    keyboard_.Handle(1, ModeRequest(0));
    keyboard_.Handle(1, Leds(RequestKind::UpdateLeds, {1, 2, 3, 4}));
    EXPECT_FALSE(keyboard_.Driving());
    EXPECT_TRUE(host_.frames.empty());
}

TEST_F(SdkKeyboardTest, PerKeyColoursWaitForTheKeyboard) {
    DeviceDatabase::Instance().SetActiveLight(1, 24);
    host_.idle = false;
    keyboard_.Handle(1, Leds(RequestKind::UpdateLeds, {0xFF, 0xFF00, 0xFF0000, 0}));
    EXPECT_TRUE(host_.actions.done.empty());
    EXPECT_EQ(outbox_.wakes, 1);
    keyboard_.Wake();  // still busy: later again
    EXPECT_EQ(outbox_.wakes, 2);
    host_.idle = true;
    keyboard_.Wake();
    EXPECT_EQ(host_.actions.done,
              std::vector<std::string>{"keys 29=0000FF 04=00FF00 05=FF0000 1B=000000"});
    keyboard_.Wake();  // nothing waits any more
    EXPECT_EQ(host_.actions.done.size(), 1u);
    // In a mode without colours they are only kept.
    DeviceDatabase::Instance().SetActiveLight(1, 4);
    keyboard_.Handle(1, Leds(RequestKind::UpdateSingleLed, {0xFF}, 3));
    EXPECT_EQ(host_.actions.done.size(), 1u);
    EXPECT_TRUE(host_.frames.empty());
}

TEST_F(SdkKeyboardTest, LedColoursInAModeOfOneColourSetItsColour) {
    // As Home Assistant sets a colour: every LED the same. The stored colour is orange with
    // multicolour on.
    DeviceDatabase::Instance().SetActiveLight(1, 1);
    keyboard_.Handle(1, Leds(RequestKind::UpdateLeds, {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00}));
    EXPECT_EQ(host_.actions.done, std::vector<std::string>{"colour 00FF00"});
    // The first lit LED decides; the LEDs read back as the mode's colour.
    host_.actions.done.clear();
    keyboard_.Handle(1, Leds(RequestKind::UpdateLeds, {0, 0x0080FF, 0xFF, 0xFF}));
    // Multicolour is on, so even the stored colour is asked for.
    EXPECT_EQ(host_.actions.done, std::vector<std::string>{"colour 0080FF"});
    host_.actions.done.clear();
    LightData row;
    DeviceDatabase::Instance().GetLight(1, 1, row);
    row.colorful = 0;
    DeviceDatabase::Instance().UpdateLight(1, 1, row);
    keyboard_.Handle(1, Leds(RequestKind::UpdateLeds, {0, 0x0080FF, 0xFF, 0xFF}));
    EXPECT_TRUE(host_.actions.done.empty());  // the colour it has
    EXPECT_EQ(keyboard_.Describe().colours, std::vector<uint32_t>(4, 0x0080FF));
    // Every LED dark: the keys go dark live, and the mode comes back when the client leaves.
    keyboard_.Handle(1, Leds(RequestKind::UpdateLeds, {0, 0, 0, 0}));
    EXPECT_TRUE(keyboard_.Driving());
    ASSERT_EQ(host_.frames.size(), 1u);
    EXPECT_EQ(host_.frames[0][2].colour, 0u);
    EXPECT_TRUE(host_.actions.done.empty());
    keyboard_.ClientGone(1);
    EXPECT_EQ(host_.ended, std::vector<bool>{true});
}

TEST_F(SdkKeyboardTest, AnswersTheCountTheDataAndEmptyLists) {
    auto answer = [&](RequestKind kind, uint32_t device = 0) {
        outbox_.sent.clear();
        Request request;
        request.kind = kind;
        request.device = device;
        request.id = kind == RequestKind::ProfileList ? uint32_t(kRequestProfileList) : 0;
        request.version = 5;
        keyboard_.Handle(7, request);
        return outbox_.sent;
    };
    auto count = answer(RequestKind::ControllerCount);
    ASSERT_EQ(count.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(count[0].second.begin() + 16, count[0].second.end()),
              (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(answer(RequestKind::ControllerData).size(), 1u);
    EXPECT_TRUE(answer(RequestKind::ControllerData, 1).empty());  // no second controller
    auto profiles = answer(RequestKind::ProfileList);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(profiles[0].second.begin() + 16, profiles[0].second.end()),
              (std::vector<uint8_t>{6, 0, 0, 0, 0, 0}));

    // The keyboard goes: no controller, and every client is told to look again.
    keyboard_.Handle(1, ModeRequest(0));
    host_.keyboard.connected = false;
    keyboard_.KeyboardChanged();
    EXPECT_FALSE(keyboard_.Driving());
    ASSERT_EQ(outbox_.toAll.size(), 1u);
    EXPECT_EQ(outbox_.toAll[0].first, 1u);
    PacketHeader header;
    ASSERT_TRUE(
        ReadHeader(std::span<const uint8_t, 16>(outbox_.toAll[0].second.data(), 16), header));
    EXPECT_EQ(header.id, uint32_t(kDeviceListUpdated));
    count = answer(RequestKind::ControllerCount);
    EXPECT_EQ(count[0].second[16], 0);
    EXPECT_TRUE(answer(RequestKind::ControllerData).empty());
}

}  // namespace
}  // namespace sdk
