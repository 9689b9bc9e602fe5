// DeviceDatabaseLights.cpp — light modes (t_light_data), per-key colours (t_key_light_data) and
// the music layer (t_musiclayer_data).
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "storage/DeviceDatabase.h"
#include "storage/DeviceDatabaseRows.h"
#include "storage/SQLiteAutoTransaction.h"
#include "storage/SQLiteStatement.h"
#include "storage/StepResult.h"

namespace {

// Light settings and the per-key colour set choice live under profile 1.
constexpr int kLightProfile = 1;
// The configuration row that names the per-key colour set the keyboard is sent. Databases
// written before there were three sets have no such row and use set 1 (light id 128).
const std::string kKeyLightSetKey = "custom_light_id";

// The columns are read by position from SELECT *, all thirteen in the fixed table order.
void ReadLight(const SQLiteStatement& statement, LightData& row) {
    row.light_id = statement.GetInt(0);
    row.profile = statement.GetInt(1);
    row.name = statement.GetWide(2);
    row.mode = statement.GetInt(3);
    row.brightness = statement.GetInt(4);
    row.speed = statement.GetInt(5);
    row.direction = statement.GetInt(6);
    row.colorful = statement.GetInt(7);
    row.colorindex = statement.GetInt(8);
    row.color_value = statement.GetInt(9);
    row.config_func = statement.GetInt(10);
    row.reserved = statement.GetInt(11);
    row.status = statement.GetInt(12);
}

// The music layer is a single row: profile 1, layer 1.
constexpr int kMusicProfile = 1;
// UpdateMusicLayer and SelectMusicLayer always target this layer, whatever layer_id a record
// carries.
constexpr int kMusicLayerId = 1;

}  // namespace

int DeviceDatabase::CountLights(int profile) {
    return QueryInt(0, "select count(*) FROM t_light_data WHERE profile = ?", profile);
}

// light_id is not bound, so the table assigns it and it is returned. The result is 0 when the
// insert fails.
int DeviceDatabase::AddLight(const LightData& record) {
    return Insert(
        "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, colorful, "
        "colorindex, color_value, config_func, reserved, status) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
        record.profile, record.name, record.mode, record.brightness, record.speed, record.direction,
        record.colorful, record.colorindex, record.color_value, record.config_func, record.reserved,
        record.status);
}

// Only the settings columns are written; name, status, profile and mode of the record are not.
// When no row matches, the update still succeeds and changes nothing.
bool DeviceDatabase::UpdateLight(int profile, int mode, const LightData& record) {
    return Run(
        "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, "
        "colorindex = ?, color_value = ?, config_func = ?, reserved = ? "
        "WHERE profile = ? AND mode = ?",
        record.brightness, record.speed, record.direction, record.colorful, record.colorindex,
        record.color_value, record.config_func, record.reserved, profile, mode);
}

// The clearing update has no WHERE, so the modes of every profile are cleared. A profile and mode
// pair with no row commits with no mode active at all.
bool DeviceDatabase::SetActiveLight(int profile, int mode) {
    // Clearing and marking together, so no reader ever sees no active mode or two.
    return RunInTransaction([&] {
        return Run("UPDATE t_light_data SET status = ?", 0) &&
               Run("UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?", 1, profile,
                   mode);
    });
}

// The result is 0 when no mode is active, so an active mode 0 cannot be told apart from none.
int DeviceDatabase::GetActiveLightMode(int profile) {
    return QueryInt(0, "SELECT mode FROM t_light_data WHERE profile = ? and status = ?", profile,
                    1);
}

bool DeviceDatabase::GetLight(int profile, int mode, LightData& record) {
    return ReadFirstRow([&](const SQLiteStatement& row) { ReadLight(row, record); },
                        "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?", profile, mode);
}

int DeviceDatabase::LoadLights(int profile, std::vector<LightData>& list) {
    return LoadRows(list, ReadLight, "SELECT * FROM t_light_data WHERE profile = ?", profile);
}

// The four parameters are rebound for each record on one prepared statement, and each row keeps
// the record's own profile and light id. An empty list commits and returns 0, the same value a
// failure returns.
int DeviceDatabase::AddKeyLights(const std::vector<KeyLightData>& records) {
    const bool committed = RunInTransaction([&] {
        if (records.empty()) return true;
        SQLiteStatement statement;
        if (Prepare(statement,
                    "INSERT INTO t_key_light_data(profile, light_id, key_code, key_rgb) VALUES (?, "
                    "?, ?, ?);") != SQLITE_OK) {
            return false;
        }
        for (const KeyLightData& record : records) {
            statement.Reset();
            statement.BindInt(1, record.profile);
            statement.BindInt(2, record.light_id);
            statement.BindInt(3, record.key_code);
            statement.BindInt(4, record.key_rgb);
            if (!IsStepSuccess(statement.Step())) return false;
        }
        return true;
    });
    // For example, three records all inserted return 3. If the third fails, the first two are
    // rolled back and the result is 0.
    return committed ? static_cast<int>(records.size()) : 0;
}

bool DeviceDatabase::DeleteKeyLights() {
    return DeleteKeyLights(kKeyLightId);
}

// Deleting when no rows match still returns true.
bool DeviceDatabase::DeleteKeyLights(int lightId) {
    return Run("DELETE FROM t_key_light_data WHERE light_id = ?", lightId);
}

bool DeviceDatabase::ReplaceKeyLights(const std::vector<KeyLightData>& records) {
    return ReplaceKeyLights(kKeyLightId, records);
}

