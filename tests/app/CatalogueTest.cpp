// The device catalogue against small config and layout fixtures, with the main window, the
// device manager and the database replaced by recording fakes.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/CatalogueFiles.h"
#include "app/DeviceCatalogue.h"
#include "base/TextConvert.h"
#include "tests/support/TempFolder.h"

namespace {

// Records every call as one line of text.
class RecordingView : public CatalogueView {
public:
    // Each call appends one line in call order, so tests can compare exact sequences or look
    // single lines up with Has and Count.
    std::vector<std::string> calls;

    void AddDevice(const WideString& name, int type) override {
        Add("device " + ToUtf8(name) + " " + std::to_string(type));
    }
    void ResetAllDeviceStates() override { Add("reset states"); }
    void SetDeviceState(int type, int state) override {
        Add("state " + std::to_string(type) + "=" + std::to_string(state));
    }
    void ShowVersion(const WideString& text) override { Add("version " + ToUtf8(text)); }
    void ShowRightsNotice(const WideString& text) override { Add("notice " + ToUtf8(text)); }
    void ShowPageTabs(int flags) override { Add("tabs " + std::to_string(flags)); }
    void ShowFirmwareUpgrade(bool visible) override {
        Add(visible ? "firmware shown" : "firmware hidden");
    }
    void SetLightSliderMaxima(int brightness, int speed) override {
        Add("maxima " + std::to_string(brightness) + "/" + std::to_string(speed));
    }
    void ClearKeyboardView(int flag) override { Add("clear view " + std::to_string(flag)); }
    void PlaceKeyboardView(int flag, const LayoutRect& r, const WideString& image, int w,
                           int h) override {
        Add("place view " + std::to_string(flag) + " " + Rect(r) + " " + ToUtf8(image) + " " +
            std::to_string(w) + "x" + std::to_string(h));
    }
    void AddKeyToView(int flag, const LayoutKey& key) override {
        Add("key " + std::to_string(flag) + " " + ToUtf8(key.name) + " " +
            std::to_string(key.code) + " " + Rect(key.rect));
    }

    // Formats a rectangle as "left,top,right,bottom", the form the expected lines use.
    static std::string Rect(const LayoutRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
    }
    bool Has(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Counts lines that begin with prefix, since rfind at position 0 matches only a prefix; "key "
    // therefore picks out key lines alone.
    size_t Count(const std::string& prefix) const {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }

private:
    void Add(std::string call) { calls.push_back(std::move(call)); }
};

class FakeDevices : public CatalogueDevices {
public:
    std::vector<KeyboardEntry> matches;
    // Each tuple is one plugged interface; HasOpenInterfaces and FindEntry read only this set.
    std::set<std::tuple<int, int, int>> plugged;  // vid, pid, mode of the opened interfaces
    bool hotPlug = false;
    int refreshes = 0;
    int currentType = -1;

    void AddMatch(const KeyboardEntry& entry) override { matches.push_back(entry); }
    void RegisterHotPlug(const std::vector<KeyboardEntry>&) override { hotPlug = true; }
    void Refresh() override { ++refreshes; }
    void SetCurrentType(int type) override { currentType = type; }
    bool HasOpenInterfaces() override { return !plugged.empty(); }
    // Matches on vid, pid and mode only and ignores the interface text; 0 means found and -1 means
    // not found.
    int FindEntry(int vid, int pid, const WideString&, int mode) override {
        return plugged.count({vid, pid, mode}) ? 0 : -1;
    }
};

class FakeHost : public CatalogueHost {
public:
    std::vector<std::string> opened;
    // Starts at 80 so that a 60 seen later can only have come from the catalogue.
    int recordLimit = 80;

