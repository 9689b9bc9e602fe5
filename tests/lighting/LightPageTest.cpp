// The light page in a window of its own (a headless dialog with a fake main window) over a real
// database file: loading makes the settings, picking a mode shows its controls and previews it,
// every control stores its value and sends it as the rules say, number edits keep sane values,
// painting rewrites the chosen colour set, the music settings are stored, and the live source
// follows the mode and the page's visibility. One test runs a real worker queue behind the page.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "app/CatalogueFiles.h"
#include "app/DatabaseDeviceData.h"
#include "app/PageHost.h"
#include "base/TextConvert.h"
#include "device/DeviceWorker.h"
#include "lighting/LightPage.h"
#include "storage/DeviceDatabase.h"
#include "tests/app/FakePageHost.h"
#include "tests/device/FakeWorkerHost.h"
#include "tests/vornui/HeadlessDialog.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/CColorButton.h"
#include "vornui/controls/CirclePalette.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MComboBox.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MSlider.h"
#include "widgets/KeyboardCtrl.h"

namespace {

using namespace VornUI;
using namespace VornUI::testing;
using namespace light;
using namespace light_ids;

// Mode ids as the mode list's item data and as the mode argument of the stored light rows;
// ChooseMode, Stored and the SetLight task's value all take them unchanged.
constexpr int kStatic = 1, kBreathing = 2, kWave = 4, kRaindrops = 7, kCustom = 24, kMusic = 25,
              kScreen = 26;
// The area of the 1280 × 720 window that the page's panel fills and is laid out in.
const CRect kPanel(80, 65, 1280, 720);

// Reads the layout file from the source tree's data/layouts folder. A failed read is only
// recorded, so a broken file fails the test but still hands back whatever was filled in.
LayoutInfo ShippedLayout(const char* name = "QL-300") {
    LayoutInfo layout;
    LayoutSections sections;
    EXPECT_TRUE(
        ReadLayoutFile(FromUtf8(std::string(TESSARIN_SOURCE_DIR "/data/layouts/") + name + ".xml"),
                       layout, sections));
    return layout;
}

// Each test gets a fresh device database for QL-300 in the fixture's folder, opened before any
// window exists so that the page can load its settings from it.
class LightPageTest : public HeadlessDialogTest {
protected:
    void SetUp() override {
        HeadlessDialogTest::SetUp();
        ASSERT_TRUE(
            DeviceDatabase::Instance().OpenForDevice(FromUtf8(folder_.string()), L"QL-300"));
    }
    /// The shipped layout OpenPage loads.
    const char* layoutName = "QL-300";

    // Teardown runs in the reverse order of OpenPage: the page is reset before the host it was
    // built on, then the window goes, and the database is closed only after nothing on the window
    // can reach it.
    void TearDown() override {
        page.reset();
        host.reset();
        HeadlessDialogTest::TearDown();
        DeviceDatabase::Instance().CloseForDevice();
    }

    /// Opens the window with the page on its panel, loads the shipped layout into its view and
    /// shows the page (which loads it).
    LightPage& OpenPage(bool shown = true,
                        std::function<std::unique_ptr<FakePageHost>(MDialog&)> makeHost = {}) {
        // The whole page is built inside the window's creation, in this order: host, layout, page,
        // controls, keyboard view, keys, then layout. Showing the page afterwards loads its
        // settings.
        Open(
            [this, makeHost](RecordingDialog& d, CRect) {
                // A factory lets a test supply a derived host, such as QueueHost, that is built on
                // the same dialog.
                host = makeHost ? makeHost(d) : std::make_unique<FakePageHost>(d);
                host->layout = ShippedLayout(layoutName);
                page = std::make_unique<LightPage>(*host);
                auto* panel = static_cast<MPanel*>(d.CreateControl(L"MPanel", 52, kPanel));
                page->Build(*panel);
                // The view is cleared before the picture is placed and the keys are added one by
                // one, and only then is the page told that the keyboard is loaded.
                page->ClearKeyboardView();
                const LayoutPicture& picture = host->layout.picture;
                // The view's rectangle is the layout picture's own position and size, and its
                // image is taken from the keyboard folder.
                page->PlaceKeyboardView({picture.xpos, picture.ypos, picture.xpos + picture.width,
                                         picture.ypos + picture.height},
                                        L"keyboard\\" + picture.image, picture.width,
                                        picture.height);
                for (const LayoutKey& key : host->layout.keys) page->AddKeyToView(key);
                page->OnKeyboardLoaded(host->layout);
                page->Layout(kPanel);
            },
            CRect(0, 0, 1280, 720));
        page->OnShown(shown);
        // A page that starts hidden is not loaded by showing it, so it is reloaded explicitly to
        // get the same settings as a shown one.
        if (!shown) page->Reload();
        // Building and showing the page raise notifications, and the page has to see them before
        // the test starts.
        Forward();
        return *page;
    }

