// DeviceDatabaseRows.h — the database's two ways of reading what a query returns: every row into a
// list, or the first row alone. Kept out of DeviceDatabase.h so that its users do not see SQLite.
#pragma once

#include <sqlite3.h>

#include "storage/DeviceDatabase.h"
#include "storage/StepResult.h"

template <class Row, class Reader, class... Values>
int DeviceDatabase::LoadRows(std::vector<Row>& list, Reader read, const std::string& sql,
                             const Values&... values) {
    return WithStatement(
        [&](SQLiteStatement& statement) {
            list.clear();
            return AppendRows(statement, list, read);
        },
        sql, values...);
}

template <class Reader, class... Values>
bool DeviceDatabase::ReadFirstRow(Reader read, const std::string& sql, const Values&... values) {
    return WithStatement(
        [&](SQLiteStatement& statement) {
            if (statement.Step() != SQLITE_ROW) return false;
            read(statement);
            return true;
        },
        sql, values...);
}
