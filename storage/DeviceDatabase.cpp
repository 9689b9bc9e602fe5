// DeviceDatabase.cpp — the database file's life cycle, configuration rows and profiles.
#include "storage/DeviceDatabase.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "base/SafeFile.h"
#include "storage/DatabaseFileName.h"
#include "storage/DatabaseSchema.h"
#include "storage/DeviceDatabaseRows.h"
#include "storage/SQLiteAutoTransaction.h"
#include "storage/SQLiteStatement.h"
#include "storage/StepResult.h"

namespace fs = std::filesystem;

// A function-local static is built once, even when threads race on first use, and is destroyed at
// process exit. Its destructor then closes the file through CloseForDevice.
DeviceDatabase& DeviceDatabase::Instance() {
    static DeviceDatabase instance;
    return instance;
}

// This only closes when the last OpenForDevice succeeded, so a separately made object that never
// opened closes nothing.
DeviceDatabase::~DeviceDatabase() {
    CloseForDevice();
}

// The copy is taken under the lock so that a concurrent OpenForDevice cannot rewrite path_ while
// it is read.
std::string DeviceDatabase::Path() const {
    std::lock_guard guard(lock_);
    return path_;
}

// The lock is recursive because CreateDatabase takes it again from inside this call. An existing
// non-empty file is reused when it is already open at the same path, and opened otherwise. A
// missing or empty file goes to CreateDatabase.
bool DeviceDatabase::OpenForDevice(const WideString& dataFolder, const WideString& keyboardName) {
    std::lock_guard guard(lock_);
    const std::string path = DatabaseFilePath(dataFolder, keyboardName);
    // This must be compared before path_ is overwritten on the next line.
    const bool samePath = path == path_;
    path_ = path;
    std::error_code error;
    MakeFolderPath(fs::path(path_).parent_path().string());  // private to the user

    bool result;
    // The error_code overloads never throw. A failed exists or is_regular_file reads as false, and
    // a failed file_size returns (uintmax_t)-1, so an unreadable size never counts as empty.
    const bool exists = fs::exists(path_, error);
    // A zero-length file (left by an interrupted first start) holds nothing to keep; it is made
    // again like a missing one instead of staying a database without tables.
    const bool empty =
        exists && fs::is_regular_file(path_, error) && fs::file_size(path_, error) == 0;
    if (exists && !empty) {
        if (IsOpen() && samePath) {
            result = true;
        } else {
            result = Open(path_, key_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX);
        }
    } else {
        // Only a connection to another file is closed. One still open at the same path stays, and
        // CreateDatabase then returns true without running any statement.
        if (IsOpen() && !samePath) Close();
        result = CreateDatabase();
    }
    // The atomic keeps the result for IsOpenForDevice. After a failure path_ still names the new
    // file.
    open_ = result;
    return result;
}

bool DeviceDatabase::CreateDatabase() {
    std::lock_guard guard(lock_);
    // A connection that is already open counts as success and the tables are not created again.
    if (IsOpen()) return true;
    if (!Open(path_, key_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX)) {
        return false;
    }
    bool all = true;
    // Every statement runs even after one fails. The result is then false, but the connection
    // stays open.
    for (const std::string& statement : CreationStatements()) {
        if (Execute(statement) != SQLITE_OK) all = false;
    }
    return all;
}

void DeviceDatabase::CloseForDevice() {
    std::lock_guard guard(lock_);
    keysOfDeletedMacros_.clear();
    if (open_) {
        Close();
        open_ = false;
    }
}

// No lock is taken and the open connection is not consulted: the path comes from the arguments
// alone. Files that are not there are skipped silently through the error_code overload.
void DeviceDatabase::DeleteDatabaseFile(const WideString& dataFolder,
                                        const WideString& keyboardName) {
    const std::string path = DatabaseFilePath(dataFolder, keyboardName);
    // The journal files go too: a stale write-ahead log beside a new file would be replayed into
    // it.
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, error);
}

