// SQLiteDB.cpp — the connection wrapper over the public SQLite functions (loaded at the first
// open).
#include "storage/SQLiteDB.h"

#include <cstdio>

#include "base/SafeFile.h"
#include "storage/SQLiteStatement.h"
#include "storage/SqliteLibrary.h"

SQLiteDB::~SQLiteDB() {
    if (handle_ != nullptr) {
        Sqlite().interrupt(handle_);
        if (Sqlite().close(handle_) == SQLITE_OK) handle_ = nullptr;
    }
}

bool SQLiteDB::Open(const std::string& path, const std::string& /*key*/, int flags) {
    if (handle_ != nullptr) {
        Sqlite().interrupt(handle_);
        if (!Close()) {
            // Something still holds a statement: let SQLite close the connection once it is
            // finalized instead of losing the handle with the connection still open.
            Sqlite().close_v2(handle_);
            handle_ = nullptr;
        }
    }
    if (path.empty()) return false;
    const SqliteFunctions* sql = LoadSqlite();
    if (!sql) return false;
    // The database and its journals are opened and made by name: a link planted at any of those
    // names would lead the writes to another file.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (IsSymbolicLink(path + suffix)) {
            std::fprintf(stderr, "Tessarin: %s%s is a symbolic link; the database is not opened\n",
                         path.c_str(), suffix);
            return false;
        }
    }
    sqlite3* opened = nullptr;
    if (sql->open_v2(path.c_str(), &opened, flags, nullptr) != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails; it must still be closed.
        sql->close(opened);
        return false;
    }
    handle_ = opened;
    // The user's alone, before the journals are made: they take the database's permissions.
    MakePrivate(path);
    // The write-ahead journal keeps the file consistent through crashes and power loss, and
    // NORMAL synchronisation in that mode costs one sync per checkpoint, not one per commit.
    // A file that is no database, or a read-only one, refuses these; that is looked at later.
    sql->busy_timeout(handle_, 2000);
    Execute("PRAGMA journal_mode = WAL; ");
    Execute("PRAGMA synchronous = NORMAL; ");
    return true;
}

bool SQLiteDB::Close() {
    if (handle_ == nullptr) return true;
    if (Sqlite().close(handle_) != SQLITE_OK) return false;
    handle_ = nullptr;
    return true;
}

int SQLiteDB::Execute(const std::string& sql, RowCallback callback, void* argument) {
    if (handle_ == nullptr || sql.empty()) return SQLITE_MISUSE;
    return Sqlite().exec(handle_, sql.c_str(), callback, argument, nullptr);
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const std::string& sql, int length) {
    if (statement.handle_ != nullptr) statement.Finalize();
    if (handle_ == nullptr || sql.empty()) return SQLITE_MISUSE;
    // The terminating zero counts when the caller asks for the whole text.
    const int bytes = length < 0 ? static_cast<int>(sql.size()) + 1 : length;
    sqlite3_stmt* prepared = nullptr;
    const int result = Sqlite().prepare_v2(handle_, sql.c_str(), bytes, &prepared, nullptr);
    statement.handle_ = prepared;
    return result;
}

int64_t SQLiteDB::LastInsertRowId() const {
    if (handle_ == nullptr) return -1;
    return Sqlite().last_insert_rowid(handle_);
}
