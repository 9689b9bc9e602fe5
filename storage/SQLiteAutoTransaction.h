// SQLiteAutoTransaction.h — a scoped transaction on a SQLiteDB. Whatever is not committed with
// End() is rolled back when the object goes away, so an interrupted or failed bulk write leaves
// the rows as they were. Inside another transaction it nests as a savepoint. The caller keeps
// other threads off the connection while it lives (DeviceDatabase holds its lock).
#pragma once

#include <string>

class SQLiteDB;

class SQLiteAutoTransaction {
public:
    /// Begins at once when `db` is given. With a closed connection nothing is begun, but the
    /// object still counts as active and End() reports failure; with no `db` nothing happens.
    explicit SQLiteAutoTransaction(SQLiteDB* db);
    SQLiteAutoTransaction(const SQLiteAutoTransaction&) = delete;
    SQLiteAutoTransaction& operator=(const SQLiteAutoTransaction&) = delete;
    /// Rolls back when still active.
    virtual ~SQLiteAutoTransaction();

    /// Begins when not yet active. False with no database, when already active, when the
    /// connection is closed (it is then marked active) or when SQLite refuses.
    bool Begin();
    /// Commits. True when SQLite committed; on failure everything since Begin is rolled back.
    bool End();
    /// Rolls back everything since Begin. True when SQLite accepted.
    bool Rollback();

    bool IsActive() const { return active_; }
    /// True while a BEGIN (or savepoint) really runs on the connection.
    bool IsStarted() const { return active_ && begun_; }

private:
    SQLiteDB* db_ = nullptr;
    bool active_ = false;
    bool begun_ = false;     // a BEGIN or SAVEPOINT actually ran
    std::string savepoint_;  // set when nested inside an outer transaction
};
