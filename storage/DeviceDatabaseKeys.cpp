// DeviceDatabaseKeys.cpp — key assignments (t_key_macro_data) and extra key-function data
// (t_key_otherdata).
#include <sqlite3.h>

#include <set>
#include <utility>

#include "storage/DeviceDatabase.h"
#include "storage/DeviceDatabaseRows.h"
#include "storage/SQLiteAutoTransaction.h"
#include "storage/SQLiteStatement.h"
#include "storage/StepResult.h"

namespace {

// t_configdata rows under this key name the extra-data rows (their macro_value) an import
// brought: their program, address or text runs only once the user confirmed it.
constexpr const char* kUnconfirmedKey = "unconfirmed_action";

void ReadKeyMacro(const SQLiteStatement& statement, KeyMacroData& row) {
    row.key_id = statement.GetInt(0);
    row.profile = statement.GetInt(1);
    row.fn_layer = statement.GetInt(2);
    row.key_code = statement.GetInt(3);
    row.layout_value = statement.GetInt(4);
    row.layout_desc = statement.GetWide(5);
    row.macro_type = statement.GetInt(6);
    row.macro_value = statement.GetInt(7);
    row.macro_value2 = statement.GetInt(8);
    row.macro_value3 = statement.GetInt(9);
    row.macro_desc = statement.GetWide(10);
}

}  // namespace

bool DeviceDatabase::SaveKeyMacrosLocked(const std::vector<KeyMacroData>& records, int& lastKeyId,
                                         bool noStoredRows) {
    lastKeyId = 0;
    SQLiteStatement remove;
    SQLiteStatement insert;
    if (Prepare(
            remove,
            "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?") !=
            SQLITE_OK ||
        Prepare(
            insert,
            "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, "
            "macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);") != SQLITE_OK) {
        return false;
    }
    for (const KeyMacroData& record : records) {
        if (record.key_code == 0) continue;
        // The table has no index on the key, so each delete reads the whole table; when nothing
        // can be stored for this key it is left out.
        if (!noStoredRows) {
            remove.Reset();
            remove.BindInt(1, record.profile);
            remove.BindInt(2, record.fn_layer);
            remove.BindInt(3, record.key_code);
            if (!IsStepSuccess(remove.Step())) return false;
        }
        // No stored row means the key keeps its default function.
        if (record.macro_value == 0 && record.macro_value2 == 0) continue;

        insert.Reset();
        insert.BindInt(1, record.profile);
        insert.BindInt(2, record.fn_layer);
        insert.BindInt(3, record.key_code);
        insert.BindInt(4, record.layout_value);
        insert.BindWide(5, record.layout_desc);
        insert.BindInt(6, record.macro_type);
        insert.BindInt(7, record.macro_value);
        insert.BindInt(8, record.macro_value2);
        insert.BindInt(9, record.macro_value3);
        insert.BindWide(10, record.macro_desc);
        if (!IsStepSuccess(insert.Step())) return false;
        lastKeyId = static_cast<int>(LastInsertRowId());
    }
    return true;
}

int DeviceDatabase::SaveKeyMacro(const KeyMacroData& record) {
    if (record.key_code == 0) return 0;
    int keyId = 0;
    // Delete and insert together: a failed insert must not leave the key without its old row.
    const bool committed = RunInTransaction([&] { return SaveKeyMacrosLocked({record}, keyId); });
    return committed ? keyId : 0;
}

bool DeviceDatabase::ReplaceProfileKeys(int profile, const std::vector<KeyMacroData>& keys) {
    return RunInTransaction([&] {
        SQLiteStatement statement;
        PrepareWith(statement, "DELETE FROM t_key_macro_data WHERE profile = ?", profile);
        if (!IsStepSuccess(statement.Step())) return false;
        std::vector<KeyMacroData> owned = keys;
        for (KeyMacroData& key : owned) key.profile = profile;
        // The profile has no rows left, so a key's row only needs deleting when an earlier entry
        // of the same list stored one: a list that names a key twice keeps its last entry.
        std::set<std::pair<int, int>> seen;
        bool repeated = false;
        for (const KeyMacroData& key : owned) {
            if (key.key_code != 0 && !seen.emplace(key.fn_layer, key.key_code).second)
                repeated = true;
        }
        int lastKeyId = 0;
        return SaveKeyMacrosLocked(owned, lastKeyId, !repeated);
    });
}

