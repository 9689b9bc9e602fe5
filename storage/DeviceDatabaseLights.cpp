// DeviceDatabaseLights.cpp — light modes (t_light_data), per-key colours (t_key_light_data) and
// the music layer (t_musiclayer_data).
#include <sqlite3.h>

#include "storage/DeviceDatabase.h"
#include "storage/SQLiteAutoTransaction.h"
#include "storage/SQLiteStatement.h"
#include "storage/StepResult.h"

namespace {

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
constexpr int kMusicLayerId = 1;

}  // namespace

int DeviceDatabase::CountLights(int profile) {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    Prepare(statement, "select count(*) FROM t_light_data WHERE profile = ?");
    statement.BindInt(1, profile);
    if (statement.Step() != SQLITE_ROW) return 0;
    return statement.GetInt(0);
}

int DeviceDatabase::AddLight(const LightData& record) {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    Prepare(statement,
            "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, colorful, "
            "colorindex, color_value, config_func, reserved, status) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    statement.BindInt(1, record.profile);
    statement.BindWide(2, record.name);
    statement.BindInt(3, record.mode);
    statement.BindInt(4, record.brightness);
    statement.BindInt(5, record.speed);
    statement.BindInt(6, record.direction);
    statement.BindInt(7, record.colorful);
    statement.BindInt(8, record.colorindex);
    statement.BindInt(9, record.color_value);
    statement.BindInt(10, record.config_func);
    statement.BindInt(11, record.reserved);
    statement.BindInt(12, record.status);
    return InsertRow(statement);
}

bool DeviceDatabase::UpdateLight(int profile, int mode, const LightData& record) {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    Prepare(statement,
            "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, "
            "colorindex = ?, color_value = ?, config_func = ?, reserved = ? "
            "WHERE profile = ? AND mode = ?");
    statement.BindInt(1, record.brightness);
    statement.BindInt(2, record.speed);
    statement.BindInt(3, record.direction);
    statement.BindInt(4, record.colorful);
    statement.BindInt(5, record.colorindex);
    statement.BindInt(6, record.color_value);
    statement.BindInt(7, record.config_func);
    statement.BindInt(8, record.reserved);
    statement.BindInt(9, profile);
    statement.BindInt(10, mode);
    return IsStepSuccess(statement.Step());
}

bool DeviceDatabase::SetActiveLight(int profile, int mode) {
    // Clearing and marking together, so no reader ever sees no active mode or two.
    return RunInTransaction([&] {
        SQLiteStatement statement;
        Prepare(statement, "UPDATE t_light_data SET status = ?");
        statement.BindInt(1, 0);
        statement.Step();
        Prepare(statement, "UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?");
        statement.BindInt(1, 1);
        statement.BindInt(2, profile);
        statement.BindInt(3, mode);
        return IsStepSuccess(statement.Step());
    });
}

int DeviceDatabase::GetActiveLightMode(int profile) {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    Prepare(statement, "SELECT mode FROM t_light_data WHERE profile = ? and status = ?");
    statement.BindInt(1, profile);
    statement.BindInt(2, 1);
    if (statement.Step() != SQLITE_ROW) return 0;
    return statement.GetInt(0);
}

bool DeviceDatabase::GetLight(int profile, int mode, LightData& record) {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    Prepare(statement, "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?");
    statement.BindInt(1, profile);
    statement.BindInt(2, mode);
    if (statement.Step() != SQLITE_ROW) return false;
    ReadLight(statement, record);
    return true;
}

int DeviceDatabase::LoadLights(int profile, std::vector<LightData>& list) {
    std::lock_guard guard(lock_);
    list.clear();
    SQLiteStatement statement;
    Prepare(statement, "SELECT * FROM t_light_data WHERE profile = ?");
    statement.BindInt(1, profile);
    return AppendRows(statement, list, ReadLight);
}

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
    return committed ? static_cast<int>(records.size()) : 0;
}

bool DeviceDatabase::DeleteKeyLights() {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    Prepare(statement, "DELETE FROM t_key_light_data WHERE light_id = ?");
    statement.BindInt(1, kKeyLightId);
    return IsStepSuccess(statement.Step());
}

