// MacroValidation.cpp — ranges and the check of a macro from a file.
#include "storage/MacroValidation.h"

#include <algorithm>

#include "keys/KeyCodes.h"
#include "storage/UniqueName.h"

namespace macro {

int ClampPlayCount(int typed) {
    return std::clamp(typed, kMinPlayCount, kMaxPlayCount);
}

int ClampDelay(int delay) {
    // A negative delay becomes 0.
    return std::clamp(delay, 0, kMaxDelay);
}

// Any value other than the two named modes, such as 7, reads as kRecordDelays.
DelayMode DelayModeOf(int value) {
    switch (value) {
        case kNoDelays:
            return kNoDelays;
        case kFixedDelay:
            return kFixedDelay;
        default:
            return kRecordDelays;
    }
}

bool IsStorableRecord(const MacroRecord& record) {
    if (record.delay_time < 0 || record.delay_time > kMaxDelay) return false;
    // A delay record needs only its delay within range.
    if (record.type == kRecordDelay) return true;
    if (!IsKeyRecord(record.type)) return false;
    // A key the keyboard cannot play would be sent as nothing (or as another key).
    return record.value > 0 &&
           Tessarin::VirtualKeyToDeviceCode(static_cast<uint32_t>(record.value)) != 0;
}

MacroCheck CheckImportedMacro(MacroData& header, std::vector<MacroRecord>& records,
                              const std::vector<WideString>& takenNames) {
    MacroCheck check;
    // The name over the length limit is kept as read, before FreeImportedName replaces it.
    if (header.name.size() > kMaxNameLength) check.longName = header.name;
    header.name = FreeImportedName(header.name, takenNames);
    header.play_times = ClampPlayCount(header.play_times);
    header.delay_type = DelayModeOf(header.delay_type);
    header.delay_time = ClampDelay(header.delay_time);
    // An imported macro starts with link_count 0, whatever the header held.
    header.link_count = 0;
    std::vector<MacroRecord> kept;
    for (const MacroRecord& record : records) {
        if (!IsStorableRecord(record)) {
            ++check.skippedRecords;
            continue;
        }
        kept.push_back(record);
        // Kept records are numbered again without gaps: of records 0, 1 and 2 with 1 skipped, 2
        // becomes 1.
        kept.back().record_index = static_cast<int>(kept.size()) - 1;
    }
    records = std::move(kept);
    // keptRecords and skippedRecords together equal the number of records passed in.
    check.keptRecords = static_cast<int>(records.size());
    return check;
}

}  // namespace macro
