// StepResult.h — what the table operations count as a successful statement.
#pragma once

#include <sqlite3.h>

/// True for the results a finished statement may end with: OK, a row, or done.
inline bool IsStepSuccess(int result) {
    return result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE;
}