bool DeviceDatabase::ReplaceKeyLights(const std::vector<KeyLightData>& records) {
    return RunInTransaction([&] {
        if (!DeleteKeyLights()) return false;
        return records.empty() || AddKeyLights(records) == static_cast<int>(records.size());
    });
}

int DeviceDatabase::LoadKeyLights(int lightId, std::vector<KeyLightData>& list) {
    std::lock_guard guard(lock_);
    list.clear();
    SQLiteStatement statement;
    Prepare(statement, "SELECT * FROM t_key_light_data WHERE light_id = ?");
    statement.BindInt(1, lightId);
    while (statement.Step() == SQLITE_ROW) {
        KeyLightData row;
        row.keylight_id = statement.GetInt(0);
        row.profile = statement.GetInt(1);
        row.light_id = statement.GetInt(2);
        row.key_code = statement.GetInt(3);
        row.key_rgb = statement.GetInt(4);
        list.push_back(row);
    }
    return static_cast<int>(list.size());
}

int DeviceDatabase::CountMusicLayers() {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    Prepare(statement, "select count(*) FROM t_musiclayer_data WHERE profile = ?");
    statement.BindInt(1, kMusicProfile);
    if (statement.Step() != SQLITE_ROW) return 0;
    return statement.GetInt(0);
}

int DeviceDatabase::AddMusicLayer(const WideString& name, int foremode) {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    Prepare(statement,
            "INSERT INTO t_musiclayer_data(profile, name, deviceindex, foremode, fore_amplitude, "
            "backmode, backb_right, sel) VALUES (?, ?, ?, ?, ?, ?, ?, ?);");
    statement.BindInt(1, kMusicProfile);
    statement.BindWide(2, name);
    statement.BindInt(3, 0);
    statement.BindInt(4, foremode);
    statement.BindInt(5, 300);
    statement.BindInt(6, 0);
    statement.BindInt(7, 100);
    statement.BindInt(8, 0);
    return InsertRow(statement);
}

bool DeviceDatabase::GetMusicLayer(int layerId, MusicLayerData& record) {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    Prepare(statement, "SELECT * FROM t_musiclayer_data WHERE layer_id = ?");
    statement.BindInt(1, layerId);
    if (statement.Step() != SQLITE_ROW) return false;
    record.layer_id = statement.GetInt(0);
    record.profile = statement.GetInt(1);
    record.name = statement.GetWide(2);
    record.deviceindex = statement.GetInt(3);
    record.foremode = statement.GetInt(4);
    record.fore_amplitude = statement.GetInt(5);
    record.backmode = statement.GetInt(6);
    record.backb_right = statement.GetInt(7);
    return true;
}

bool DeviceDatabase::UpdateMusicLayer(const MusicLayerData& record) {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    Prepare(statement,
            "UPDATE t_musiclayer_data SET deviceindex= ?, foremode= ?, fore_amplitude = ?, "
            "backmode= ?, backb_right= ? WHERE layer_id = ?");
    statement.BindInt(1, record.deviceindex);
    statement.BindInt(2, record.foremode);
    statement.BindInt(3, record.fore_amplitude);
    statement.BindInt(4, record.backmode);
    statement.BindInt(5, record.backb_right);
    statement.BindInt(6, kMusicLayerId);
    return IsStepSuccess(statement.Step());
}

bool DeviceDatabase::SelectMusicLayer() {
    return RunInTransaction([&] {
        SQLiteStatement statement;
        Prepare(statement, "UPDATE t_musiclayer_data SET sel = ? WHERE profile = ?");
        statement.BindInt(1, 0);
        statement.BindInt(2, kMusicProfile);
        statement.Step();
        Prepare(statement,
                "UPDATE t_musiclayer_data SET sel = ? WHERE profile = ? AND layer_id = ?");
        statement.BindInt(1, 1);
        statement.BindInt(2, kMusicProfile);
        statement.BindInt(3, kMusicLayerId);
        return IsStepSuccess(statement.Step());
    });
}

int DeviceDatabase::GetSelectedMusicLayer() {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    Prepare(statement, "SELECT layer_id FROM t_musiclayer_data WHERE profile = ? AND sel = ?");
    statement.BindInt(1, kMusicProfile);
    statement.BindInt(2, 1);
    if (statement.Step() != SQLITE_ROW) return 0;
    return statement.GetInt(0);
}
