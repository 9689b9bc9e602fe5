// Every table operation on a real file: what it writes, what it reads back, and its results.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "StorageTestSupport.h"
#include "base/TextConvert.h"

namespace {

// Each test gets a new temporary folder and a database opened in it for device "Board". The ASSERT
// in SetUp ends the test if the open fails, so no test body runs on a closed database.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"Board")); }
    // `where` defaults to "1", which counts every row of the table.
    int Count(const std::string& table, const std::string& where = "1") {
        return QueryInt(database, "SELECT count(*) FROM " + table + " WHERE " + where);
    }
    // Unless given, value2 is 0 and type is 1, and fn_layer keeps its default. The fixed
    // descriptions let read-backs check that text columns were stored.
    KeyMacroData Key(int profile, int keyCode, int value, int value2 = 0, int type = 1) {
        KeyMacroData key;
        key.profile = profile;
        key.key_code = keyCode;
        key.macro_type = type;
        key.macro_value = value;
        key.macro_value2 = value2;
        key.layout_desc = L"A";
        key.macro_desc = L"desc";
        return key;
    }
    TempFolder folder;
    DeviceDatabase database;
};

TEST_F(TableTest, ProfilesAddRenameDeleteAndOneActive) {
    ProfileData record;
    record.name = L"First";
    record.status = 1;  // ignored: new profiles are never active
    record.type = 9;    // ignored
    const int first = database.AddProfile(record);
    record.name = L"Second";
    const int second = database.AddProfile(record);
    ASSERT_GT(first, 0);
    // Profile ids are handed out consecutively.
    ASSERT_EQ(second, first + 1);
    // No profile is active until one is chosen, and GetActiveProfile reports that as 0.
    EXPECT_EQ(database.GetActiveProfile(), 0);

    EXPECT_TRUE(database.SetActiveProfile(second));
    // Choosing first after second still leaves exactly one row with status 1, so setting a profile
    // active clears the flag on the others.
    EXPECT_TRUE(database.SetActiveProfile(first));
    EXPECT_EQ(Count("t_profile_data", "status = 1"), 1);
    EXPECT_EQ(database.GetActiveProfile(), first);

    EXPECT_TRUE(database.RenameProfile(second, L"Zweite"));
    WideString name = L"stale";
    EXPECT_TRUE(database.GetProfileName(second, name));
    EXPECT_EQ(name, L"Zweite");
    EXPECT_FALSE(database.GetProfileName(999, name));
    EXPECT_EQ(name, L"");  // emptied even when not found

    std::vector<ProfileData> list(5);  // whatever the list held goes
    ASSERT_EQ(database.LoadProfiles(list), 2);
    EXPECT_EQ(list[0].name, L"First");
    // first has status 1 because it is the active profile. The status 1 passed to AddProfile
    // played no part.
    EXPECT_EQ(list[0].status, 1);
    EXPECT_EQ(list[1].type, 0);
    EXPECT_TRUE(database.DeleteProfile(first));
    EXPECT_EQ(database.LoadProfiles(list), 1);
    // Deleting the active profile leaves none active, so the result is 0 again.
    EXPECT_EQ(database.GetActiveProfile(), 0);
    // Ids are never reused after a delete.
    EXPECT_EQ(database.AddProfile(record), second + 1);
}

