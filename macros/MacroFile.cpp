// MacroFile.cpp — the checks of an imported macro.
#include "macros/MacroFile.h"

#include "keys/KeyCodes.h"
#include "macros/MacroRules.h"
#include "storage/DeviceDatabase.h"
#include "storage/MacroExchange.h"

bool IsStorableRecord(const MacroRecord& record) {
    if (record.delay_time < 0 || record.delay_time > macro::kMaxDelay) return false;
    if (record.type == macro::kRecordDelay) return true;
    if (!macro::IsKeyRecord(record.type)) return false;
    // A key the keyboard cannot play would be sent as nothing (or as another key).
    return record.value > 0 &&
           Tessarin::VirtualKeyToDeviceCode(static_cast<uint32_t>(record.value)) != 0;
}

MacroImportResult ImportMacroFile(DeviceDatabase& database, const WideString& path) {
    MacroImportResult result;
    MacroData header;
    std::vector<MacroRecord> records;
    if (!ReadMacroFile(path, header, records)) return result;
    result.readable = true;

    header.play_times = macro::ClampPlayCount(header.play_times);
    header.delay_type = macro::DelayModeOf(header.delay_type);
    header.delay_time = macro::ClampDelay(header.delay_time);
    header.link_count = 0;
    std::vector<MacroRecord> kept;
    for (const MacroRecord& record : records) {
        if (!IsStorableRecord(record)) {
            ++result.skipped;
            continue;
        }
        kept.push_back(record);
        kept.back().record_index = static_cast<int>(kept.size()) - 1;
    }
    result.macroId = database.InsertMacroWithRecords(header, kept);
    if (result.macroId > 0) result.kept = static_cast<int>(kept.size());
    return result;
}