// The lock is held across work, so the operations inside take it again recursively and no other
// thread's statement can step in between. When the file is not open, work is never called.
bool DeviceDatabase::RunInTransaction(const std::function<bool()>& work) {
    std::lock_guard guard(lock_);
    if (!IsOpen()) return false;
    SQLiteAutoTransaction transaction(this);
    if (!transaction.IsStarted()) return false;
    if (!work()) {
        transaction.Rollback();
        return false;
    }
    return transaction.End();
}

bool DeviceDatabase::StepSucceeded(SQLiteStatement& statement) {
    return IsStepSuccess(statement.Step());
}

// Only one step is taken. A query matching several rows yields the first, so two active profiles
// give whichever comes first.
int DeviceDatabase::FirstInt(SQLiteStatement& statement, int fallback) {
    return statement.Step() == SQLITE_ROW ? statement.GetInt(0) : fallback;
}

// The row id is read right after the step while the caller holds the lock, so no other insert can
// change it in between.
int DeviceDatabase::InsertRow(SQLiteStatement& statement) {
    if (!IsStepSuccess(statement.Step())) return 0;
    return static_cast<int>(LastInsertRowId());
}

// One statement object is re-prepared for each row. Step results are ignored and no transaction is
// used, so a failed row is skipped silently while the others stay.
void DeviceDatabase::InsertDefaultConfig() {
    std::lock_guard guard(lock_);
    SQLiteStatement statement;
    for (const auto& [key, value] : DefaultConfigRows()) {
        PrepareWith(statement, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);", 1,
                    key, value);
        statement.Step();
    }
}

// The record's status, type and profile are ignored. The table assigns the id.
int DeviceDatabase::AddProfile(const ProfileData& record) {
    return Insert("INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);",
                  record.name, 0, record.app, 0);
}

// Only the profile row goes; its key rows stay until DeleteProfileKeys.
bool DeviceDatabase::DeleteProfile(int profile) {
    return Run("DELETE FROM t_profile_data WHERE profile = ?", profile);
}

bool DeviceDatabase::RenameProfile(int profile, const WideString& name) {
    return Run("UPDATE t_profile_data SET name = ? WHERE profile = ?", name, profile);
}

bool DeviceDatabase::SetProfileApplications(int profile, const WideString& app) {
    return Run("UPDATE t_profile_data SET app = ? WHERE profile = ?", app, profile);
}

bool DeviceDatabase::GetProfileName(int profile, WideString& name) {
    name.clear();
    return ReadFirstRow([&](const SQLiteStatement& row) { name = row.GetWide(0); },
                        "SELECT name FROM t_profile_data WHERE profile = ?", profile);
}

// SELECT * is read by position, which relies on the fixed column order of t_profile_data.
int DeviceDatabase::LoadProfiles(std::vector<ProfileData>& list) {
    const auto read = [](const SQLiteStatement& columns, ProfileData& row) {
        row.profile = columns.GetInt(0);
        row.name = columns.GetWide(1);
        row.status = columns.GetInt(2);
        row.app = columns.GetWide(3);
        row.type = columns.GetInt(4);
    };
    return LoadRows(list, read, "SELECT * FROM t_profile_data");
}

// An id with no row still commits, because the second update matches nothing and succeeds. Then no
// profile is active and GetActiveProfile returns 0.
bool DeviceDatabase::SetActiveProfile(int profile) {
    // Clearing and marking together: a failed mark leaves the old active profile in place.
    return RunInTransaction([&] {
        return Run("UPDATE t_profile_data SET status = ?", 0) &&
               Run("UPDATE t_profile_data SET status = ? WHERE profile = ?", 1, profile);
    });
}

int DeviceDatabase::GetActiveProfile() {
    return QueryInt(0, "SELECT profile FROM t_profile_data WHERE status = ?", 1);
}