    /// Hands the notifications the window received so far to the page, as the main window does.
    void Forward() {
        // forwarded_ marks how far the window's notification list has been delivered. Repeated
        // calls therefore pass each notification to OnNotify exactly once, in the order it
        // arrived.
        while (forwarded_ < dialog->notes.size()) {
            const Notification n = dialog->notes[forwarded_++];
            page->OnNotify(n.id, n.code, n.wParam, n.lParam);
        }
    }
    void ClickAt(CPoint at) {
        Click(at.x, at.y);
        Forward();
    }
    /// The window point at the middle of a key of the view.
    CPoint KeyPoint(int code) {
        // Key rectangles are in picture coordinates. The picture is centred across the view's
        // width and sits at the view's top.
        KeyboardCtrl* view = page->Controls().view;
        for (KeyInfo* key : view->GetKeyItems()) {
            if (int(key->code) != code) continue;
            const CRect r = view->GetRect();
            // For example, a view 1000 wide holding a picture 900 wide gives an offset of 50,
            // which is added to the key's x centre but not to its y.
            const int offset = (r.Width() - host->layout.picture.width) / 2;
            return {r.left + offset + (key->rect.left + key->rect.right) / 2,
                    r.top + (key->rect.top + key->rect.bottom) / 2};
        }
        // An unknown code records a failure and returns the origin, so the click lands somewhere
        // harmless instead of crashing.
        ADD_FAILURE() << "no key " << code;
        return {};
    }

    /// Paints keys of the loaded layout in the per-key mode: clicks, a frame, a second set.
    void CheckPainting();

    // Reads the row the database holds for a mode; a missing row fails the expectation and leaves
    // a default row.
    LightData Stored(int mode) {
        LightData row;
        EXPECT_TRUE(DeviceDatabase::Instance().GetLight(1, mode, row)) << mode;
        return row;
    }
    // Clearing the recorded tasks and wait dialogs first means that later expectations count only
    // what choosing this mode caused.
    void Choose(int mode) {
        host->tasks.clear();
        host->waitDialogs = 0;
        page->ChooseMode(mode);
    }
    static std::vector<int> Codes(const std::vector<Tessarin::Task>& tasks) {
        std::vector<int> codes;
        for (const Tessarin::Task& task : tasks) codes.push_back(task.code);
        return codes;
    }

