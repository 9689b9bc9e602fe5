// DeviceDatabaseMacros.cpp — macro headers (t_macro_data) and their records (t_macrorecord).
#include <sqlite3.h>

#include <string>

#include "storage/DeviceDatabase.h"
#include "storage/DeviceDatabaseRows.h"
#include "storage/SQLiteAutoTransaction.h"
#include "storage/SQLiteStatement.h"
#include "storage/StepResult.h"

namespace {

constexpr const char* kInsertMacro =
    "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) VALUES (?, ?, "
    "?, ?, ?);";
// Records go in with one INSERT per batch of rows instead of one per row: every run of a
// statement that inserts into a table with AUTOINCREMENT reads and writes its row of
// sqlite_sequence and starts and ends a statement, which cost more than the row itself. A larger
// batch is slower to prepare than it saves, so the batch is small and its statement is reused;
// the rows left over go in one at a time. The rows of one INSERT get their ids in listed order.
constexpr size_t kRecordsPerInsert = 8;
constexpr int kRecordColumns = 6;

std::string InsertRecordsSql(size_t rows) {
    std::string sql =
        "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) VALUES ";
    for (size_t row = 0; row < rows; ++row)
        sql += row == 0 ? "(?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?)";
    return sql + ";";
}

void ReadMacro(const SQLiteStatement& statement, MacroData& row) {
    row.macro_id = statement.GetInt(0);
    row.play_times = statement.GetInt(1);
    row.delay_type = statement.GetInt(2);
    row.delay_time = statement.GetInt(3);
    row.link_count = statement.GetInt(4);
    row.name = statement.GetWide(5);
}

void ReadRecord(const SQLiteStatement& statement, MacroRecord& row) {
    row.record_id = statement.GetInt(0);
    row.macro_id = statement.GetInt(1);
    row.type = statement.GetInt(2);
    row.record_index = statement.GetInt(3);
    row.desc = statement.GetWide(4);
    row.value = statement.GetInt(5);
    row.delay_time = statement.GetInt(6);
}

}  // namespace

int DeviceDatabase::AddMacro(const WideString& name) {
    MacroData header;
    header.name = name;
    header.play_times = 1;
    header.delay_type = 1;
    return InsertMacro(header);
}

int DeviceDatabase::InsertMacro(const MacroData& record) {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    Prepare(statement, kInsertMacro);
    statement.BindInt(1, record.play_times);
    statement.BindInt(2, record.delay_type);
    statement.BindInt(3, record.delay_time);
    statement.BindInt(4, record.link_count);
    statement.BindWide(5, record.name);
    return InsertRow(statement);
}

bool DeviceDatabase::RenameMacro(int macroId, const WideString& name) {
    return Run("UPDATE t_macro_data SET name = ? WHERE macro_id = ?", name, macroId);
}

bool DeviceDatabase::UpdateMacroPlayback(const MacroData& record) {
    return Run(
        "UPDATE t_macro_data SET play_times = ?, delay_type = ?, delay_time = ? WHERE macro_id "
        "= ?",
        record.play_times, record.delay_type, record.delay_time, record.macro_id);
}

bool DeviceDatabase::DeleteMacro(int macroId) {
    // Header, records and the keys that play the macro go together or not at all: no records
    // without a macro, and no key bound to a macro that no longer exists, are left behind.
    std::lock_guard guard(lock_);
    std::vector<KeyMacroData> keys;
    const bool committed = RunInTransaction([&] {
        return Run("DELETE FROM t_macro_data WHERE macro_id = ?", macroId) &&
               Run("DELETE FROM t_macrorecord WHERE macro_id = ?", macroId) &&
               RemoveKeysOfMacroLocked(macroId, keys);
    });
    if (committed && !keys.empty()) {
        std::vector<KeyMacroData>& kept = keysOfDeletedMacros_[macroId];
        kept.insert(kept.end(), keys.begin(), keys.end());
    }
    return committed;
}

