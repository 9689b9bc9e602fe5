// SqliteLibrary.cpp — finding the SQLite functions in the library opened by name.
#include "storage/SqliteLibrary.h"

#include <cstdio>

#include "base/LoadedLibrary.h"

namespace {

/// The versioned name the packages install; the development link "libsqlite3.so" may be absent.
constexpr const char* kLibrary = "libsqlite3.so.0";

const SqliteFunctions* Load() {
    const LoadedLibrary library(kLibrary);
    // With no library nothing is filled in, and LoadSqlite keeps the null result, so this message
    // appears once.
    if (!library.IsOpen()) {
        std::fprintf(stderr, "Tessarin: the database library cannot be loaded: %s\n",
                     library.Error().c_str());
        return nullptr;
    }
    // Static so the returned pointer outlives this call; it is filled only once because LoadSqlite
    // calls Load only once.
    static SqliteFunctions functions;
    bool all = true;
    // Each missing symbol is reported and the search goes on, so one run names every absent
    // function; any miss makes the whole result null.
    auto find = [&](auto& entry, const char* name) {
        if (!library.Find(entry, name)) {
            std::fprintf(stderr, "Tessarin: %s lacks %s\n", kLibrary, name);
            all = false;
        }
    };
    find(functions.open_v2, "sqlite3_open_v2");
    find(functions.close, "sqlite3_close");
    find(functions.close_v2, "sqlite3_close_v2");
    find(functions.interrupt, "sqlite3_interrupt");
    find(functions.busy_timeout, "sqlite3_busy_timeout");
    find(functions.exec, "sqlite3_exec");
    find(functions.prepare_v2, "sqlite3_prepare_v2");
    find(functions.last_insert_rowid, "sqlite3_last_insert_rowid");
    find(functions.get_autocommit, "sqlite3_get_autocommit");
    find(functions.finalize, "sqlite3_finalize");
    find(functions.reset, "sqlite3_reset");
    find(functions.clear_bindings, "sqlite3_clear_bindings");
    find(functions.bind_int, "sqlite3_bind_int");
    find(functions.bind_text, "sqlite3_bind_text");
    find(functions.step, "sqlite3_step");
    find(functions.column_int, "sqlite3_column_int");
    find(functions.column_text, "sqlite3_column_text");
    find(functions.column_bytes, "sqlite3_column_bytes");
    return all ? &functions : nullptr;  // the library stays loaded for the program's life
}

}  // namespace

const SqliteFunctions* LoadSqlite() {
    // A function-local static is initialised once and thread-safely, so the library is looked up
    // at most once even when first opens race; a failed load is never retried.
    static const SqliteFunctions* const functions = Load();
    return functions;
}

const SqliteFunctions& Sqlite() {
    // There is no null check: callers reach this only after LoadSqlite succeeded, as
    // SQLiteDB::Open ensures before any handle exists.
    return *LoadSqlite();
}