TEST_F(TableTest, SaveKeyMacroKeepsAtMostOneRowPerKey) {
    // Every row: record to save, expected result (> 0 means an id), rows left for that key.
    struct Case {
        const char* what;
        KeyMacroData record;
        bool inserted;
        int rows;
    };
    // All cases work on profile 1, key 4 in sequence, each on what the previous one left. A save
    // replaces the earlier value, a value2 of its own keeps the row, both values 0 delete it, and
    // key code 0 is refused.
    const Case kCases[] = {
        {"first save", Key(1, 4, 10), true, 1},
        {"same key again replaces", Key(1, 4, 11), true, 1},
        {"only value2 set still stores", Key(1, 4, 0, 5), true, 1},
        {"both values 0 restores the default", Key(1, 4, 0, 0), false, 0},
        {"key code 0 changes nothing", Key(1, 0, 12), false, 0},
    };
    for (const Case& c : kCases) {
        const int id = database.SaveKeyMacro(c.record);
        EXPECT_EQ(id > 0, c.inserted) << c.what;
        EXPECT_EQ(Count("t_key_macro_data", "profile = 1 AND key_code = 4"), c.rows) << c.what;
    }
    // The table is empty after the cases, so the key code 0 save did not land under some other
    // key.
    EXPECT_EQ(Count("t_key_macro_data"), 0);

    database.SaveKeyMacro(Key(1, 4, 10));
    KeyMacroData other = Key(1, 4, 20);
    other.fn_layer = 1;
    // fn_layer 1 makes this a separate row from the layer 0 key 4 saved just before.
    database.SaveKeyMacro(other);
    database.SaveKeyMacro(Key(2, 4, 30));
    std::vector<KeyMacroData> keys;
    // Only profile 1, layer 0 rows are loaded. The layer 1 row and the profile 2 row stay out.
    ASSERT_EQ(database.LoadKeyMacros(1, 0, keys), 1);
    EXPECT_EQ(keys[0].macro_value, 10);
    EXPECT_EQ(keys[0].layout_desc, L"A");
    EXPECT_EQ(keys[0].macro_desc, L"desc");
    KeyMacroData found;
    // Arguments are profile, layer and key code, as the layer 1 row's value of 20 shows.
    EXPECT_TRUE(database.GetKeyMacro(1, 1, 4, found));
    EXPECT_EQ(found.macro_value, 20);
    EXPECT_FALSE(database.GetKeyMacro(3, 0, 4, found));
    EXPECT_EQ(found.macro_value, 20);  // a miss leaves the record as it was

    // Only profile 1's two rows go; profile 2's row is left.
    database.DeleteProfileKeys(1);
    EXPECT_EQ(Count("t_key_macro_data"), 1);
}

TEST_F(TableTest, MacroKeysFollowRenameAndDeleteOfTheirMacro) {
    database.SaveKeyMacro(Key(1, 4, 7, 0, 3));
    database.SaveKeyMacro(Key(1, 5, 7, 0, 3));
    database.SaveKeyMacro(Key(1, 6, 7, 0, 1));  // same value, but not a macro key
    database.SaveKeyMacro(Key(1, 7, 8, 0, 3));
    // Rename and delete touch only rows with type 3 whose value is 7, namely keys 4 and 5. Key 6
    // has type 1 and key 7 points at macro 8.
    EXPECT_TRUE(database.RenameMacroInKeys(7, L"Renamed"));
    EXPECT_EQ(Count("t_key_macro_data", "macro_desc = 'Renamed'"), 2);
    EXPECT_TRUE(database.DeleteMacroFromKeys(7));
    // Four rows less the two bound to macro 7 leaves keys 6 and 7.
    EXPECT_EQ(Count("t_key_macro_data"), 2);
    EXPECT_EQ(Count("t_key_macro_data", "key_code = 6"), 1);
}