std::vector<KeyMacroData> DeviceDatabase::TakeKeysOfDeletedMacro(int macroId) {
    std::lock_guard guard(lock_);
    auto found = keysOfDeletedMacros_.find(macroId);
    if (found == keysOfDeletedMacros_.end()) return {};
    std::vector<KeyMacroData> keys = std::move(found->second);
    keysOfDeletedMacros_.erase(found);
    return keys;
}

bool DeviceDatabase::GetMacroPlayTimes(int macroId, int& playTimes) {
    return ReadFirstRow([&](const SQLiteStatement& row) { playTimes = row.GetInt(0); },
                        "SELECT play_times FROM t_macro_data WHERE macro_id = ?", macroId);
}

bool DeviceDatabase::GetMacro(int macroId, MacroData& record) {
    return ReadFirstRow([&](const SQLiteStatement& row) { ReadMacro(row, record); },
                        "SELECT * FROM t_macro_data WHERE macro_id = ?", macroId);
}

int DeviceDatabase::LoadMacros(std::vector<MacroData>& list) {
    return LoadRows(list, ReadMacro, "SELECT * FROM t_macro_data");
}

bool DeviceDatabase::InsertMacroRecordsLocked(const std::vector<MacroRecord>& records,
                                              int macroId) {
    if (records.empty()) return true;
    // The rows go in one transaction, so this is one write however many statements it takes.
    SQLiteStatement statement;
    size_t preparedRows = 0;
    for (size_t first = 0; first < records.size();) {
        const size_t rows = records.size() - first >= kRecordsPerInsert ? kRecordsPerInsert : 1;
        if (rows != preparedRows) {
            if (Prepare(statement, InsertRecordsSql(rows)) != SQLITE_OK) return false;
            preparedRows = rows;
        } else {
            statement.Reset();
        }
        for (size_t row = 0; row < rows; ++row) {
            const MacroRecord& record = records[first + row];
            const int base = static_cast<int>(row) * kRecordColumns;
            statement.BindInt(base + 1, macroId != 0 ? macroId : record.macro_id);
            statement.BindInt(base + 2, record.type);
            statement.BindInt(base + 3, record.record_index);
            statement.BindWide(base + 4, record.desc);
            statement.BindInt(base + 5, record.value);
            statement.BindInt(base + 6, record.delay_time);
        }
        if (!IsStepSuccess(statement.Step())) return false;
        first += rows;
    }
    return true;
}

int DeviceDatabase::AddMacroRecord(const MacroRecord& record) {
    std::lock_guard guard(lock_);
    if (!InsertMacroRecordsLocked({record}, record.macro_id)) return 0;
    return static_cast<int>(LastInsertRowId());
}

bool DeviceDatabase::AddMacroRecords(const std::vector<MacroRecord>& records) {
    return RunInTransaction([&] { return InsertMacroRecordsLocked(records, 0); });
}

int DeviceDatabase::LoadMacroRecords(int macroId, std::vector<MacroRecord>& list) {
    return LoadRows(list, ReadRecord,
                    "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC",
                    macroId);
}

bool DeviceDatabase::DeleteMacroRecords(int macroId) {
    return Run("DELETE FROM t_macrorecord WHERE macro_id = ?", macroId);
}

int DeviceDatabase::CountMacroKeyRecords(int macroId) {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    PrepareWith(statement,
                "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC",
                macroId);
    int count = 0;
    while (statement.Step() == SQLITE_ROW) {
        if (statement.GetInt(2) != kDelayRecordType) ++count;
    }
    return count;
}

bool DeviceDatabase::ReplaceMacroRecords(int macroId, const std::vector<MacroRecord>& records) {
    return RunInTransaction(
        [&] { return DeleteMacroRecords(macroId) && InsertMacroRecordsLocked(records, macroId); });
}

int DeviceDatabase::InsertMacroWithRecords(const MacroData& header,
                                           const std::vector<MacroRecord>& records) {
    int macroId = 0;
    const bool committed = RunInTransaction([&] {
        macroId = InsertMacro(header);
        return macroId > 0 && InsertMacroRecordsLocked(records, macroId);
    });
    return committed ? macroId : 0;
}
