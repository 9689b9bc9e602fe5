// SQLiteAutoTransaction.cpp — BEGIN/END with rollback on every path that does not commit.
#include "storage/SQLiteAutoTransaction.h"

#include <atomic>

#include "storage/SQLiteDB.h"
#include "storage/SqliteLibrary.h"

namespace {

// Savepoint names only need to differ between nesting levels of one connection.
std::string NextSavepointName() {
    static std::atomic<unsigned> counter{0};
    return "auto_tx_" + std::to_string(counter.fetch_add(1));
}

}  // namespace

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* db) : db_(db) {
    if (db_ != nullptr) Begin();
}

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
    if (active_) Rollback();
}

bool SQLiteAutoTransaction::Begin() {
    if (db_ == nullptr || active_) return false;
    active_ = true;
    if (!db_->IsOpen()) return false;
    // A transaction already running on the connection (an outer bulk write) cannot take a second
    // BEGIN; a savepoint makes this one a part of it that can still be undone on its own.
    if (Sqlite().get_autocommit(db_->Handle()) == 0) {
        savepoint_ = NextSavepointName();
        begun_ = db_->Execute("SAVEPOINT " + savepoint_) == SQLITE_OK;
    } else {
        savepoint_.clear();
        begun_ = db_->Execute("BEGIN") == SQLITE_OK;
    }
    if (!begun_) active_ = false;
    return begun_;
}

bool SQLiteAutoTransaction::End() {
    if (db_ == nullptr) return false;
    const bool wasBegun = active_ && begun_;
    if (!wasBegun || !db_->IsOpen()) {
        active_ = false;
        begun_ = false;
        return false;
    }
    const int result = db_->Execute(savepoint_.empty() ? "END" : "RELEASE " + savepoint_);
    if (result != SQLITE_OK) {
        // A commit that fails (disk full, I/O error) may leave the transaction open; undo it so
        // the connection is usable and the old rows stay.
        Rollback();
        return false;
    }
    active_ = false;
    begun_ = false;
    return true;
}

bool SQLiteAutoTransaction::Rollback() {
    if (db_ == nullptr) return false;
    const bool wasBegun = active_ && begun_;
    active_ = false;
    begun_ = false;
    if (!wasBegun || !db_->IsOpen()) return false;
    if (savepoint_.empty()) {
        // SQLite may already have rolled back by itself after some errors; that is no failure.
        if (Sqlite().get_autocommit(db_->Handle()) != 0) return true;
        return db_->Execute("ROLLBACK") == SQLITE_OK;
    }
    const bool undone = db_->Execute("ROLLBACK TO " + savepoint_) == SQLITE_OK;
    const bool released = db_->Execute("RELEASE " + savepoint_) == SQLITE_OK;
    return undone && released;
}
