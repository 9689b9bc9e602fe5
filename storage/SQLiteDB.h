// SQLiteDB.h — one SQLite connection: open, close, run a statement text, prepare a statement.
// Errors are SQLite result codes and booleans; no SQLite error text is read.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
class SQLiteStatement;

class SQLiteDB {
public:
    /// Called once per result row by `Execute`, as `sqlite3_exec` calls its callback.
    using RowCallback = int (*)(void* argument, int columns, char** values, char** names);

    SQLiteDB() = default;
    SQLiteDB(const SQLiteDB&) = delete;
    SQLiteDB& operator=(const SQLiteDB&) = delete;
    /// Interrupts and closes the connection when one is still held.
    virtual ~SQLiteDB();

    /// Opens `path` (UTF-8) with the SQLite open `flags`, closing any connection held before.
    /// The database has no key; a non-empty `key` is ignored. Turns on the write-ahead journal with
    /// `synchronous = NORMAL`, so a crash or power loss never leaves a half-written file.
    /// Returns false when the path is empty or SQLite refuses the file. Any thread, not
    /// concurrently with other calls on this object unless the caller serialises them.
    bool Open(const std::string& path, const std::string& key, int flags);

    /// Closes the connection. Returns false and keeps the handle when SQLite cannot close it;
    /// true otherwise (also with no connection).
    bool Close();

    bool IsOpen() const { return handle_ != nullptr; }

    /// Runs every statement of `sql`; returns the SQLite result, 21 (misuse) with no connection
    /// or an empty text.
    int Execute(const std::string& sql, RowCallback callback = nullptr, void* argument = nullptr);

    /// Prepares `sql` into `statement`, finalizing what the statement held before. A negative
    /// `length` reads the text up to its terminating zero. Returns the SQLite result, 21 with no
    /// connection or an empty text.
    int Prepare(SQLiteStatement& statement, const std::string& sql, int length = -1);

    /// Row id of the last insert on this connection, or -1 with no connection.
    int64_t LastInsertRowId() const;

    /// The raw connection, for the few pragmas and checks that have no wrapper (tests, tools).
    sqlite3* Handle() const { return handle_; }

private:
    sqlite3* handle_ = nullptr;
};