// AddKeyLights opens its own transaction inside this one. A count below the list's size means it
// failed, which makes this work return false, so the delete is rolled back too. Rows keep their
// own light id, so records whose light id differs from lightId are not stored under it.
bool DeviceDatabase::ReplaceKeyLights(int lightId, const std::vector<KeyLightData>& records) {
    return RunInTransaction([&] {
        if (!DeleteKeyLights(lightId)) return false;
        return records.empty() || AddKeyLights(records) == static_cast<int>(records.size());
    });
}

// When the row is missing or the query fails, Step gives no row and the result is 128. atoi turns
// a non-numeric or NULL value into 0. Any number outside kKeyLightSets also falls back: "129"
// gives 129, "131" gives 128.
int DeviceDatabase::GetSelectedKeyLightId() {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    PrepareWith(statement, "SELECT value FROM t_configdata WHERE profile = ? AND key = ?",
                kLightProfile, kKeyLightSetKey);
    if (statement.Step() != SQLITE_ROW) return kKeyLightId;
    const char* text = statement.GetText(0);
    const int lightId = text ? std::atoi(text) : 0;
    const bool known =
        std::find(kKeyLightSets.begin(), kKeyLightSets.end(), lightId) != kKeyLightSets.end();
    return known ? lightId : kKeyLightId;
}

// An unknown id is rejected before the database is touched.
bool DeviceDatabase::SetSelectedKeyLightId(int lightId) {
    if (std::find(kKeyLightSets.begin(), kKeyLightSets.end(), lightId) == kKeyLightSets.end())
        return false;
    const std::string value = std::to_string(lightId);
    // Counting and then writing in one transaction keeps a single row per profile. A thread
    // calling at the same time cannot insert a second row between the count and the insert.
    return RunInTransaction([&] {
        const int rows =
            QueryInt(0, "SELECT count(*) FROM t_configdata WHERE profile = ? AND key = ?",
                     kLightProfile, kKeyLightSetKey);
        if (rows > 0)
            return Run("UPDATE t_configdata SET value = ? WHERE profile = ? AND key = ?", value,
                       kLightProfile, kKeyLightSetKey);
        // Insert returns the new row id, so 0 means the write failed.
        return Insert("INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);",
                      kLightProfile, kKeyLightSetKey, value) != 0;
    });
}

// The columns are read by position in the fixed table order.
int DeviceDatabase::LoadKeyLights(int lightId, std::vector<KeyLightData>& list) {
    const auto read = [](const SQLiteStatement& columns, KeyLightData& row) {
        row.keylight_id = columns.GetInt(0);
        row.profile = columns.GetInt(1);
        row.light_id = columns.GetInt(2);
        row.key_code = columns.GetInt(3);
        row.key_rgb = columns.GetInt(4);
    };
    return LoadRows(list, read, "SELECT * FROM t_key_light_data WHERE light_id = ?", lightId);
}

int DeviceDatabase::CountMusicLayers() {
    return QueryInt(0, "select count(*) FROM t_musiclayer_data WHERE profile = ?", kMusicProfile);
}

// The new layer starts with fixed values: deviceindex 0, fore_amplitude 300, backmode 0,
// backb_right 100 and sel 0.
int DeviceDatabase::AddMusicLayer(const WideString& name, int foremode) {
    return Insert(
        "INSERT INTO t_musiclayer_data(profile, name, deviceindex, foremode, fore_amplitude, "
        "backmode, backb_right, sel) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
        kMusicProfile, name, 0, foremode, 300, 0, 100, 0);
}

// Eight columns are filled; sel is not read. When no row is found, the record is left untouched
// and the result is false.
bool DeviceDatabase::GetMusicLayer(int layerId, MusicLayerData& record) {
    const auto read = [&record](const SQLiteStatement& columns) {
        record.layer_id = columns.GetInt(0);
        record.profile = columns.GetInt(1);
        record.name = columns.GetWide(2);
        record.deviceindex = columns.GetInt(3);
        record.foremode = columns.GetInt(4);
        record.fore_amplitude = columns.GetInt(5);
        record.backmode = columns.GetInt(6);
        record.backb_right = columns.GetInt(7);
    };
    return ReadFirstRow(read, "SELECT * FROM t_musiclayer_data WHERE layer_id = ?", layerId);
}

// record.layer_id is not used; layer 1 is always the one updated. name and profile are not
// written.
bool DeviceDatabase::UpdateMusicLayer(const MusicLayerData& record) {
    return Run(
        "UPDATE t_musiclayer_data SET deviceindex= ?, foremode= ?, fore_amplitude = ?, "
        "backmode= ?, backb_right= ? WHERE layer_id = ?",
        record.deviceindex, record.foremode, record.fore_amplitude, record.backmode,
        record.backb_right, kMusicLayerId);
}

// Both updates run in one transaction, so a failed mark leaves the earlier sel values in place. If
// layer 1 has no row, the result is true with nothing selected.
bool DeviceDatabase::SelectMusicLayer() {
    return RunInTransaction([&] {
        return Run("UPDATE t_musiclayer_data SET sel = ? WHERE profile = ?", 0, kMusicProfile) &&
               Run("UPDATE t_musiclayer_data SET sel = ? WHERE profile = ? AND layer_id = ?", 1,
                   kMusicProfile, kMusicLayerId);
    });
}

// The result is 0 when no layer of profile 1 has sel set.
int DeviceDatabase::GetSelectedMusicLayer() {
    return QueryInt(0, "SELECT layer_id FROM t_musiclayer_data WHERE profile = ? AND sel = ?",
                    kMusicProfile, 1);
}