bool DeviceDatabase::GetKeyMacro(int profile, int fnLayer, int keyCode, KeyMacroData& record) {
    return ReadFirstRow(
        [&](const SQLiteStatement& row) { ReadKeyMacro(row, record); },
        "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?",
        profile, fnLayer, keyCode);
}

int DeviceDatabase::LoadKeyMacros(int profile, int fnLayer, std::vector<KeyMacroData>& list) {
    return LoadRows(list, ReadKeyMacro,
                    "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?", profile,
                    fnLayer);
}

bool DeviceDatabase::RenameMacroInKeys(int macroId, const WideString& name) {
    return Run(
        "UPDATE t_key_macro_data SET macro_desc = ? WHERE macro_type = ? AND macro_value = ?", name,
        kMacroKeyType, macroId);
}

bool DeviceDatabase::RemoveKeysOfMacroLocked(int macroId, std::vector<KeyMacroData>& rows) {
    SQLiteStatement statement;
    PrepareWith(statement,
                "SELECT * FROM t_key_macro_data WHERE macro_type = ? AND macro_value = ?",
                kMacroKeyType, macroId);
    AppendRows(statement, rows, ReadKeyMacro);
    return DeleteMacroFromKeys(macroId);
}

bool DeviceDatabase::DeleteMacroFromKeys(int macroId) {
    // Takes the lock like every other operation: a statement stepping beside another thread's
    // transaction on the same connection would become part of it.
    return Run("DELETE FROM t_key_macro_data WHERE macro_type = ? AND macro_value = ?",
               kMacroKeyType, macroId);
}

void DeviceDatabase::DeleteProfileKeys(int profile) {
    Run("DELETE FROM t_key_macro_data WHERE profile = ?", profile);
}

int DeviceDatabase::AddKeyOtherData(const KeyOtherData& record) {
    const int id = Insert("INSERT INTO t_key_otherdata(macro_desc, param, type) VALUES (?, ?, ?);",
                          record.macro_desc, record.param, record.type);
    // A number reused after a deleted row starts without the old row's mark: what the user
    // gives a key here runs at once.
    if (id > 0)
        Run("DELETE FROM t_configdata WHERE key = ? AND value = ?", std::string(kUnconfirmedKey),
            std::to_string(id));
    return id;
}

void DeviceDatabase::GetKeyOtherData(int macroValue, WideString& macroDesc, WideString& param,
                                     int& type) {
    ReadFirstRow(
        [&](const SQLiteStatement& row) {
            macroDesc = row.GetWide(0);
            param = row.GetWide(1);
            type = row.GetInt(2);
        },
        "SELECT macro_desc, param, type FROM t_key_otherdata WHERE macro_value = ?", macroValue);
}

bool DeviceDatabase::MarkActionUnconfirmed(int macroValue) {
    return Insert("INSERT INTO t_configdata(profile, key, value) VALUES (0, ?, ?);",
                  std::string(kUnconfirmedKey), std::to_string(macroValue)) > 0;
}

bool DeviceDatabase::IsActionUnconfirmed(int macroValue) {
    return QueryInt(0, "SELECT COUNT(*) FROM t_configdata WHERE key = ? AND value = ?",
                    std::string(kUnconfirmedKey), std::to_string(macroValue)) > 0;
}

std::vector<KeyMacroData> DeviceDatabase::UnconfirmedKeys(int profile) {
    std::vector<KeyMacroData> keys, waiting;
    LoadKeyMacros(profile, 0, keys);
    for (const KeyMacroData& key : keys) {
        if (key.macro_type >= 8 && key.macro_type <= 10 && IsActionUnconfirmed(key.macro_value))
            waiting.push_back(key);
    }
    return waiting;
}

bool DeviceDatabase::ConfirmActions(const std::vector<int>& macroValues) {
    return RunInTransaction([&] {
        for (int value : macroValues) {
            if (!Run("DELETE FROM t_configdata WHERE key = ? AND value = ?",
                     std::string(kUnconfirmedKey), std::to_string(value)))
                return false;
        }
        return Run(
            "DELETE FROM t_configdata WHERE key = ? AND CAST(value AS INTEGER) NOT IN "
            "(SELECT macro_value FROM t_key_macro_data WHERE macro_type IN (8, 9, 10))",
            std::string(kUnconfirmedKey));
    });
}