TEST_F(TableTest, DeletingAMacroUnbindsItsKeysInTheSameTransaction) {
    const int id = database.AddMacro(L"Gone");
    const int other = database.AddMacro(L"Stays");
    std::vector<MacroRecord> records = MakeRecords(3, 1);
    ASSERT_TRUE(database.ReplaceMacroRecords(id, records));
    database.SaveKeyMacro(Key(1, 4, id, 0, 3));
    database.SaveKeyMacro(Key(2, 5, id, 0, 3));
    database.SaveKeyMacro(Key(1, 6, id, 0, 7));  // a shortcut with the same number keeps it
    // This leaves four key rows: keys 4 and 5 bound to id with type 3, key 6 of type 7 with the
    // same number, and key 7 bound to the other macro.
    database.SaveKeyMacro(Key(1, 7, other, 0, 3));

    // A delete that fails at its last step leaves the macro, its records and its keys.
    ASSERT_EQ(database.Execute("CREATE TEMP TRIGGER refuse BEFORE DELETE ON t_key_macro_data "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    // The temporary trigger aborts any delete from t_key_macro_data, so DeleteMacro fails at the
    // unbinding step. The checks that follow show the header, its 3 records and all 4 key rows are
    // still in place, and no unbound keys were kept for the caller.
    EXPECT_FALSE(database.DeleteMacro(id));
    MacroData macro;
    EXPECT_TRUE(database.GetMacro(id, macro));
    EXPECT_EQ(Count("t_macrorecord", "macro_id = " + std::to_string(id)), 3);
    EXPECT_EQ(Count("t_key_macro_data"), 4);
    EXPECT_TRUE(database.TakeKeysOfDeletedMacro(id).empty());
    ASSERT_EQ(database.Execute("DROP TRIGGER refuse"), SQLITE_OK);

    // With the trigger dropped, the same delete goes through.
    EXPECT_TRUE(database.DeleteMacro(id));
    EXPECT_FALSE(database.GetMacro(id, macro));
    EXPECT_EQ(Count("t_macrorecord", "macro_id = " + std::to_string(id)), 0);
    // Keys 4 and 5 are gone. Key 6 (type 7) and key 7 (the other macro) remain.
    EXPECT_EQ(Count("t_key_macro_data"), 2);
    EXPECT_EQ(Count("t_key_macro_data", "key_code = 6 or key_code = 7"), 2);
    // The unbound keys come back as key 4 of profile 1, then key 5 of profile 2. A second call
    // returns nothing.
    const std::vector<KeyMacroData> unbound = database.TakeKeysOfDeletedMacro(id);
    ASSERT_EQ(unbound.size(), 2u);
    EXPECT_EQ(unbound[0].key_code, 4);
    EXPECT_EQ(unbound[1].profile, 2);
    EXPECT_TRUE(database.TakeKeysOfDeletedMacro(id).empty()) << "handed out once";
}

TEST_F(TableTest, KeyOtherDataWritesOutputsOnlyWhenFound) {
    KeyOtherData record{L"Open", L"/usr/bin/x y", 4};
    const int id = database.AddKeyOtherData(record);
    ASSERT_GT(id, 0);
    WideString desc = L"d", param = L"p";
    int type = -1;
    // id+1 names no row, so all three outputs keep their earlier values.
    database.GetKeyOtherData(id + 1, desc, param, type);
    EXPECT_EQ(desc, L"d");
    EXPECT_EQ(type, -1);
    database.GetKeyOtherData(id, desc, param, type);
    EXPECT_EQ(desc, L"Open");
    EXPECT_EQ(param, L"/usr/bin/x y");
    EXPECT_EQ(type, 4);
}

TEST_F(TableTest, LightsAndTheOneActiveMode) {
    LightData light;
    light.profile = 1;
    light.name = L"wave";
    for (int mode = 1; mode <= 3; ++mode) {
        light.mode = mode;
        light.brightness = mode * 10;
        ASSERT_GT(database.AddLight(light), 0);
    }
    light.profile = 2;
    light.mode = 9;
    // Adds a profile 2 row with mode 9, so the later checks can show that one profile's rows do
    // not leak into another's.
    database.AddLight(light);
    EXPECT_EQ(database.CountLights(1), 3);
    EXPECT_EQ(database.CountLights(5), 0);

    // After both calls only one row in the whole table has status 1. Activating mode 2 in profile
    // 1 therefore cleared profile 2's active row, and profile 2 then reports mode 0.
    EXPECT_TRUE(database.SetActiveLight(2, 9));
    EXPECT_TRUE(database.SetActiveLight(1, 2));
    EXPECT_EQ(Count("t_light_data", "status = 1"), 1);
    EXPECT_EQ(database.GetActiveLightMode(1), 2);
    EXPECT_EQ(database.GetActiveLightMode(2), 0);

    LightData update;
    update.brightness = 77;
    update.speed = 3;
    update.direction = 1;
    update.colorful = 1;
    update.colorindex = 4;
    update.color_value = 0x00FF8040;
    update.config_func = 6;
    update.reserved = 8;
    update.mode = 99;  // not written: the mode picks the row
    EXPECT_TRUE(database.UpdateLight(1, 3, update));
    LightData read;
    ASSERT_TRUE(database.GetLight(1, 3, read));
    // Mode 3 and name "wave" are unchanged even though update carries mode 99 and an empty name,
    // so UpdateLight writes neither.
    EXPECT_EQ(read.mode, 3);
    EXPECT_EQ(read.name, L"wave");
    EXPECT_EQ(read.brightness, 77);
    EXPECT_EQ(read.color_value, 0x00FF8040);
    EXPECT_EQ(read.reserved, 8);
    EXPECT_FALSE(database.GetLight(1, 42, read));
    std::vector<LightData> lights;
    EXPECT_EQ(database.LoadLights(1, lights), 3);
    // The second loaded row is mode 2, the active one.
    EXPECT_EQ(lights[1].status, 1);
}

TEST_F(TableTest, KeyLightsAreReplacedWhole) {
    EXPECT_EQ(database.AddKeyLights(MakeKeyLights(104, 0x112233)), 104);
    KeyLightData elsewhere;
    elsewhere.light_id = 5;
    elsewhere.key_code = 1;
    database.AddKeyLights({elsewhere});
    // ReplaceKeyLights without an id swaps only the light id 128 set; the light id 5 row survives,
    // as the last check shows.
    EXPECT_TRUE(database.ReplaceKeyLights(MakeKeyLights(104, 0x445566)));
    std::vector<KeyLightData> lights;
    ASSERT_EQ(database.LoadKeyLights(DeviceDatabase::kKeyLightId, lights), 104);
    EXPECT_EQ(lights.front().key_rgb, 0x445566);
    // MakeKeyLights numbers keys 1 to 104, so the last row's key code is 104.
    EXPECT_EQ(lights.back().key_code, 104);
    EXPECT_TRUE(database.DeleteKeyLights());
    EXPECT_EQ(database.LoadKeyLights(DeviceDatabase::kKeyLightId, lights), 0);
    EXPECT_EQ(database.LoadKeyLights(5, lights), 1);  // only light id 128 is per-key colour
}

TEST_F(TableTest, KeyLightSetsAreReplacedApartAndTheChosenSetIsKept) {
    // A database that never chose a set (every older one) sends set 1, light id 128.
    EXPECT_EQ(database.GetSelectedKeyLightId(), DeviceDatabase::kKeyLightId);
    ASSERT_TRUE(database.ReplaceKeyLights(MakeKeyLights(104, 1)));
    std::vector<KeyLightData> second = MakeKeyLights(5, 2);
    for (KeyLightData& light : second) light.light_id = 129;
    ASSERT_TRUE(database.ReplaceKeyLights(129, second));
    // Replacing twice with the same 5 rows still leaves 5 rather than 10, so a replace clears the
    // set first.
    ASSERT_TRUE(database.ReplaceKeyLights(129, second));
    std::vector<KeyLightData> lights;
    EXPECT_EQ(database.LoadKeyLights(129, lights), 5);
    EXPECT_EQ(database.LoadKeyLights(DeviceDatabase::kKeyLightId, lights), 104)
        << "another set's rewrite leaves set 1 alone";

    // 129, 130 and 128 are each accepted and read back, with 128 stored last.
    for (int lightId : {129, 130, 128}) {
        ASSERT_TRUE(database.SetSelectedKeyLightId(lightId));
        EXPECT_EQ(database.GetSelectedKeyLightId(), lightId);
    }
    // Light id 5 is refused, and the stored 128 is left as it was.
    EXPECT_FALSE(database.SetSelectedKeyLightId(5));
    EXPECT_EQ(database.GetSelectedKeyLightId(), 128);
    EXPECT_EQ(QueryInt(database, "SELECT count(*) FROM t_configdata WHERE key = 'custom_light_id'"),
              1)
        << "one row, rewritten";
    // A value nobody wrote (a hand-edited file) falls back to set 1.
    QueryInt(database, "UPDATE t_configdata SET value = 'x' WHERE key = 'custom_light_id'");
    // The UPDATE goes through QueryInt only to run it; it returns no row, so its -1 is ignored. A
    // value that is not a number reads back as 128.
    EXPECT_EQ(database.GetSelectedKeyLightId(), 128);
}

TEST_F(TableTest, MacroHeadersAndRecords) {
    const int id = database.AddMacro(L"Combo");
    ASSERT_GT(id, 0);
    MacroData macro;
    ASSERT_TRUE(database.GetMacro(id, macro));
    // These are the header values AddMacro stores for a new macro.
    EXPECT_EQ(macro.play_times, 1);
    EXPECT_EQ(macro.delay_type, 1);
    EXPECT_EQ(macro.delay_time, 0);
    EXPECT_EQ(macro.link_count, 0);

    macro.play_times = 5;
    macro.delay_type = 2;
    macro.delay_time = 30;
    EXPECT_TRUE(database.UpdateMacroPlayback(macro));
    EXPECT_TRUE(database.RenameMacro(id, L"Combo 2"));
    int times = 0;
    EXPECT_TRUE(database.GetMacroPlayTimes(id, times));
    EXPECT_EQ(times, 5);
    // A macro id that does not exist reports false.
    EXPECT_FALSE(database.GetMacroPlayTimes(id + 100, times));

    MacroData header;
    header.name = L"Inserted";
    header.play_times = 3;
    header.link_count = 2;
    // InsertMacro stores the whole header, link_count included, where AddMacro takes only a name.
    const int inserted = database.InsertMacro(header);
    std::vector<MacroData> macros;
    // Macros load in id order, so the renamed Combo comes first with its new delay of 30.
    ASSERT_EQ(database.LoadMacros(macros), 2);
    EXPECT_EQ(macros[0].name, L"Combo 2");
    EXPECT_EQ(macros[0].delay_time, 30);
    EXPECT_EQ(macros[1].macro_id, inserted);
    EXPECT_EQ(macros[1].link_count, 2);

    // Records come back by record_index, whatever order they were written in.
    std::vector<MacroRecord> records = MakeRecords(6, 1);
    // The swap makes the write order 5, 1, 2, 3, 4, 0 by record_index.
    std::swap(records[0], records[5]);
    // AddMacroRecords files each record under its own macro_id.
    for (MacroRecord& record : records) record.macro_id = id;
    EXPECT_TRUE(database.AddMacroRecords(records));
    MacroRecord single = MakeRecords(1, 2)[0];
    single.macro_id = inserted;
    // This one record under the other macro is what keeps t_macrorecord at 1 after id is deleted.
    EXPECT_GT(database.AddMacroRecord(single), 0);
    std::vector<MacroRecord> read;
    ASSERT_EQ(database.LoadMacroRecords(id, read), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(read[i].record_index, i);
    EXPECT_EQ(read[0].desc, L"step 1");
    // Records 0 and 3 are delays (type 1).
    EXPECT_EQ(database.CountMacroKeyRecords(id), 4);

    // ReplaceMacroRecords sets macro_id from its argument, since MakeRecords leaves it unset.
    // Index 2 with tag 7 gives 7*1000+2 = 7002.
    EXPECT_TRUE(database.ReplaceMacroRecords(id, MakeRecords(3, 7)));
    ASSERT_EQ(database.LoadMacroRecords(id, read), 3);
    EXPECT_EQ(read[2].value, 7002);
    EXPECT_EQ(read[2].macro_id, id);

    EXPECT_TRUE(database.DeleteMacro(id));
    EXPECT_FALSE(database.GetMacro(id, macro));
    EXPECT_EQ(Count("t_macrorecord", "macro_id = " + std::to_string(id)), 0);
    EXPECT_EQ(Count("t_macrorecord"), 1);
}

// Records are written several rows to a statement; every count around the batch size must come
// back whole, each field in its own row, with ids in the order the rows were given.
TEST_F(TableTest, MacroRecordsOfEveryCountComeBackWholeAndInOrder) {
    const int id = database.AddMacro(L"Batch");
    // The same macro is rewritten for each count, so every pass also checks that the previous,
    // differently sized set was removed.
    for (int count : {1, 7, 8, 9, 16, 17, 85}) {
        SCOPED_TRACE(count);
        std::vector<MacroRecord> records = MakeRecords(count, count);
        // MakeRecords gives every record the same description, so each row gets its own text here.
        // A field that moved to a neighbouring row would then show.
        for (MacroRecord& record : records) record.desc = L"row " + std::to_wstring(record.value);
        ASSERT_TRUE(database.ReplaceMacroRecords(id, records));
        std::vector<MacroRecord> read;
        ASSERT_EQ(database.LoadMacroRecords(id, read), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(read[i].macro_id, id);
            EXPECT_EQ(read[i].record_index, i);
            EXPECT_EQ(read[i].type, records[i].type);
            EXPECT_EQ(read[i].value, records[i].value);
            EXPECT_EQ(read[i].delay_time, records[i].delay_time);
            EXPECT_EQ(read[i].desc, records[i].desc);
            if (i > 0) {
                // Rising record_id shows the rows were inserted in the order they were given.
                EXPECT_GT(read[i].record_id, read[i - 1].record_id);
            }
        }
    }

    // Records that name their own macro keep it, also within one statement.
    const int other = database.AddMacro(L"Other");
    std::vector<MacroRecord> mixed = MakeRecords(19, 3);
    // Even indexes go to id and odd ones to other; of 19 records, 0 to 18, that makes 10 and 9.
    for (size_t i = 0; i < mixed.size(); ++i) mixed[i].macro_id = i % 2 ? other : id;
    // Clearing id's records first means only the mixed batch is counted afterwards.
    ASSERT_TRUE(database.ReplaceMacroRecords(id, {}));
    ASSERT_TRUE(database.AddMacroRecords(mixed));
    std::vector<MacroRecord> read;
    EXPECT_EQ(database.LoadMacroRecords(id, read), 10);
    for (const MacroRecord& record : read) EXPECT_EQ(record.record_index % 2, 0);
    EXPECT_EQ(database.LoadMacroRecords(other, read), 9);
    for (const MacroRecord& record : read) EXPECT_EQ(record.record_index % 2, 1);
}

// Replacing a profile's keys: the old rows of that profile go, other profiles keep theirs, and a
// list that names a key twice stores what its last entry says, as saving the entries one after
// another would.
TEST_F(TableTest, ReplaceProfileKeysKeepsTheLastEntryOfARepeatedKey) {
    // Profile 1 key 9 should vanish at the first replace, while profile 2's key 4 must survive
    // every pass.
    database.SaveKeyMacro(Key(1, 9, 90));
    database.SaveKeyMacro(Key(2, 4, 40));
    KeyMacroData layer1 = Key(1, 4, 14);
    layer1.fn_layer = 1;
    struct Case {
        const char* what;
        std::vector<KeyMacroData> keys;
        std::vector<std::pair<int, int>> stored;  // (key code, macro value) of profile 1, layer 0
    };
    // Each case replaces the whole of profile 1 with the result of the one before. The expected
    // order 5, 4, 6 in the second case follows where each key's last entry sits in the list.
    const Case kCases[] = {
        {"distinct keys", {Key(1, 4, 10), Key(1, 5, 11)}, {{4, 10}, {5, 11}}},
        {"a repeated key keeps its last entry",
         {Key(1, 4, 10), Key(1, 5, 11), Key(1, 4, 12), Key(1, 6, 13)},
         {{5, 11}, {4, 12}, {6, 13}}},
        {"a last entry of 0 leaves the key at its default",
         {Key(1, 4, 10), Key(1, 5, 11), Key(1, 5, 0, 0)},
         {{4, 10}}},
        {"another layer is another key", {Key(1, 4, 10), layer1}, {{4, 10}}},
        {"an empty list clears the profile", {}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(database.ReplaceProfileKeys(1, c.keys));
        std::vector<KeyMacroData> keys;
        // Only layer 0 is loaded, so the "another layer" case lists just (4, 10). Its layer 1 row
        // is checked after the loop.
        database.LoadKeyMacros(1, 0, keys);
        std::vector<std::pair<int, int>> stored;
        for (const KeyMacroData& key : keys) stored.emplace_back(key.key_code, key.macro_value);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(Count("t_key_macro_data", "profile = 2 AND key_code = 4 AND macro_value = 40"),
                  1);
    }
    KeyMacroData found;
    // The layer 1 entry in the same list is stored as its own key, with value 14.
    ASSERT_TRUE(database.ReplaceProfileKeys(1, {Key(1, 4, 10), layer1}));
    EXPECT_TRUE(database.GetKeyMacro(1, 1, 4, found));
    EXPECT_EQ(found.macro_value, 14);
}

TEST_F(TableTest, DelayOnlyMacroHasNoKeyRecords) {
    const int id = database.AddMacro(L"Wait");
    std::vector<MacroRecord> delays = MakeRecords(3, 1);
    for (MacroRecord& record : delays) record.type = DeviceDatabase::kDelayRecordType;
    // Every record here has kDelayRecordType, so there is nothing for CountMacroKeyRecords to
    // count.
    database.ReplaceMacroRecords(id, delays);
    EXPECT_EQ(database.CountMacroKeyRecords(id), 0);
}

TEST_F(TableTest, MusicLayerIsOneRow) {
    EXPECT_EQ(database.CountMusicLayers(), 0);
    EXPECT_EQ(database.GetSelectedMusicLayer(), 0);
    // The first music layer gets id 1.
    ASSERT_EQ(database.AddMusicLayer(L"Music", 2), 1);
    EXPECT_EQ(database.CountMusicLayers(), 1);
    MusicLayerData layer;
    ASSERT_TRUE(database.GetMusicLayer(1, layer));
    EXPECT_EQ(layer.profile, 1);
    EXPECT_EQ(layer.foremode, 2);
    // AddMusicLayer fills in fore_amplitude 300 and backb_right 100 without being given them.
    EXPECT_EQ(layer.fore_amplitude, 300);
    EXPECT_EQ(layer.backb_right, 100);
    EXPECT_TRUE(database.SelectMusicLayer());
    EXPECT_EQ(database.GetSelectedMusicLayer(), 1);

    layer.layer_id = 55;  // every update goes to layer 1
    layer.deviceindex = 2;
    layer.backmode = 4;
    EXPECT_TRUE(database.UpdateMusicLayer(layer));
    ASSERT_TRUE(database.GetMusicLayer(1, layer));
    EXPECT_EQ(layer.deviceindex, 2);
    EXPECT_EQ(layer.backmode, 4);
    // No second layer exists, since every update went to layer 1.
    EXPECT_FALSE(database.GetMusicLayer(2, layer));
}

TEST_F(TableTest, TextsOfEveryKindRoundTrip) {
    const WideString kTexts[] = {
        L"",
        L"Profile 1",
        L"配置方案 2",
        L"Профиль ünïcödé",
        L"emoji \U0001F3AE and \U00010348",
        L"quotes ' \" `; DROP TABLE t_profile_data; --",
        L"%s %d %n \\ / .. <tag> &amp;",
        WideString(5000, L'x'),
    };
    // Each text is stored as a macro name and must read back exactly. The list covers empty text,
    // CJK, Cyrillic with accents, characters beyond the Basic Multilingual Plane, quotes with SQL,
    // format specifiers and 5000 characters.
    for (const WideString& text : kTexts) {
        const int id = database.AddMacro(text);
        ASSERT_GT(id, 0);
        MacroData macro;
        ASSERT_TRUE(database.GetMacro(id, macro));
        // ToUtf8 puts the text into the failure message, so the failing case is named.
        EXPECT_EQ(macro.name, text) << ToUtf8(text);
    }
    // A NUL ends the stored text, as in the program's own strings.
    const int cut = database.AddMacro(WideString(L"before\0after", 12));
    MacroData macro;
    database.GetMacro(cut, macro);
    EXPECT_EQ(macro.name, L"before");
    // t_profile_data still exists, so the text with DROP TABLE was stored as data and not run.
    EXPECT_EQ(Count("sqlite_master", "name = 't_profile_data'"), 1);
}

}  // namespace
