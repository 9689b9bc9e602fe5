// What the light page keeps in the database: the light modes made from the layout, the per-key
// colour sets with the chosen one, and the music layer — on a real database file.
#include <gtest/gtest.h>

#include "app/CatalogueFiles.h"
#include "base/TextConvert.h"
#include "lighting/KeyPainting.h"
#include "lighting/LightSettings.h"
#include "lighting/MusicLayer.h"
#include "storage/DeviceDatabase.h"
#include "tests/storage/StorageTestSupport.h"

namespace light {
namespace {

// EXPECT rather than ASSERT is used because ASSERT cannot return a value from a function; a failed
// read still returns the layout as filled so far.
LayoutInfo ShippedLayout(const char* name) {
    LayoutInfo layout;
    LayoutSections sections;
    EXPECT_TRUE(ReadLayoutFile(FromUtf8(std::string(TESSARIN_SOURCE_DIR "/data/layouts/") + name),
                               layout, sections));
    return layout;
}

class LightStoreTest : public ::testing::Test {
protected:
    // Each test opens a fresh database in its own temporary folder, so no rows carry over between
    // tests.
    void SetUp() override { ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"QL-300")); }
    TempFolder folder;
    DeviceDatabase database;
};

TEST_F(LightStoreTest, AFreshDatabaseGetsOneRowPerLayoutModeWithTheDefaultsAndTheDefaultSelected) {
    const LayoutInfo layout = ShippedLayout("QL-300.xml");
    // The checks below rely on this layout listing 17 modes.
    ASSERT_EQ(layout.light_modes.size(), 17u);
    LightSettings settings(database);
    ASSERT_TRUE(settings.Ensure(layout));
    const std::vector<LightData> rows = settings.Rows();
    ASSERT_EQ(rows.size(), 17u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const LightData& row = rows[i];
        EXPECT_EQ(row.mode, layout.light_modes[i].mode) << "in list order";
        EXPECT_EQ(row.name, layout.light_modes[i].name);
        EXPECT_EQ(row.config_func, layout.light_modes[i].attribute);
        EXPECT_EQ(
            std::tie(row.profile, row.brightness, row.speed, row.direction, row.colorful,
                     row.colorindex, row.color_value, row.reserved),
            std::make_tuple(1, layout.default_brightness, layout.default_speed, 0, 1, 7, 255, 0));
        // Exactly the layout's default mode is marked selected.
        EXPECT_EQ(row.status, row.mode == layout.default_mode ? 1 : 0) << row.mode;
    }
    EXPECT_EQ(settings.SelectedMode(), layout.default_mode);

    // A second load adds nothing and keeps the user's choice.
    ASSERT_TRUE(settings.Select(24));
    // Ensure run again must neither duplicate rows nor reset the selection made by Select.
    ASSERT_TRUE(settings.Ensure(layout));
    EXPECT_EQ(settings.Rows().size(), 17u);
    EXPECT_EQ(settings.SelectedMode(), 24);
}

TEST_F(LightStoreTest, AnOlderDatabaseKeepsItsRowsAndGainsTheModesItLacks) {
    LayoutInfo layout = ShippedLayout("QL-65.xml");
    LayoutInfo older = layout;
    // Keeping only the first three modes gives a database that predates the rest of the layout.
    older.light_modes.resize(3);
    LightSettings settings(database);
    ASSERT_TRUE(settings.Ensure(older));
    LightData changed;
    ASSERT_TRUE(settings.Get(2, changed));
    changed.brightness = 1;
    changed.colorindex = 3;
    ASSERT_TRUE(settings.Update(changed));
    ASSERT_TRUE(settings.Select(3));

    // Ensure with the full layout adds the missing modes but leaves the edited row for mode 2 as
    // it was.
    ASSERT_TRUE(settings.Ensure(layout));
    EXPECT_EQ(settings.Rows().size(), layout.light_modes.size());
    LightData kept;
    ASSERT_TRUE(settings.Get(2, kept));
    EXPECT_EQ(std::tie(kept.brightness, kept.colorindex), std::make_tuple(1, 3));
    EXPECT_EQ(settings.SelectedMode(), 3);

    // A database whose selected mark got lost selects the default mode again; a layout whose
    // default mode is not among its modes selects the first.
    ASSERT_TRUE(database.SetActiveLight(1, 999));
    ASSERT_TRUE(settings.Ensure(layout));
    EXPECT_EQ(settings.SelectedMode(), layout.default_mode);
    ASSERT_TRUE(database.SetActiveLight(1, 999));
    // 77 is not one of the layout's modes, so the fallback is the first listed mode.
    layout.default_mode = 77;
    ASSERT_TRUE(settings.Ensure(layout));
    EXPECT_EQ(settings.SelectedMode(), layout.light_modes.front().mode);
}