    void OpenKeyboardDatabase(const WideString& folder, const WideString& name) override {
        opened.push_back(ToUtf8(folder) + "|" + ToUtf8(name));
    }
    void SetMacroRecordLimit(int events) override { recordLimit = events; }
};

// Board A has two modes and Board B has one, giving three interfaces; Pad has none, and its layout
// file is never written. Ids appear with and without "0x" and in both letter cases ("1E", "3a7e"),
// and the load test expects them read as hexadecimal. The first mode's empty product_name and the
// second mode's missing desc check that each mode is read on its own.
const char kConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <device.info>
    <keyboard name="Board A" device_type="301" device_info="board-a">
      <mode value="0" desc="cable" vid="0x3A7E" pid="1E" rev="0x0100" product_name="" hid_interface="MI_01"/>
      <mode value="2" vid="3a7e" pid="0x0321" product_name="Board A BT" hid_interface="VID&amp;023A7E"/>
    </keyboard>
    <keyboard name="Board B" device_type="302" device_info="board-b">
      <mode value="1" vid="0x3A7E" pid="0x0312"/>
    </keyboard>
    <keyboard name="Pad" device_type="405" device_info="missing-layout"/>
  </device.info>
  <software name="Tessarin" version="1.0.3">
    <website url="https://www.example.com/"/>
    <store url="https://store.example.com/"/>
    <upgrade url="https://upgrade.example.com/" signature_key="c2lnbmF0dXJlIGtleQ=="/>
    <copyright info="© 2026 Example"/>
  </software>
</config>
)";

// Keys "3" to "5" cover the odd cases: "215" is a row_col without a comma, "90#20" is a rect with
// two numbers, row 9 and column 40 lie outside the key matrix, and key "5" has an empty rect.
const char kLayoutA[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<device.info>
  <menu macro="1" light_mode="1"/>
  <function sleep_time="1"/>
  <firmware version="1.0.5" file="updater" url="https://fw.example.com/a"/>
  <light rgb_keyboard="1" default_mode="4" default_brightness="5" default_speed="3" brightness_max="5" speed_max="4">
    <info name="380" mode="1" attribute="113"/>
    <info name="394" mode="24" attribute="257"/>
  </light>
  <Keyboard xpos="50" ypos="150" width="800" height="300" image="board-a.png" row_count="6" col_count="21">
    <KeyItems>
      <key code="0x1E" name="1" desc="Digit 1" key_index="3" light_index="9" icon="one.png" row_col="2,5" rect="10#20#30#40"/>
      <key code="1F" name="2" key_index="4" row_col="2,15" rect="50#20#30#40"/>
      <key code="0x20" name="3" key_index="5" row_col="215" rect="90#20"/>
      <key code="0x21" name="4" key_index="6" row_col="9,1" rect="130#20#30#40"/>
      <key code="0x122" name="5" key_index="7" row_col="0,40" rect=""/>
    </KeyItems>
  </Keyboard>
</device.info>
)";

// No menu, light placed before firmware (so it is never found), firmware without an updater.
const char kLayoutB[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<device.info>
  <light rgb_keyboard="0" default_mode="2" brightness_max="9" speed_max="9">
    <info name="381" mode="2" attribute="99"/>
  </light>
  <firmware version="2.0.0" url="https://fw.example.com/b"/>
  <Keyboard xpos="5" ypos="6" width="70" height="80" image="board-b.png" row_count="1" col_count="1">
    <KeyItems>
      <key code="0x04" name="A" key_index="0" row_col="0,0" rect="1#2#3#4"/>
    </KeyItems>
  </Keyboard>
</device.info>
)";

class CatalogueTest : public ::testing::Test {
protected:
    // Writes the fixtures fresh into this test's temporary folder before each test; a test may
    // overwrite one with Write.
    void SetUp() override {
        std::filesystem::create_directory(temp_ / "layouts");
        Write("config.xml", kConfig);
        Write("layouts/board-a.xml", kLayoutA);
        Write("layouts/board-b.xml", kLayoutB);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(temp_ / name) << text;
    }
    DeviceCatalogue MakeCatalogue() {
        // The catalogue reads its XML from Folder(), which ends in "/", and passes the second
        // folder to OpenKeyboardDatabase, as the opened lines show.
        return DeviceCatalogue(view_, devices_, host_, Folder(), L"/data/Tessarin Files/");
    }
    WideString Folder() const { return FromUtf8(temp_.path() + "/"); }

    TempFolder temp_;
    RecordingView view_;
    FakeDevices devices_;
    FakeHost host_;
};

}  // namespace

