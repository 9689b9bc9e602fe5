// StepResult.h — what the table operations count as a successful statement, and how they collect
// the rows a query returns.
#pragma once

#include <sqlite3.h>

#include <utility>
#include <vector>

#include "storage/SQLiteStatement.h"

/// True for the results a finished statement may end with: OK, a row, or done.
inline bool IsStepSuccess(int result) {
    return result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE;
}

/// Steps `statement` to its end, appending each row as `read(statement, row)` fills it to `list`.
/// Returns the number of rows in `list`. Caller holds the database lock.
template <typename Row, typename Reader>
int AppendRows(SQLiteStatement& statement, std::vector<Row>& list, Reader read) {
    while (statement.Step() == SQLITE_ROW) {
        Row row;
        read(statement, row);
        list.push_back(std::move(row));
    }
    return static_cast<int>(list.size());
}