    std::unique_ptr<FakePageHost> host;
    std::unique_ptr<LightPage> page;

private:
    size_t forwarded_ = 0;
};

// The shipped QL-300 layout lists 17 modes with custom as the 15th row. It stores one music layer
// and offers 11 foreground and 12 background effects.
TEST_F(LightPageTest, LoadingMakesTheSettingsListsTheModesAndSelectsTheDefault) {
    LightPage& light = OpenPage();
    const LightPageControls& c = light.Controls();
    ASSERT_EQ(c.modeList->GetItemCount(), 17);
    EXPECT_EQ(c.modeList->GetItemData(14), kCustom);
    EXPECT_EQ(light.SelectedMode(), host->layout.default_mode);
    EXPECT_EQ(c.modeList->GetCurData(), host->layout.default_mode);
    EXPECT_EQ(c.brightness->GetMaxProgress(), host->layout.brightness_max);
    EXPECT_EQ(c.speed->GetMaxProgress(), host->layout.speed_max);
    // Loading only reads stored settings; no task may reach the worker before the user changes
    // something.
    EXPECT_TRUE(host->tasks.empty()) << "loading sends nothing";
    EXPECT_EQ(DeviceDatabase::Instance().CountMusicLayers(), 1);
    EXPECT_EQ(c.foreground->GetCurData(), 17) << "a per-key keyboard starts with effect 17";
    EXPECT_EQ(c.foreground->GetCount(), 11);
    EXPECT_EQ(c.background->GetCount(), 12);
}

TEST_F(LightPageTest, PickingAModeShowsItsControlsPreviewsItAndSendsIt) {
    LightPage& light = OpenPage();
    const LightPageControls& c = light.Controls();

    // Through the mode list, as a user clicks it.
    const int row = c.modeList->FindItemData(kWave);
    // The mode is found by its item data and clicked by row index, which is how the list reports a
    // click in wParam.
    ASSERT_GE(row, 0);
    host->tasks.clear();
    light.OnNotify(kModeList, VN_CLICKED, UINT(row), 0);
    EXPECT_EQ(light.SelectedMode(), kWave);
    EXPECT_EQ(Codes(host->tasks), std::vector<int>{Tessarin::kTaskSetLight});
    EXPECT_EQ(host->tasks[0].value, kWave) << "the mode travels with the task";
    // Each light setting that is sent comes with one wait dialog.
    EXPECT_EQ(host->waitDialogs, 1);
    EXPECT_EQ(DeviceDatabase::Instance().GetActiveLightMode(1), kWave);
    EXPECT_TRUE(c.speed->IsVisible() && c.direction[0]->IsVisible() && c.gradients[0]->IsVisible());
    EXPECT_FALSE(c.palette[0]->IsVisible() || c.wheel->IsVisible() || c.direction[2]->IsVisible());
    EXPECT_EQ(c.view->GetKeyboardCtrlMode(), kViewPreview);
    // More than one preview frame means the view animates the mode; a still mode has exactly one.
    EXPECT_GT(c.view->GetLightFrameCount(), 1) << "the wave runs";

    Choose(kStatic);
    EXPECT_EQ(c.view->GetLightFrameCount(), 1) << "a still light";
    EXPECT_TRUE(c.wheel->IsVisible() && c.palette[0]->IsVisible() && c.multicolour->IsVisible());
    EXPECT_FALSE(c.speed->IsVisible());

    // The custom mode is still a SetLight task, but its view switches to painting and previews no
    // frames.
    Choose(kCustom);
    EXPECT_EQ(Codes(host->tasks), std::vector<int>{Tessarin::kTaskSetLight})
        << "the custom mode goes out with SetLight (the worker adds its frame)";
    EXPECT_EQ(c.view->GetKeyboardCtrlMode(), kViewPaint);
    EXPECT_TRUE(c.colourSet->IsVisible() && c.wheel->IsVisible());
    EXPECT_EQ(c.view->GetLightFrameCount(), 0);

    // A live mode sends no SetLight. Instead the host is asked once to mark direct colour, which
    // is counted in directColourMarks.
    Choose(kMusic);
    EXPECT_TRUE(host->tasks.empty()) << "a live mode sends no light setting";
    EXPECT_EQ(host->directColourMarks, 1);
    EXPECT_EQ(c.view->GetKeyboardCtrlMode(), kViewLive);
    EXPECT_TRUE(c.foreground->IsVisible() && c.amplitude->IsVisible());
    EXPECT_EQ(light.LiveColoursWanted(), Tessarin::LiveSource::Music);
    EXPECT_TRUE(light.MusicActive() && light.DirectColourMarked());

    // Switching from music to screen marks direct colour again and hides the music controls.
    Choose(kScreen);
    EXPECT_EQ(host->directColourMarks, 2);
    EXPECT_FALSE(c.foreground->IsVisible());
    EXPECT_EQ(light.LiveColoursWanted(), Tessarin::LiveSource::Screen);
    EXPECT_TRUE(light.ScreenActive() && !light.MusicActive());

    // The selection survives a reload.
    page->Reload();
    EXPECT_EQ(light.SelectedMode(), kScreen);
}

// While the host reports a non-empty queue, changes are stored but not queued. The task already
// waiting then sends the latest stored values when it runs.
TEST_F(LightPageTest, LevelsAndDirectionsAreStoredAndQueuedOnlyWhenTheQueueIsEmpty) {
    LightPage& light = OpenPage();
    Choose(kWave);
    host->tasks.clear();
    host->waitDialogs = 0;
    const LightPageControls& c = light.Controls();

    c.brightness->SetProgress(2);
    light.OnNotify(kBrightness, VN_CLICKED, 0, 0);
    EXPECT_EQ(Stored(kWave).brightness, 2);
    EXPECT_EQ(host->tasks.size(), 1u);
    // From here queueEmpty is false, as if the first brightness task were still pending.
    host->queueEmpty = false;  // that task waits
    c.brightness->SetProgress(3);
    light.OnNotify(kBrightness, VN_CLICKED, 0, 0);
    c.speed->SetProgress(5);
    light.OnNotify(kSpeed, VN_CLICKED, 0, 0);
    light.OnNotify(kDirectionLeft + 1, VN_CLICKED, 0, 0);  // right
    light.PickGradient(4);
    // Four changes were made after the first task, and all of them reached the database but none
    // of them reached the queue.
    EXPECT_EQ(host->tasks.size(), 1u) << "the waiting task sends what is stored";
    EXPECT_EQ(host->waitDialogs, 1);
    const LightData row = Stored(kWave);
    EXPECT_EQ(std::tie(row.brightness, row.speed, row.direction, row.colorindex),
              std::make_tuple(3, 5, kRight, 4));

    // Hidden levels store nothing; levels are never stored below 1 or above the maximum.
    host->queueEmpty = true;
    // Out-of-range levels are kept in range: brightness 0 is stored as 1, and a speed of 99 leaves
    // the stored 5.
    light.SetBrightness(0);
    light.SetSpeed(99);
    EXPECT_EQ(std::make_tuple(Stored(kWave).brightness, Stored(kWave).speed),
              std::make_tuple(1, 5));
    // The custom mode shows neither speed nor direction, so these calls leave its row at the
    // layout's default speed and direction 0.
    Choose(kCustom);
    light.SetSpeed(2);
    light.SetDirection(kUp);
    EXPECT_EQ(std::make_tuple(Stored(kCustom).speed, Stored(kCustom).direction),
              std::make_tuple(host->layout.default_speed, 0));
    EXPECT_TRUE(host->tasks.size() == 1u) << "only the mode itself was sent";
}

// kDirectionLeft + 0 … 3 are the left, right, up and down buttons, matching direction[0 … 3].
TEST_F(LightPageTest, DirectionButtonsShowAndSendAllFourDirections) {
    LightPage& light = OpenPage();
    const LightPageControls& c = light.Controls();
    Choose(kRaindrops);  // up and down
    // Choosing an up/down mode stores down and checks its button, so what is shown is what gets
    // sent.
    EXPECT_EQ(Stored(kRaindrops).direction, kDown) << "an up/down mode shows down and sends it";
    EXPECT_EQ(c.direction[3]->GetCheck(), 1);
    EXPECT_FALSE(c.direction[0]->IsVisible());
    host->tasks.clear();
    light.OnNotify(kDirectionLeft + 2, VN_CLICKED, 0, 0);
    EXPECT_EQ(Stored(kRaindrops).direction, kUp);
    EXPECT_EQ(c.direction[2]->GetCheck(), 1);
    EXPECT_EQ(c.direction[3]->GetCheck(), 0);
    EXPECT_EQ(host->tasks.size(), 1u) << "up is sent too";
    // Left is hidden in an up/down mode, so its notification leaves the stored up unchanged.
    light.OnNotify(kDirectionLeft, VN_CLICKED, 0, 0);  // left is not this mode's
    EXPECT_EQ(Stored(kRaindrops).direction, kUp);

    Choose(kWave);
    light.SetDirection(kRight);
    page->Reload();
    // After a reload the checked button is rebuilt from the stored direction.
    EXPECT_EQ(c.direction[1]->GetCheck(), 1) << "right stored, right shown";
    EXPECT_EQ(c.direction[0]->GetCheck(), 0);
}

// Colours are 0x00BBGGRR throughout, so green 255 on top of red 255 is stored as 0x00FFFF.
TEST_F(LightPageTest, ColoursFromEveryControlEndInOneStoredColour) {
    LightPage& light = OpenPage();
    const LightPageControls& c = light.Controls();
    Choose(kStatic);
    host->tasks.clear();

    // Typing 300 into the green number shows 255; letters keep the last value; empty too. (In
    // multicolour the numbers rest at red, so red and green make yellow.)
    c.rgbEdit[1]->SetTitle(L"300");
    // The edit reports its value on VN_EDITEND. 300 is limited to 255, and the text, the slider
    // and the stored colour are all rewritten to match.
    light.OnNotify(kRedEdit + 1, VN_EDITEND, 0, 0);
    EXPECT_EQ(c.rgbEdit[1]->GetEditText(), L"255");
    EXPECT_EQ(c.rgb[1]->GetProgress(), 255);
    EXPECT_EQ(Stored(kStatic).color_value, 0x00FFFF);
    c.rgbEdit[1]->SetTitle(L"abc");
    light.OnNotify(kRedEdit + 1, VN_EDITEND, 0, 0);
    EXPECT_EQ(c.rgbEdit[1]->GetEditText(), L"255");
    c.rgbEdit[2]->SetTitle(L"");
    light.OnNotify(kRedEdit + 2, VN_EDITEND, 0, 0);
    // An empty edit falls back to the last value of that part (blue was 0) and shows it, without
    // clearing the stored colour.
    EXPECT_EQ(c.rgbEdit[2]->GetEditText(), L"0");
    EXPECT_EQ(Stored(kStatic).color_value, 0x00FFFF) << "not 0";

    // Wheel, preset and slider.
    light.OnNotify(kWheel, VN_COLORCHANGE, 0, LPARAM(0x00FFFF));
    EXPECT_EQ(Stored(kStatic).color_value, 0x00FFFF);
    EXPECT_EQ(c.colour->GetColor(), 0x00FFFFu);
    // The keyboard's palette has no exact 0x00FFFF, so the nearest entry, index 3, is checked.
    EXPECT_EQ(c.palette[3]->GetCheck(), 1) << "yellow is what the keyboard shows";
    light.OnNotify(kPreset + 3, VN_CLICKED, 0, 0);  // blue
    EXPECT_EQ(Stored(kStatic).color_value, 0xFF0000);
    EXPECT_EQ(std::make_tuple(Stored(kStatic).colorful, Stored(kStatic).colorindex),
              std::make_tuple(0, 2));
    EXPECT_EQ(c.presets[3]->GetCheck(), 1) << "the preset of the current colour shows checked";
    c.rgb[0]->SetProgress(128);
    // Moving the thumb only updates the number edit. The click that follows stores red 128 into
    // 0xFF0000, giving 0xFF0080.
    light.OnNotify(kRedSlider, VN_THUMBMOVE, 128, 0);
    EXPECT_EQ(c.rgbEdit[0]->GetEditText(), L"128");
    light.OnNotify(kRedSlider, VN_CLICKED, 0, 0);
    EXPECT_EQ(Stored(kStatic).color_value, 0xFF0080);
    // 0xFF0080 matches no preset, so none stays checked.
    for (const CColorButton* preset : c.presets) EXPECT_EQ(preset->GetCheck(), 0);
    EXPECT_EQ(host->tasks.size(), 6u) << "colour changes are sent every time";

    // The multicolour box: unchecked by a click it shows red.
    c.multicolour->SetCheck(1);
    // Checking multicolour stores colorful 1 with palette index 7.
    light.OnNotify(kMulticolour, VN_CLICKED, 0, 0);
    EXPECT_EQ(std::make_tuple(Stored(kStatic).colorful, Stored(kStatic).colorindex),
              std::make_tuple(1, 7));
    // Unchecking multicolour by a click moves everything to red: the stored value 0x0000FF, the
    // red slider at 255, and palette button 0.
    c.multicolour->SetCheck(0);
    light.OnNotify(kMulticolour, VN_CLICKED, 0, 0);
    EXPECT_EQ(Stored(kStatic).color_value, 0x0000FF);
    EXPECT_EQ(c.rgb[0]->GetProgress(), 255);
    EXPECT_EQ(c.palette[0]->GetCheck(), 1);

    // A palette button, through a real click.
    const CRect swatch = c.palette[5]->GetRect();
    // This palette choice goes through a real mouse click at the swatch's centre, and Forward
    // passes the resulting notification on.
    ClickAt(swatch.CenterPoint());
    EXPECT_EQ(std::make_tuple(Stored(kStatic).colorindex, Stored(kStatic).color_value),
              std::make_tuple(5, 0xFFFF00));
    EXPECT_EQ(c.colour->GetColor(), 0xFFFF00u);

    host->tasks.clear();
    // Apply goes to the host's own applier and queues nothing.
    light.OnNotify(kApply, VN_CLICKED, 0, 0);
    EXPECT_EQ(host->appliedLights, 1);
    EXPECT_TRUE(host->tasks.empty());
}

// The skin replaces the colour wheel's picture so that each colour has a known sector: red from
// -60° to 60°, green from 60° to 180°, blue from 180° to 300°.
TEST_F(LightPageTest, TheWheelsThumbGoesToAColourChosenByAPresetOrTheNumbers) {
    // A wheel of three sectors: red around three o'clock, green around eleven, blue around seven.
    WriteSkin("img_circlepalette.png", 130, 130, [](cairo_t* cr) {
        const double pi = 3.14159265358979;
        const double sectors[3][4] = {
            {-pi / 3, pi / 3, 1, 0}, {pi / 3, pi, 0, 1}, {pi, 5 * pi / 3, 0, 0}};
        for (const auto& s : sectors) {
            cairo_move_to(cr, 65, 65);
            // Cairo's y axis points down, so the angles are negated and the negative arc sweeps
            // counterclockwise on screen.
            cairo_arc_negative(cr, 65, 65, 100, -s[0], -s[1]);
            cairo_close_path(cr);
            // The last two entries of each row are the red and green parts; blue is lit only when
            // both are zero.
            cairo_set_source_rgb(cr, s[2], s[3], s[2] + s[3] > 0 ? 0 : 1);
            cairo_fill(cr);
        }
    });
    LightPage& light = OpenPage();
    const LightPageControls& c = light.Controls();
    Choose(kStatic);
    // The screen y is flipped so that atan2 gives counterclockwise degrees from three o'clock,
    // folded into 0 … 360.
    auto thumbAngle = [&] {
        const CPoint t = c.wheel->GetThumbRect().CenterPoint(),
                     centre = c.wheel->GetRect().CenterPoint();
        double degrees = std::atan2(double(centre.y - t.y), double(t.x - centre.x)) * 180 / M_PI;
        return degrees < 0 ? degrees + 360 : degrees;
    };
    struct Case {
        const char* how;
        std::function<void()> choose;
        double from, to;  // the sector of the colour, in degrees counterclockwise from three
    } cases[] = {
        {"green preset", [&] { light.OnNotify(kPreset + 2, VN_CLICKED, 0, 0); }, 60, 180},
        {"blue preset", [&] { light.OnNotify(kPreset + 3, VN_CLICKED, 0, 0); }, 180, 300},
        {"red typed",
         [&] {
             for (int part = 0; part < 3; ++part) {
                 c.rgbEdit[size_t(part)]->SetTitle(part == 0 ? L"255" : L"0");
                 light.OnNotify(kRedEdit + UINT(part), VN_EDITEND, 0, 0);
             }
         },
         -60, 60},
    };
    for (const Case& k : cases) {
        k.choose();
        double angle = thumbAngle();
        // The red sector crosses zero, so an angle such as 350 is compared as -10.
        if (k.from < 0 && angle > 180) angle -= 360;
        // Pixels on a sector's edge hold its colour too.
        EXPECT_TRUE(angle >= k.from - 3 && angle <= k.to + 3) << k.how << ": " << angle;
    }
    // A new layout (the window resized) keeps the thumb on the colour.
    page->Layout(CRect(kPanel.left, kPanel.top, kPanel.right - 40, kPanel.bottom));
    // The page is narrowed by 40 and laid out again, and the thumb is recomputed for the new
    // wheel. It must still lie within 3° of red: at most 63 or at least 297.
    double angle = thumbAngle();
    EXPECT_TRUE(angle <= 63 || angle >= 297) << angle;
}

// The same painting steps run on two layouts, so that a smaller keyboard stores its own key list.
TEST_F(LightPageTest, PaintingRewritesTheChosenSetAndSendsItsFrame) {
    CheckPainting();
}

TEST_F(LightPageTest, PaintingTheCompactKeyboardStoresItsOwnKeys) {
    layoutName = "QL-65";
    CheckPainting();
}

// Painting writes the whole chosen set: key set 128 holds one row for every key of the loaded
// layout after a single click.
void LightPageTest::CheckPainting() {
    LightPage& light = OpenPage();
    const int keyCount = int(host->layout.keys.size());
    Choose(kCustom);
    const LightPageControls& c = light.Controls();
    host->tasks.clear();
    host->waitDialogs = 0;
    // In the custom mode, setting the colour only stores the paint colour and hands it to the
    // view; nothing goes to the keyboard until a key is painted.
    light.SetLightColor(0xFF0000);  // blue paint: stored, nothing sent
    EXPECT_TRUE(host->tasks.empty());
    EXPECT_EQ(Stored(kCustom).color_value, 0xFF0000);
    EXPECT_EQ(c.view->GetCustomColor(), 0xFF0000u);

    // One click sends one CustomColours task with its wait dialog.
    ClickAt(KeyPoint(0x29));  // Esc
    EXPECT_EQ(Codes(host->tasks), std::vector<int>{Tessarin::kTaskCustomColours});
    EXPECT_EQ(host->waitDialogs, 1);
    std::vector<KeyLightData> rows;
    ASSERT_EQ(DeviceDatabase::Instance().LoadKeyLights(128, rows), keyCount) << "every key";
    EXPECT_EQ(rows[0].key_code, 0x29);
    EXPECT_EQ(rows[0].key_rgb, 0xFF0000);
    EXPECT_EQ(c.view->GetKeyColor(0x29), 0xFF0000u);
    // Clicking a key that already has the paint colour clears it to 0, and the whole set is sent
    // again.
    ClickAt(KeyPoint(0x29));
    DeviceDatabase::Instance().LoadKeyLights(128, rows);
    EXPECT_EQ(rows[0].key_rgb, 0) << "a second click turns it off";
    EXPECT_EQ(host->tasks.size(), 2u);

    // A frame dragged over the digits paints them all, with one rewrite and one task.
    const CPoint from = KeyPoint(0x1E), to = KeyPoint(0x22);  // 1 … 5
    // The drag starts 20 pixels above and to the left of the first key, away from any key, so it
    // draws a frame instead of painting a single key.
    Move(from.x - 20, from.y - 20);
    Press(from.x - 20, from.y - 20);
    Move(from.x + 10, from.y);
    Move(to.x, to.y + 5);
    Release(to.x, to.y + 5);
    Forward();
    // Every key inside the frame is painted by one rewrite and one task. No key stays checked
    // afterwards, and a key outside the frame stays unlit.
    EXPECT_EQ(host->tasks.size(), 3u);
    for (int code = 0x1E; code <= 0x22; ++code) EXPECT_EQ(c.view->GetKeyColor(code), 0xFF0000u);
    EXPECT_EQ(c.view->GetKeyColor(0x23), 0u);
    EXPECT_EQ(c.view->GetCheckItemCount(), 0);

    // Another set: shown (empty), chosen, sent; the first set keeps its colours.
    host->tasks.clear();
    // Choosing set 1 selects key set 129, sends it, and shows its empty colours.
    c.colourSet->SetCurSel(1);
    light.OnNotify(kColourSet, VN_CLICKED, 1, 0);
    EXPECT_EQ(Codes(host->tasks), std::vector<int>{Tessarin::kTaskCustomColours});
    EXPECT_EQ(DeviceDatabase::Instance().GetSelectedKeyLightId(), 129);
    EXPECT_EQ(c.view->GetKeyColor(0x1E), 0u);
    // Painting in set 129 writes a full row list for it and leaves set 128 intact.
    ClickAt(KeyPoint(0x04));
    EXPECT_EQ(DeviceDatabase::Instance().LoadKeyLights(129, rows), keyCount);
    EXPECT_EQ(DeviceDatabase::Instance().LoadKeyLights(128, rows), keyCount);
    page->ChooseColourSet(0);
    EXPECT_EQ(c.view->GetKeyColor(0x1E), 0xFF0000u);
    EXPECT_EQ(c.view->GetKeyColor(0x04), 0u);

    // Outside the custom mode the view paints nothing.
    Choose(kStatic);
    host->tasks.clear();
    light.OnNotify(kView, VN_CLICKED, 3, 0x3B);
    EXPECT_TRUE(host->tasks.empty());
}

// Music controls store into the music layer only. For example, amplitude slider 40 is stored as
// fore_amplitude 200 and shows 40 again after a reload.
TEST_F(LightPageTest, MusicSettingsAreStoredAndReachTheLiveLighting) {
    LightPage& light = OpenPage();
    const LightPageControls& c = light.Controls();
    Choose(kMusic);
    c.foreground->SetCurSel(1);  // effect 13
    light.OnNotify(kForeground, VN_CLICKED, 1, 0);
    c.amplitude->SetProgress(40);
    light.OnNotify(kAmplitude, VN_CLICKED, 0, 0);
    c.background->SetCurSel(5);  // effect 7
    light.OnNotify(kBackground, VN_CLICKED, 5, 0);
    c.backgroundBrightness->SetProgress(30);
    light.OnNotify(kBackgroundBrightness, VN_CLICKED, 0, 0);
    MusicLayerData layer;
    ASSERT_TRUE(DeviceDatabase::Instance().GetMusicLayer(1, layer));
    EXPECT_EQ(std::tie(layer.foremode, layer.fore_amplitude, layer.backmode, layer.backb_right),
              std::make_tuple(13, 200, 7, 30));
    EXPECT_TRUE(host->tasks.empty()) << "music settings send nothing themselves";

    // A reload reads the music layer back into all four controls.
    page->Reload();
    EXPECT_EQ(std::make_tuple(c.foreground->GetCurData(), c.amplitude->GetProgress(),
                              c.background->GetCurData(), c.backgroundBrightness->GetProgress()),
              std::make_tuple(LONG(13), 40, LONG(7), 30));
}

// The live source follows the chosen mode, not the page's visibility; only the view's own drawing
// stops while it is hidden.
TEST_F(LightPageTest, TheLiveSourceRunsWhileALiveModeIsChosenWhateverShows) {
    LightPage& light = OpenPage();
    // The shipped default mode is not live, so nothing needs to run while the page is unseen.
    EXPECT_FALSE(light.RunsUnseen());
    const int wakes = host->liveWakes;
    // Choosing a live mode raises liveWakes, so the worker asks for live colours again.
    Choose(kMusic);
    EXPECT_EQ(light.LiveColoursWanted(), Tessarin::LiveSource::Music);
    EXPECT_GT(host->liveWakes, wakes) << "the worker is told to ask again";
    EXPECT_TRUE(light.RunsUnseen()) << "a stored live mode runs from the start";
    // Another page shows, or the window sits in the tray: the keyboard keeps following the
    // music; only the view stops painting.
    light.OnShown(false);
    EXPECT_EQ(light.LiveColoursWanted(), Tessarin::LiveSource::Music);
    host->visible = false;
    EXPECT_EQ(light.LiveColoursWanted(), Tessarin::LiveSource::Music);
    host->visible = true;
    light.OnShown(true);
    EXPECT_EQ(light.LiveColoursWanted(), Tessarin::LiveSource::Music);
    // Leaving the live mode drops the source and the direct-colour mark, and rendering music
    // colours then returns false.
    Choose(kStatic);
    EXPECT_EQ(light.LiveColoursWanted(), Tessarin::LiveSource::None);
    EXPECT_FALSE(light.MusicActive() || light.DirectColourMarked());
    EXPECT_FALSE(light.RunsUnseen());
    std::vector<Tessarin::ViewKey> keys;
    EXPECT_FALSE(light.RenderLiveColours(Tessarin::LiveSource::Music, keys));

    // Chosen while the page is not shown (a script): it starts at once.
    light.OnShown(false);
    // A live mode chosen while the page is hidden starts at once.
    Choose(kScreen);
    EXPECT_EQ(light.LiveColoursWanted(), Tessarin::LiveSource::Screen);
    Choose(kStatic);
    light.OnShown(true);

    // A hidden page animates nothing either.
    Choose(kWave);
    EXPECT_GT(light.Controls().view->GetLightFrameCount(), 1);
    // Hiding the page empties the view's preview frames, so an animated mode stops drawing.
    light.OnShown(false);
    EXPECT_EQ(light.Controls().view->GetLightFrameCount(), 0);
}

/// A main window whose task queue is a real worker's.
struct QueueHost : FakePageHost {
    using FakePageHost::FakePageHost;
    // Set by the factory before the page uses the host; the queue calls are forwarded through it
    // without a null check.
    Tessarin::DeviceWorker* worker = nullptr;
    // Queueing and the empty check both go to the real worker, so the page's "queue only when
    // empty" rule meets real pending tasks.
    void QueueTask(int code, int value) override { worker->QueueTask(code, value); }
    bool TaskQueueEmpty() override { return worker->QueueEmpty(); }
};

TEST_F(LightPageTest, ARealWorkerQueueSendsTheLastStoredValueOfChangesMadeWhileItWaits) {
    using namespace Tessarin;
    // A manual clock and a virtual keyboard stand in for time and hardware, so WorkerStep runs
    // deterministically.
    ManualDeviceClock clock;
    VirtualKeyboardOptions options;
    auto keyboard = DeviceRig::MakeKeyboard(options, clock);
    DeviceManager manager(keyboard, clock);
    // One match line for the rig's ids; the manager and the worker host share it.
    const DeviceMatch line{kRigVid, kRigPid, 0, L"", 301, 0, L"VID_1A2B&PID_3C4D&MI_01"};
    manager.AddMatch(line);
    DatabaseDeviceData data(DeviceDatabase::Instance());
    FakeSession session;
    DeviceCommands commands(manager, data, session, clock);
    FakeWorkerHost workerHost(manager, {line}, *keyboard);
    DeviceWorker worker(commands, data, session, workerHost, clock);
    // The first-connection step must run before the page opens, so that the device is present when
    // tasks arrive.
    worker.QueueTask(kTaskFirstConnection);
    worker.WorkerStep();
    ASSERT_TRUE(worker.DevicePresent());

    LightPage& light = OpenPage(true, [&worker](MDialog& d) {
        auto queued = std::make_unique<QueueHost>(d);
        queued->worker = &worker;
        return queued;
    });

    light.ChooseMode(kWave);
    // The mode's SetLight task is still pending, so the changes on this line and the next two only
    // update the stored row.
    light.SetBrightness(2);  // the mode's task still waits: stored, not queued
    light.SetBrightness(4);
    light.SetSpeed(1);
    // Four changes leave exactly one pending task.
    EXPECT_EQ(worker.PendingTasks(), std::vector<int>{kTaskSetLight});
    worker.WorkerStep();
    EXPECT_TRUE(worker.QueueEmpty());
    const auto reports = keyboard->Reports();
    ASSERT_FALSE(reports.empty());
    const auto& last = reports.back().bytes;  // report id, header, command, fields
    // Byte 5 is the command. The five bytes after it are the stored mode, brightness and speed,
    // each minus one, then two further fields: wave 4, brightness 4 and speed 1 become 3, 3 and 0.
    EXPECT_EQ(last[5], 0x07);
    EXPECT_EQ(std::vector<int>(last.begin() + 6, last.begin() + 11),
              (std::vector<int>{kWave - 1, 4 - 1, 1 - 1, 0, 7}));

    // With the queue empty again, the next change queues again.
    light.SetBrightness(5);
    EXPECT_EQ(worker.PendingTasks(), std::vector<int>{kTaskSetLight});
}

}  // namespace