TEST(CatalogueFiles, RowColAndRectTexts) {
    // Every row: row_col text, row, column.
    const std::tuple<const wchar_t*, int, int> cells[] = {
        {L"2,5", 2, 5},   {L"2,15", 2, 15}, {L"215", 2, 5}, {L"3,7", 3, 7},
        {L"7,31", 7, 31}, {L"", 0, 0},      {L"4", 4, 4},
    };
    // Each row ends in the row and column ParseRowCol should store: "215" without a comma yields
    // 2,5, and a lone "4" yields 4,4.
    for (const auto& [text, row, column] : cells) {
        int r = -1, c = -1;
        ParseRowCol(text, r, c);
        EXPECT_EQ(std::make_pair(r, c), std::make_pair(row, column)) << ToUtf8(text);
    }
    // Every row: rect text, left, top, right, bottom.
    const std::pair<const wchar_t*, LayoutRect> rects[] = {
        {L"10#20#30#40", {10, 20, 40, 60}},
        {L"10#20", {10, 0, 10, 20}},
        {L"", {0, 0, 0, 0}},
        {L"1#2#3#4#5", {1, 2, 4, 6}},
        {L"a#b#c#d", {0, 0, 0, 0}},
        // Sides that would pass the int range stop at its ends instead of overflowing.
        {L"2147483647#2147483647#2147483647#2147483647", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
        {L"100#-5#99999999999#-99999999999", {100, -5, INT_MAX, INT_MIN}},
        {L"-2147483648#0#-1#0", {INT_MIN, 0, INT_MIN, 0}},
    };
    // The third and fourth numbers are width and height, added to left and top: "10#20#30#40"
    // gives right 40 and bottom 60. Sums stop at the int ends: 100 + 99999999999 gives INT_MAX, -5
    // - 99999999999 gives INT_MIN, and INT_MIN - 1 stays INT_MIN.
    for (const auto& [text, rect] : rects) EXPECT_EQ(ParseRect(text), rect) << ToUtf8(text);
}

TEST_F(CatalogueTest, LoadCatalogueFillsBothListsAndSelectsTheStartKeyboard) {
    DeviceCatalogue catalogue = MakeCatalogue();
    catalogue.LoadCatalogue();

    // There are three keyboards including Pad, and three interfaces built from modes alone: two
    // from Board A and one from Board B.
    ASSERT_EQ(catalogue.keyboards().size(), 3u);
    EXPECT_EQ(catalogue.keyboards()[0].name, L"Board A");
    EXPECT_EQ(catalogue.keyboards()[0].pid, 0) << "keyboard entries carry no mode fields";
    const std::vector<KeyboardEntry> interfaces = catalogue.interfaces();
    ASSERT_EQ(interfaces.size(), 3u);
    EXPECT_EQ(interfaces[0].name, L"");
    EXPECT_EQ(interfaces[0].pid, 0x1E);
    EXPECT_EQ(interfaces[0].rev, 0x100);
    EXPECT_EQ(interfaces[0].desc, L"cable");
    EXPECT_EQ(interfaces[1].name, L"Board A BT");
    EXPECT_EQ(interfaces[1].vid, 0x3A7E);
    EXPECT_EQ(interfaces[1].mode, 2);
    EXPECT_EQ(interfaces[1].desc, L"") << "every mode reads its attributes anew";
    EXPECT_EQ(interfaces[1].hid_interface, L"VID&023A7E");
    EXPECT_EQ(interfaces[1].device_type, 301);
    EXPECT_EQ(interfaces[2].device_type, 302);
    EXPECT_EQ(interfaces[2].device_info, L"board-b");
    // Every interface is handed to the device manager as a match, and hot-plug registration
    // happens during the load.
    EXPECT_EQ(devices_.matches.size(), 3u);
    EXPECT_TRUE(devices_.hotPlug);

    EXPECT_EQ(catalogue.software().version, L"1.0.3");
    EXPECT_EQ(catalogue.software().website_url, L"https://www.example.com/");
    EXPECT_EQ(catalogue.software().store_url, L"https://store.example.com/");
    EXPECT_EQ(catalogue.software().upgrade_url, L"https://upgrade.example.com/");
    EXPECT_EQ(catalogue.software().signature_key, L"c2lnbmF0dXJlIGtleQ==");
    // The version label gets a "Ver: " prefix, and Pad appears in the view although it has no
    // modes.
    EXPECT_TRUE(view_.Has("version Ver: 1.0.3"));
    EXPECT_TRUE(view_.Has("notice © 2026 Example"));
    EXPECT_TRUE(view_.Has("device Pad 405"));

    // Loading selects the first keyboard, 301, opens its database under the data folder and sets
    // the record limit to 60.
    EXPECT_EQ(catalogue.currentDeviceType(), 301);
    EXPECT_EQ(catalogue.currentKeyboardName(), L"Board A");
    EXPECT_EQ(host_.opened, std::vector<std::string>{"/data/Tessarin Files/|Board A"});
    EXPECT_EQ(host_.recordLimit, 60);

    // Switching to a device outside the keyboard range gives back the longer limit, and back.
    catalogue.SelectKeyboard(405);
    EXPECT_EQ(host_.recordLimit, 80);
    catalogue.SelectKeyboard(302);
    EXPECT_EQ(host_.recordLimit, 60);
}

TEST_F(CatalogueTest, LayoutFillsTheModelAndEveryPageView) {
    DeviceCatalogue catalogue = MakeCatalogue();
    catalogue.LoadCatalogue();
    const LayoutInfo& layout = catalogue.layout();

    // 0x47 is 71 in decimal, the value the tabs line shows; its bits 1, 4 and 64 are the three
    // page views checked below.
    EXPECT_EQ(layout.page_flags, 0x47);
    EXPECT_TRUE(layout.sleep_time_supported);
    EXPECT_EQ(layout.firmware_version, L"1.0.5");
    EXPECT_EQ(layout.firmware_url, L"https://fw.example.com/a");
    EXPECT_TRUE(layout.rgb_keyboard);
    EXPECT_EQ(layout.default_mode, 4);
    ASSERT_EQ(layout.light_modes.size(), 2u);
    EXPECT_EQ(layout.light_modes[1].name, L"394");
    EXPECT_EQ(layout.light_modes[1].mode, 24);
    EXPECT_EQ(layout.light_modes[1].attribute, 257);
    EXPECT_EQ(layout.row_count, 6);
    EXPECT_EQ(layout.col_count, 21);

    // Codes with and without "0x"; the light map uses key_index, not light_index.
    EXPECT_EQ(layout.key_map.at(0x1E), 3);
    EXPECT_EQ(layout.light_map.at(0x1E), 3);
    EXPECT_EQ(layout.key_map.at(0x1F), 4);
    EXPECT_EQ(layout.keys[0].light_index, 9);
    EXPECT_EQ(layout.keys[0].icon, L"one.png");
    // The matrix has 32 columns per row, so a key sits at cell row*32+column. "2,5" puts 0x1E at
    // cell 69, and then "215" also resolves to 2,5 and overwrites that cell with 0x20.
    EXPECT_EQ(layout.key_matrix[2 * 32 + 5], 0x20) << "\"215\" is row 2, column 5 (after \"2,5\")";
    EXPECT_EQ(layout.key_matrix[2 * 32 + 15], 0x1F);
    EXPECT_EQ(layout.key_matrix[0 * 32 + 8], LayoutInfo::kNoKey);
    // The 256 cells are 8 rows of 32. Only cells 69 and 79 are filled, because the keys at row 9
    // and at column 40 are dropped from the matrix.
    EXPECT_EQ(std::count(layout.key_matrix.begin(), layout.key_matrix.end(), LayoutInfo::kNoKey),
              256 - 2)
        << "row 9 and column 40 lie outside the matrix";
    EXPECT_EQ(layout.keys.size(), 5u) << "keys outside the matrix still belong to the layout";

    EXPECT_TRUE(view_.Has("tabs 71"));  // keys, macros, light and the settings view
    EXPECT_TRUE(view_.Has("firmware shown"));
    EXPECT_TRUE(view_.Has("maxima 5/4"));
    for (int flag : {1, 4, 64}) {
        const std::string f = std::to_string(flag);
        EXPECT_TRUE(view_.Has("clear view " + f));
        // The view rectangle runs from xpos,ypos to xpos+width,ypos+height, which is
        // 50,150,850,450 here, and the image name gets a "keyboard\" folder prefix.
        EXPECT_TRUE(view_.Has("place view " + f + " 50,150,850,450 keyboard\\board-a.png 800x300"));
        EXPECT_TRUE(view_.Has("key " + f + " 1 30 10,20,40,60"));
        EXPECT_TRUE(view_.Has("key " + f + " 3 32 90,0,90,20"));
    }
    // Five keys times three views: keys outside the matrix are still sent to every view.
    EXPECT_EQ(view_.Count("key "), 15u);
}

TEST_F(CatalogueTest, MissingPartsKeepWhatTheyHadAndBadLayoutsChangeNothing) {
    DeviceCatalogue catalogue = MakeCatalogue();
    catalogue.LoadCatalogue();
    view_.calls.clear();

    // Layout B has no menu, its firmware has no file attribute, and its light block comes before
    // firmware. Each part that is absent or not found keeps layout A's value, while the keys are
    // replaced.
    catalogue.SelectKeyboard(302);
    const LayoutInfo& layout = catalogue.layout();
    EXPECT_EQ(layout.page_flags, 0x47) << "no menu: the page flags stay";
    EXPECT_EQ(view_.Count("tabs "), 0u);
    EXPECT_TRUE(view_.Has("firmware hidden")) << "a version without an updater offers no upgrade";
    EXPECT_EQ(layout.firmware_version, L"2.0.0");
    EXPECT_EQ(layout.light_modes.size(), 2u) << "light before firmware is not found";
    EXPECT_EQ(layout.brightness_max, 5);
    ASSERT_EQ(layout.keys.size(), 1u);
    EXPECT_EQ(layout.key_map.count(0x1E), 0u) << "the previous keys are gone";
    EXPECT_EQ(host_.opened.back(), "/data/Tessarin Files/|Board B");

    // A malformed layout, then one that is missing: the database changes, the layout does not.
    Write("layouts/board-b.xml", "<device.info><menu macro=\"0\"></device.info>");
    // The unclosed menu makes the layout unparsable, and Pad's layout file does not exist. In both
    // cases the view gets no calls and the layout keeps Board B's data, though the database and
    // the device type still switch.
    view_.calls.clear();
    catalogue.SelectKeyboard(302);
    catalogue.SelectKeyboard(405);
    EXPECT_TRUE(view_.calls.empty());
    EXPECT_EQ(catalogue.layout().keys.size(), 1u);
    EXPECT_EQ(catalogue.layout().firmware_version, L"2.0.0");
    EXPECT_EQ(host_.opened.back(), "/data/Tessarin Files/|Pad");
    EXPECT_EQ(catalogue.currentDeviceType(), 405);

    // An unknown device type leaves the name empty, and the database is still opened with that
    // empty name.
    catalogue.SelectKeyboard(999);
    EXPECT_EQ(catalogue.currentKeyboardName(), L"");
    EXPECT_EQ(host_.opened.back(), "/data/Tessarin Files/|");
}

TEST_F(CatalogueTest, UnusableConfigLeavesTheListsEmpty) {
    // Every row: content of config.xml.
    const char* configs[] = {
        nullptr,  // no file at all
        "<config><device.info><keyboard name=\"x\" device_type=\"301\"></config>",
        "<settings><device.info/></settings>",
    };
    // The configs are an absent file, an unclosed element and a wrong root element. Each leaves
    // both lists and the software empty and opens the database with an empty keyboard name.
    for (const char* config : configs) {
        std::filesystem::remove(temp_ / "config.xml");
        if (config) Write("config.xml", config);
        host_.opened.clear();
        DeviceCatalogue catalogue = MakeCatalogue();
        catalogue.LoadCatalogue();
        EXPECT_TRUE(catalogue.keyboards().empty());
        EXPECT_TRUE(catalogue.interfaces().empty());
        EXPECT_EQ(catalogue.software().version, L"");
        EXPECT_EQ(host_.opened, std::vector<std::string>{"/data/Tessarin Files/|"});
    }

    // Software before device.info is passed by the forward search.
    Write("config.xml",
          "<config><software version=\"9\"/><device.info><keyboard name=\"K\" device_type=\"301\"/>"
          "</device.info></config>");
    // The keyboard list fills, while the software element placed ahead of device.info leaves the
    // version empty.
    DeviceCatalogue catalogue = MakeCatalogue();
    catalogue.LoadCatalogue();
    EXPECT_EQ(catalogue.keyboards().size(), 1u);
    EXPECT_EQ(catalogue.software().version, L"");
}

TEST_F(CatalogueTest, ScanMarksPresentInterfaces) {
    DeviceCatalogue catalogue = MakeCatalogue();
    catalogue.LoadCatalogue();

    // With nothing plugged, a scan refreshes the device manager once and sets the current type to
    // 0.
    catalogue.ScanDevices();
    EXPECT_FALSE(catalogue.present());
    EXPECT_FALSE(catalogue.matched());
    EXPECT_EQ(devices_.refreshes, 1);
    EXPECT_EQ(devices_.currentType, 0);

    // This is Board A's second mode (vid 0x3A7E, pid 0x0321, mode 2), the second interface. States
    // are reset before 301 is marked 1, and only that interface is connected.
    devices_.plugged = {{0x3A7E, 0x0321, 2}};
    view_.calls.clear();
    catalogue.ScanDevices();
    EXPECT_TRUE(catalogue.present());
    EXPECT_TRUE(catalogue.matched());
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"reset states", "state 301=1"}));
    std::vector<KeyboardEntry> interfaces = catalogue.interfaces();
    EXPECT_EQ(interfaces[0].connected, 0);
    EXPECT_EQ(interfaces[1].connected, 1);

    // Something is open, but not one of ours; the unplugged interface is no longer connected.
    devices_.plugged = {{0x1234, 0x5678, 0}};
    // HasOpenInterfaces makes present true, but FindEntry fails for every catalogue interface. So
    // matched is false and the connected flag set by the previous scan is cleared.
    catalogue.ScanDevices();
    EXPECT_TRUE(catalogue.present());
    EXPECT_FALSE(catalogue.matched());
    interfaces = catalogue.interfaces();
    EXPECT_EQ(interfaces[1].connected, 0);
}
