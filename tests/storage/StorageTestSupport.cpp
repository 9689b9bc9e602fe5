// StorageTestSupport.cpp — temp folders, table dumps and row builders for the storage tests.
#include "StorageTestSupport.h"

#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/TextConvert.h"

// mkdtemp turns the trailing XXXXXX into a unique name, creates the folder and writes that name
// back into the string's own buffer, which is why it gets pattern.data() rather than a copy. When
// mkdtemp fails, path_ stays empty, so WidePath yields an empty path and the destructor removes
// nothing.
TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tessarin-storage-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // The error_code overload of remove_all reports failures instead of throwing, which a
    // destructor must not do. An empty path_ from a failed mkdtemp is skipped, so no other folder
    // is touched.
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

WideString TempFolder::WidePath() const {
    return FromUtf8(path_);
}

// Each table writes a "[name]" line, then one line per row with every column as text and a '|'
// after each. For example, a row (1, 'a', NULL) becomes "1|a|NULL|". Rows are sorted by their
// first column, so two dumps of the same content compare equal whatever order the rows were
// written in.
std::string DumpTables(DeviceDatabase& database) {
    static const char* const kTables[] = {
        "t_configdata",  "t_profile_data", "t_key_macro_data", "t_key_otherdata",   "t_macro_data",
        "t_macrorecord", "t_light_data",   "t_key_light_data", "t_musiclayer_data",
    };
    std::string dump;
    for (const char* table : kTables) {
        dump += std::string("[") + table + "]\n";
        sqlite3_stmt* statement = nullptr;
        const std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY 1";
        // A closed database or a missing table still gives its "[name]" line plus "<unreadable>",
        // so the dump keeps one section per table. sqlite3_finalize on a null statement is a
        // no-op.
        if (database.Handle() == nullptr || sqlite3_prepare_v2(database.Handle(), sql.c_str(), -1,
                                                               &statement, nullptr) != SQLITE_OK) {
            dump += "<unreadable>\n";
            sqlite3_finalize(statement);
            continue;
        }
        // The loop ends on SQLITE_DONE and on any step error alike, so a table that fails half way
        // shows only the rows read so far.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = sqlite3_column_text(statement, column);
                dump += text ? reinterpret_cast<const char*>(text) : "NULL";
                dump += '|';
            }
            dump += '\n';
        }
        sqlite3_finalize(statement);
    }
    return dump;
}

int QueryInt(DeviceDatabase& database, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    // -1 comes back both when the statement cannot be prepared and when it yields no row, so a
    // stored -1 cannot be told from a failure.
    int value = -1;
    if (sqlite3_prepare_v2(database.Handle(), sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

// Indexes 0, 3, 6 and so on get type 1 and all others type 2. value is tag*1000+i, so tag 7 at
// index 2 gives 7002, and delay_time is 10+i. All records share one description, and macro_id is
// left at its default.
std::vector<MacroRecord> MakeRecords(int count, int tag) {
    std::vector<MacroRecord> records;
    for (int i = 0; i < count; ++i) {
        MacroRecord record;
        record.type = i % 3 == 0 ? 1 : 2;
        record.record_index = i;
        record.value = tag * 1000 + i;
        record.delay_time = 10 + i;
        record.desc = L"step " + std::to_wstring(tag);
        records.push_back(record);
    }
    return records;
}

// Every light is in profile 1, with key codes 1 to count and the colour `tag`.
std::vector<KeyLightData> MakeKeyLights(int count, int tag) {
    std::vector<KeyLightData> lights;
    for (int i = 0; i < count; ++i) {
        KeyLightData light;
        light.profile = 1;
        light.light_id = DeviceDatabase::kKeyLightId;
        light.key_code = i + 1;
        light.key_rgb = tag;
        lights.push_back(light);
    }
    return lights;
}

std::string RunCommand(const std::string& command, int& status) {
    std::string output;
    status = -1;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int raw = pclose(pipe);
    // pclose returns a wait status. A command killed by a signal or otherwise not exiting normally
    // reports -1, the same as a failed popen.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

// folder and database are members built before this body runs, so the folder exists when the
// database opens. Members are destroyed in reverse order, so the database goes before the folder
// is removed. Each step returns at its first failure and leaves ready false.
FilledDatabase::FilledDatabase() {
    if (!database.OpenForDevice(folder.WidePath(), L"K")) return;
    macro = database.AddMacro(L"m");
    if (!database.ReplaceMacroRecords(macro, MakeRecords(80, 1)) ||
        !database.ReplaceKeyLights(MakeKeyLights(104, 1)))
        return;
    ProfileData data;
    profile = database.AddProfile(data);
    // ready needs both ids above zero. A failed AddMacro or AddProfile is caught here even though
    // their results were not checked before.
    ready = macro > 0 && profile > 0;
}
