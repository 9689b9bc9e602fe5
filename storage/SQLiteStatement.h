// SQLiteStatement.h — one prepared SQLite statement: bind parameters, step, read columns.
// Without a prepared statement every call returns 21 (misuse), and the column readers 0 or null.
#pragma once

#include <string>
#include <string_view>

#include "base/WideString.h"

struct sqlite3_stmt;

class SQLiteStatement {
public:
    SQLiteStatement() = default;
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;
    /// Finalizes the statement when one is held.
    virtual ~SQLiteStatement();

    /// Binds `value` to parameter `index` (from 1).
    int BindInt(int index, int value);
    /// Binds `length` bytes of UTF-8 `text` to parameter `index`. SQLite keeps its own copy, so
    /// the caller's buffer may go away before the statement steps.
    int BindText(int index, const char* text, int length);
    int BindText(int index, std::string_view text);
    /// Binds the UTF-8 form of a wide text.
    int BindWide(int index, const WideString& text);
    /// Binds `values` to parameters 1, 2, … in order (ints, wide texts or UTF-8 texts). Returns
    /// SQLite's result: the first that was not OK, else OK.
    template <class... Values>
    int Bind(const Values&... values) {
        int result = 0;  // SQLITE_OK
        int index = 0;
        ((result = result != 0 ? result : BindValue(++index, values)), ...);
        return result;
    }

    /// 100 (row) when a row is ready, 101 (done) at the end, another SQLite code on error.
    int Step();

    /// Column readers, columns from 0. `GetText` is null for an SQL NULL; `GetWide` gives an
    /// empty text for it.
    int GetInt(int column) const;
    const char* GetText(int column) const;
    WideString GetWide(int column) const;

    /// Makes the statement ready to step again with new parameters (bulk writes bind and step
    /// one prepared insert per row). Returns the SQLite result, 21 with no statement.
    int Reset();

    /// Finalizes the held statement; the handle is cleared when SQLite accepts. Returns its result.
    int Finalize();

    bool IsPrepared() const { return handle_ != nullptr; }

private:
    friend class SQLiteDB;
    int BindValue(int index, int value) { return BindInt(index, value); }
    int BindValue(int index, const WideString& text) { return BindWide(index, text); }
    int BindValue(int index, std::string_view text) { return BindText(index, text); }
    int BindValue(int index, const std::string& text) { return BindText(index, text); }
    int BindValue(int index, const char* text) { return BindText(index, std::string_view(text)); }

    sqlite3_stmt* handle_ = nullptr;
};
