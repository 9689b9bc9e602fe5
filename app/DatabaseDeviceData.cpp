// DatabaseDeviceData.cpp — table records turned into the rows the device sequences use.
#include "app/DatabaseDeviceData.h"

#include "storage/DeviceDatabase.h"

using namespace Tessarin;

namespace {
KeyFunctionRow FromRecord(const KeyMacroData& record) {
    KeyFunctionRow row;
    row.profile = record.profile;
    row.fn_layer = record.fn_layer;
    row.key_code = record.key_code;
    row.macro_type = record.macro_type;
    row.macro_value = record.macro_value;
    row.modifiers = record.macro_value2;
    return row;
}
}  // namespace

bool DatabaseDeviceData::GetKeyMacro(int profile, int fnLayer, int keyCode, KeyFunctionRow& row) {
    KeyMacroData record;
    if (!database_.GetKeyMacro(profile, fnLayer, keyCode, record)) return false;
    row = FromRecord(record);
    return true;
}

std::vector<KeyFunctionRow> DatabaseDeviceData::LoadKeyMacros(int profile, int fnLayer) {
    std::vector<KeyMacroData> records;
    database_.LoadKeyMacros(profile, fnLayer, records);
    std::vector<KeyFunctionRow> rows;
    rows.reserve(records.size());
    for (const KeyMacroData& record : records) rows.push_back(FromRecord(record));
    return rows;
}

std::vector<int> DatabaseDeviceData::LoadProfileNumbers() {
    std::vector<ProfileData> profiles;
    database_.LoadProfiles(profiles);
    std::vector<int> numbers;
    for (const ProfileData& profile : profiles) numbers.push_back(profile.profile);
    return numbers;
}

bool DatabaseDeviceData::GetMacroPlayback(int macroId, MacroPlayback& playback) {
    MacroData macro;
    if (!database_.GetMacro(macroId, macro)) return false;
    playback = {macro.play_times, macro.delay_type, macro.delay_time};
    return true;
}

std::vector<MacroEventRow> DatabaseDeviceData::LoadMacroRecords(int macroId) {
    std::vector<MacroRecord> records;
    database_.LoadMacroRecords(macroId, records);
    std::vector<MacroEventRow> rows;
    rows.reserve(records.size());
    for (const MacroRecord& record : records)
        rows.push_back({record.type, record.value, record.delay_time});
    return rows;
}

std::vector<KeyFunctionRow> DatabaseDeviceData::TakeKeysOfDeletedMacro(int macroId) {
    std::vector<KeyFunctionRow> rows;
    for (const KeyMacroData& key : database_.TakeKeysOfDeletedMacro(macroId))
        rows.push_back(FromRecord(key));
    return rows;
}

void DatabaseDeviceData::DeleteMacroFromKeys(int macroId) {
    database_.DeleteMacroFromKeys(macroId);
}

bool DatabaseDeviceData::GetLight(int profile, int mode, LightSettingRow& row) {
    LightData record;
    if (!database_.GetLight(profile, mode, record)) return false;
    row = {record.mode, record.brightness, record.speed, record.direction, record.colorindex};
    return true;
}

std::vector<KeyColourRow> DatabaseDeviceData::LoadKeyLights(int lightId) {
    std::vector<KeyLightData> records;
    database_.LoadKeyLights(lightId, records);
    std::vector<KeyColourRow> rows;
    rows.reserve(records.size());
    for (const KeyLightData& record : records)
        rows.push_back({record.key_code, std::uint32_t(record.key_rgb)});
    return rows;
}

int DatabaseDeviceData::SelectedKeyLightId() {
    return database_.GetSelectedKeyLightId();
}
