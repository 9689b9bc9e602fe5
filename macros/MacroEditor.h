// MacroEditor.h — the macro shown on the macro page: its playback settings and its records, as
// the page edits them. Every change is stored at once: playback with UpdateMacroPlayback, the
// records as a whole with ReplaceMacroRecords (one transaction, record_index 0, 1, 2 … in list
// order), so an interrupted save keeps the old records. UI thread.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "macros/MacroRules.h"
#include "storage/TableRecords.h"

class DeviceDatabase;

class MacroEditor {
public:
    explicit MacroEditor(DeviceDatabase& database) : database_(database) {}

    /// Reads macro `macroId`; false (and nothing shown) when it does not exist.
    bool Load(int macroId);
    /// Shows nothing.
    void Clear();
    bool HasMacro() const { return header_.macro_id > 0; }
    int MacroId() const { return header_.macro_id; }
    const MacroData& Header() const { return header_; }
    const std::vector<MacroRecord>& Records() const { return records_; }
    /// Key presses and releases among the records.
    int KeyRecords() const;

    /// Stores the play count the field shows (clamped to 1 … 99) and returns it.
    int SetPlayCount(int typed);
    /// Stores the delay mode and, for the fixed mode, its delay (clamped to 0 … 31000).
    /// True when the stored delay type or fixed delay changed.
    bool SetDelayMode(macro::DelayMode mode, int fixedDelay);

    // Record edits; each stores the list and returns whether it changed anything. When the store
    // fails the records are read back as stored.
    bool MoveUp(int index);
    bool MoveDown(int index);
    bool Remove(int index);
    /// Sets the delay after record `index` (clamped to 0 … 31000).
    bool SetDelay(int index, int delay);
    /// Inserts a press and a release of a key after record `after` (-1: at the end); both wait
    /// `delay` ms after themselves. Refused when the two would pass `limit` key records.
    bool InsertKeyStroke(int after, int virtualKey, const WideString& name, int delay, int limit);
    /// Adds `delay` ms to the wait after record `after` (-1: the last record): a pause is the
    /// time after an event, which is what the keyboard plays. False without such a record.
    bool InsertDelay(int after, int delay);

    /// For the recorder: the records as they grow (stored by Save).
    void SetLastDelay(int delay);
    void Append(const MacroRecord& record);
    /// Stores the records with record_index in list order, in one transaction. On failure the
    /// records are read back as stored and false is returned.
    bool Save();

private:
    DeviceDatabase& database_;
    MacroData header_;
    std::vector<MacroRecord> records_;
};
