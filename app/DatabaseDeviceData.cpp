// DatabaseDeviceData.cpp — table records turned into the rows the device sequences use.
#include "app/DatabaseDeviceData.h"

#include "storage/DeviceDatabase.h"

using namespace Tessarin;

namespace {
// Copies a stored key record field by field; the record's macro_value2 becomes the row's
// modifiers.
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

/// The device layer's rows of the stored `records`, each made by `convert`.
template <class Record, class Convert>
auto ConvertAll(const std::vector<Record>& records, Convert convert) {
    // The element type is whatever convert returns. records.front() appears only inside decltype,
    // which does not evaluate it, so an empty records gives an empty result.
    std::vector<decltype(convert(records.front()))> rows;
    rows.reserve(records.size());
    for (const Record& record : records) rows.push_back(convert(record));
    return rows;
}
}  // namespace

// When no record exists, returns false and leaves row as the caller passed it.
bool DatabaseDeviceData::GetKeyMacro(int profile, int fnLayer, int keyCode, KeyFunctionRow& row) {
    KeyMacroData record;
    if (!database_.GetKeyMacro(profile, fnLayer, keyCode, record)) return false;
    row = FromRecord(record);
    return true;
}

std::vector<KeyFunctionRow> DatabaseDeviceData::LoadKeyMacros(int profile, int fnLayer) {
    std::vector<KeyMacroData> records;
    database_.LoadKeyMacros(profile, fnLayer, records);
    // The rows come in the order the database filled records.
    return ConvertAll(records, FromRecord);
}

std::vector<int> DatabaseDeviceData::LoadProfileNumbers() {
    std::vector<ProfileData> profiles;
    database_.LoadProfiles(profiles);
    std::vector<int> numbers;
    // Keeps only each profile's number, in the database's order.
    for (const ProfileData& profile : profiles) numbers.push_back(profile.profile);
    return numbers;
}

bool DatabaseDeviceData::GetMacroPlayback(int macroId, MacroPlayback& playback) {
    MacroData macro;
    if (!database_.GetMacro(macroId, macro)) return false;
    // The aggregate order matters: play times, then delay type, then delay time.
    playback = {macro.play_times, macro.delay_type, macro.delay_time};
    return true;
}

std::vector<MacroEventRow> DatabaseDeviceData::LoadMacroRecords(int macroId) {
    std::vector<MacroRecord> records;
    database_.LoadMacroRecords(macroId, records);
    return ConvertAll(records, [](const MacroRecord& record) {
        return MacroEventRow{record.type, record.value, record.delay_time};
    });
}

std::vector<KeyFunctionRow> DatabaseDeviceData::TakeKeysOfDeletedMacro(int macroId) {
    // The taken records are converted straight from the returned vector, which lives until
    // ConvertAll returns.
    return ConvertAll(database_.TakeKeysOfDeletedMacro(macroId), FromRecord);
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
    return ConvertAll(records, [](const KeyLightData& record) {
        // key_rgb is converted to a 32-bit unsigned colour.
        return KeyColourRow{record.key_code, std::uint32_t(record.key_rgb)};
    });
}

int DatabaseDeviceData::SelectedKeyLightId() {
    return database_.GetSelectedKeyLightId();
}
