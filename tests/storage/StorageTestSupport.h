// StorageTestSupport.h — what the storage tests share: a temporary data folder that removes
// itself, a dump of every table to compare "before" with "after", and small row builders.
#pragma once

#include <string>
#include <vector>

#include "storage/DeviceDatabase.h"

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    WideString WidePath() const;

private:
    std::string path_;
};

/// Every row of every table of the database as text, table by table, in row-id order;
/// "<unreadable>" lines for tables that cannot be read.
std::string DumpTables(DeviceDatabase& database);

/// Runs a query that returns one integer (PRAGMA, count) on the database's own connection.
int QueryInt(DeviceDatabase& database, const std::string& sql);

/// `count` macro records, each tagged with `tag` in its value and description.
std::vector<MacroRecord> MakeRecords(int count, int tag);

/// `count` per-key colours under light id 128 with colour `tag`.
std::vector<KeyLightData> MakeKeyLights(int count, int tag);

/// A database in a folder of its own with rows to rewrite: macro `macro` of 80 records (tag 1),
/// 104 key colours (tag 1) and profile `profile`. `ready` is false when any of it failed.
struct FilledDatabase {
    FilledDatabase();
    TempFolder folder;
    DeviceDatabase database;
    int macro = 0;
    int profile = 0;
    bool ready = false;
};

/// Runs a shell command and returns what it printed (stdout); `status` gets its exit status.
std::string RunCommand(const std::string& command, int& status);
