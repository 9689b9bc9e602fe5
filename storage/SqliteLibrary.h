// SqliteLibrary.h — the system's SQLite library, opened when the first database is opened rather
// than when the program starts: its load (and the look-up of each of its many internal symbols)
// then comes after the main window's first paint instead of before it. Only the functions the
// database wrappers call are found.
#pragma once

#include <sqlite3.h>

struct SqliteFunctions {
    decltype(&sqlite3_open_v2) open_v2 = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_close_v2) close_v2 = nullptr;
    decltype(&sqlite3_interrupt) interrupt = nullptr;
    decltype(&sqlite3_busy_timeout) busy_timeout = nullptr;
    decltype(&sqlite3_exec) exec = nullptr;
    decltype(&sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&sqlite3_last_insert_rowid) last_insert_rowid = nullptr;
    decltype(&sqlite3_get_autocommit) get_autocommit = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_clear_bindings) clear_bindings = nullptr;
    decltype(&sqlite3_bind_int) bind_int = nullptr;
    decltype(&sqlite3_bind_text) bind_text = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_column_int) column_int = nullptr;
    decltype(&sqlite3_column_text) column_text = nullptr;
    decltype(&sqlite3_column_bytes) column_bytes = nullptr;
};

/// The functions, the library loaded by the first call; null (and said once on stderr) when the
/// library or one of them is missing. Any thread.
const SqliteFunctions* LoadSqlite();

/// The functions of a library already loaded: only where a connection or statement exists, which
/// LoadSqlite made possible. Any thread.
const SqliteFunctions& Sqlite();