TEST_F(LightStoreTest, ColourSetsAreKeptApartAndTheChosenOneIsRemembered) {
    KeyPainting painting(database);
    // Set numbers count from 0 while light ids count from 128, so set n is light id 128 + n.
    EXPECT_EQ(painting.SelectedSet(), 0) << "a database that never chose one uses set 1 (128)";
    EXPECT_EQ(database.GetSelectedKeyLightId(), 128);

    const std::vector<int> codes = {0x29, 0x3A, 0x3B, 0x04};
    ASSERT_TRUE(painting.Save(0, codes, {0x0000FF, 0, 0x00FF00, 0}));
    ASSERT_TRUE(painting.Save(1, codes, {0, 0xFF0000, 0, 0xFFFFFF}));
    EXPECT_EQ(painting.Load(0, codes), (std::vector<Colour>{0x0000FF, 0, 0x00FF00, 0}));
    EXPECT_EQ(painting.Load(1, codes), (std::vector<Colour>{0, 0xFF0000, 0, 0xFFFFFF}));
    // A set with no saved rows loads as one zero per code, not as an empty list.
    EXPECT_EQ(painting.Load(2, codes), (std::vector<Colour>(4, 0))) << "an empty set is all off";
    std::vector<KeyLightData> rows;
    EXPECT_EQ(database.LoadKeyLights(128, rows), 4);
    EXPECT_EQ(database.LoadKeyLights(129, rows), 4);
    EXPECT_EQ(rows[1].key_code, 0x3A) << "in view order";

    ASSERT_TRUE(painting.SelectSet(2));
    EXPECT_EQ(painting.SelectedSet(), 2);
    EXPECT_EQ(database.GetSelectedKeyLightId(), 130);
    // Set 3 is refused and the selection stays on set 2.
    EXPECT_FALSE(painting.SelectSet(3));
    EXPECT_EQ(painting.SelectedSet(), 2);
    // Two colours for four codes is refused.
    EXPECT_FALSE(painting.Save(0, codes, {1, 2}));
    EXPECT_EQ(painting.Load(0, codes)[0], 0x0000FFu) << "a refused save keeps the colours";

    // Rows naming one key twice (an import, an older program): the later row wins, at the first
    // key with that code, as the view colours keys by code.
    KeyLightData twice;
    twice.profile = 1;
    twice.light_id = 128;
    twice.key_code = 0x29;
    twice.key_rgb = 0x123456;
    ASSERT_EQ(database.AddKeyLights({twice}), 1);
    // Loading by code places the latest row's colour on the first 0x29 and leaves the second at 0.
    EXPECT_EQ(painting.Load(0, {0x29, 0x29}), (std::vector<Colour>{0x123456, 0}));
}

TEST(KeyPaintingRules, AClickTogglesAndAFramePaints) {
    std::vector<Colour> colours = {0, 0x00FF00, 0, 0};
    // A click lights an unlit key, turns a lit key (index 1) off whatever its colour, and does
    // nothing for indices outside the list (9, -1).
    PaintClick(colours, 0, 0xFF0000);
    PaintClick(colours, 1, 0xFF0000);
    PaintClick(colours, 9, 0xFF0000);
    PaintClick(colours, -1, 0xFF0000);
    EXPECT_EQ(colours, (std::vector<Colour>{0xFF0000, 0, 0, 0}));
    PaintClick(colours, 0, 0xFF0000);
    EXPECT_EQ(colours[0], 0u) << "twice: off again";
    // The mask covers only the first three keys, so key 3 is left as it is; 0xAB0000FF is cut to
    // its low three bytes.
    PaintFrame(colours, {false, true, true}, 0xAB0000FF);
    EXPECT_EQ(colours, (std::vector<Colour>{0, 0x0000FF, 0x0000FF, 0}))
        << "framed keys take the colour, lit or not; the top byte is not a colour";
}

TEST_F(LightStoreTest, TheMusicLayerIsMadeOnceAndKeepsItsValues) {
    MusicLayerData layer;
    // With the create flag the first load makes the layer with its defaults, names it and selects
    // it.
    ASSERT_TRUE(LoadMusicLayer(database, L"Music", true, layer));
    EXPECT_EQ(std::tie(layer.foremode, layer.fore_amplitude, layer.backmode, layer.backb_right),
              std::make_tuple(17, 300, 0, 100));
    EXPECT_EQ(layer.name, L"Music");
    EXPECT_EQ(database.GetSelectedMusicLayer(), layer.layer_id);

    layer.foremode = 9;
    layer.fore_amplitude = SliderToAmplitude(40);
    layer.backmode = 13;
    layer.backb_right = 55;
    ASSERT_TRUE(SaveMusicLayer(database, layer));
    MusicLayerData again;
    // The existing layer is returned as saved, so neither the other name nor the false flag
    // creates a second one.
    ASSERT_TRUE(LoadMusicLayer(database, L"Other", false, again));
    EXPECT_EQ(database.CountMusicLayers(), 1);
    EXPECT_EQ(std::tie(again.foremode, again.fore_amplitude, again.backmode, again.backb_right),
              std::make_tuple(9, 200, 13, 55));
    // Slider 40 maps to amplitude 200 and back to 40; an amplitude beyond range maps to the
    // slider's top.
    EXPECT_EQ(AmplitudeToSlider(again.fore_amplitude), 40);
    EXPECT_EQ(AmplitudeToSlider(5000), kAmplitudeSliderMax);
    const MusicSettings settings = ToMusicSettings(again);
    EXPECT_EQ(std::tie(settings.foreground_effect, settings.amplitude, settings.background_effect,
                       settings.background_brightness),
              std::make_tuple(9, 200, 13, 55));
    EXPECT_EQ(DefaultForegroundEffect(false), 1);
}

}  // namespace
}  // namespace light
