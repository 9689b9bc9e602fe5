// A writer killed 200 times at random moments while it rewrites a macro's records, the per-key
// colours and a profile imported from a file, over and over: after every kill the file must open,
// pass SQLite's integrity check and hold each list wholly old or wholly new. No corrupt file and
// no partial list are allowed.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <random>

#include "StorageTestSupport.h"
#include "storage/ProfileExchange.h"
#include "storage/SQLiteStatement.h"

namespace {

constexpr int kKills = 200;
constexpr int kRecords = 80;
constexpr int kLights = 104;
constexpr int kPlainKeys = 40;
constexpr int kImportedMacros = 2;

// What the writer is doing, kept in memory it shares with the test, so that every kill is
// counted against the operation it cut short.
enum Operation : int { kBetween, kMacroRecords, kKeyLights, kProfileImport, kOperations };
const char* const kOperationNames[kOperations] = {"between writes", "macro records",
                                                  "per-key colours", "profile import"};

WideString Tagged(const wchar_t* what, int tag) {
    return what + std::to_wstring(tag);
}

// The records' count is the header's fixed delay, so a macro shows by itself whether it is whole
// (an import gives it a name of its own, which cannot carry the count).
WideString ImportedMacroName(int tag, int k) {
    return L"imp " + std::to_wstring(tag) + L"-" + std::to_wstring(k);
}

// A profile file's content with every row tagged: plain keys, and keys that play macros of the
// file, whose ids are never ids of the database, so every import creates them anew.
ProfileFileContent ProfileContent(int tag) {
    ProfileFileContent content;
    for (int i = 0; i < kPlainKeys; ++i) {
        KeyMacroData key;
        key.key_code = i + 1;
        key.layout_value = i + 1;
        key.layout_desc = Tagged(L"tag ", tag);
        key.macro_type = 1;
        key.macro_value = tag * 100 + i;
        content.keys.push_back(key);
    }
    for (int k = 0; k < kImportedMacros; ++k) {
        ProfileFileMacro macro;
        macro.oldId = 1000000 + tag * 10 + k;
        const int count = 10 + 5 * k + tag;
        macro.header.name = ImportedMacroName(tag, k);
        macro.header.play_times = 1;
        macro.header.delay_time = count;
        macro.records = MakeRecords(count, tag);
        // Waits only: an import keeps every record a keyboard can play, and these all are.
        for (MacroRecord& record : macro.records) record.type = 1;
        content.macros.push_back(macro);
        KeyMacroData key;
        key.key_code = kPlainKeys + 1 + k;
        key.layout_desc = Tagged(L"tag ", tag);
        key.macro_type = DeviceDatabase::kMacroKeyType;
        key.macro_value = macro.oldId;
        key.macro_desc = macro.header.name;
        content.keys.push_back(key);
    }
    return content;
}

// Rewrites everything forever, alternating between two versions, until killed. Writes one byte
// to `ready` after the first round.
[[noreturn]] void WriteUntilKilled(const WideString& folder, int macro, int profile, int ready,
                                   volatile int* operation) {
    DeviceDatabase database;
    if (!database.OpenForDevice(folder, L"K")) _exit(2);
    const std::vector<MacroRecord> records[2] = {MakeRecords(kRecords, 1),
                                                 MakeRecords(kRecords, 2)};
    const std::vector<KeyLightData> lights[2] = {MakeKeyLights(kLights, 1),
                                                 MakeKeyLights(kLights, 2)};
    const ProfileFileContent profiles[2] = {ProfileContent(1), ProfileContent(2)};
    for (unsigned round = 0;; ++round) {
        const int version = static_cast<int>(round % 2);
        *operation = kMacroRecords;
        if (!database.ReplaceMacroRecords(macro, records[version])) _exit(3);
        *operation = kKeyLights;
        if (!database.ReplaceKeyLights(lights[version])) _exit(3);
        *operation = kProfileImport;
        if (!ImportProfileContent(database, profile, profiles[version],
                                  Tagged(L"Tag ", version + 1))
                 .imported)
            _exit(3);
        *operation = kBetween;
        if (round == 0) {
            const char byte = 1;
            if (write(ready, &byte, 1) != 1) _exit(4);
        }
    }
}

// Calls `row` with the statement on each row of `sql`, run on the database's own connection.
void ForEachRow(DeviceDatabase& database, const char* sql,
                const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database.Handle(), sql, -1, &statement, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(database.Handle());
    while (statement && sqlite3_step(statement) == SQLITE_ROW) row(statement);
    sqlite3_finalize(statement);
}

// Empty when every list is whole; otherwise which one is not.
std::string PartialList(DeviceDatabase& database, int macro, int profile) {
    std::vector<MacroRecord> records;
    if (database.LoadMacroRecords(macro, records) != kRecords) return "macro records: count";
    for (int i = 0; i < kRecords; ++i) {
        if (records[i].value != records.front().value / 1000 * 1000 + i ||
            records[i].record_index != i)
            return "macro records: mixed";
    }

    std::vector<KeyLightData> lights;
    if (database.LoadKeyLights(DeviceDatabase::kKeyLightId, lights) != kLights)
        return "per-key colours: count";
    for (const KeyLightData& light : lights)
        if (light.key_rgb != lights.front().key_rgb) return "per-key colours: mixed";

    // The profile's keys, its name and its active mark come from one import.
    std::vector<KeyMacroData> keys;
    if (database.LoadKeyMacros(profile, 0, keys) != kPlainKeys + kImportedMacros)
        return "profile keys: count";
    WideString name;
    database.GetProfileName(profile, name);
    const WideString tag = keys.front().layout_desc.substr(4);
    if (name != L"Tag " + tag) return "profile keys: name does not match the keys";
    if (database.GetActiveProfile() != profile) return "profile: not active";
    for (const KeyMacroData& key : keys) {
        if (key.layout_desc != keys.front().layout_desc) return "profile keys: mixed";
        if (key.macro_type != DeviceDatabase::kMacroKeyType) continue;
        MacroData played;
        if (!database.GetMacro(key.macro_value, played) || played.name != key.macro_desc)
            return "profile keys: a key plays a macro that is not there";
    }

    // Every imported macro holds all its records, also those of imports since replaced. The
    // records are counted in one pass: t_macrorecord has no index on macro_id.
    std::map<int, int> counts;
    ForEachRow(database, "SELECT macro_id, count(*) FROM t_macrorecord GROUP BY macro_id",
               [&](sqlite3_stmt* row) {
                   counts[sqlite3_column_int(row, 0)] = sqlite3_column_int(row, 1);
               });
    std::string result;
    ForEachRow(
        database, "SELECT macro_id, name, delay_time FROM t_macro_data WHERE name LIKE 'imp %'",
        [&](sqlite3_stmt* row) {
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
            const int count = counts[sqlite3_column_int(row, 0)];
            if (result.empty() && sqlite3_column_int(row, 2) != count)
                result = "imported macro " + name + " holds " + std::to_string(count) + " records";
        });
    return result;
}

TEST(Crash, KilledWritesLeaveEveryListOldOrNew) {
    const auto started = std::chrono::steady_clock::now();
    TempFolder folder;
    int macro = 0, profile = 0;
    {
        DeviceDatabase database;
        ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
        macro = database.AddMacro(L"m");
        ASSERT_TRUE(database.ReplaceMacroRecords(macro, MakeRecords(kRecords, 1)));
        ASSERT_TRUE(database.ReplaceKeyLights(MakeKeyLights(kLights, 1)));
        ProfileData record;
        record.name = L"Profile 1";
        profile = database.AddProfile(record);
        ASSERT_GT(profile, 0);
        ASSERT_TRUE(ImportProfileContent(database, profile, ProfileContent(1), L"Tag 1").imported);
    }
    auto* operation = static_cast<volatile int*>(
        mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(operation, MAP_FAILED);

    std::mt19937 random(20261212);  // fixed seed: the same pauses on every run
    std::uniform_int_distribution<int> pause(0, 15000);
    int corrupt = 0, partial = 0;
    int killsDuring[kOperations] = {};
    for (int kill = 0; kill < kKills; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        *operation = kBetween;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            WriteUntilKilled(folder.WidePath(), macro, profile, pipeEnds[1], operation);
        }
        close(pipeEnds[1]);
        char byte = 0;
        ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1) << "the writer did not start";
        close(pipeEnds[0]);
        usleep(static_cast<useconds_t>(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own, kill " << kill;
        ++killsDuring[*operation];

        DeviceDatabase database;
        if (!database.OpenForDevice(folder.WidePath(), L"K")) {
            ADD_FAILURE() << "kill " << kill << ": the file does not open";
            ++corrupt;
            continue;
        }
        SQLiteStatement check;
        database.Prepare(check, "PRAGMA integrity_check");
        check.Step();
        if (std::string(check.GetText(0) ? check.GetText(0) : "") != "ok") {
            ADD_FAILURE() << "kill " << kill << ": " << (check.GetText(0) ? check.GetText(0) : "");
            ++corrupt;
            continue;
        }
        if (const std::string list = PartialList(database, macro, profile); !list.empty()) {
            ADD_FAILURE() << "kill " << kill << " during " << kOperationNames[*operation] << ": "
                          << list;
            ++partial;
        }
    }
    munmap(const_cast<int*>(operation), sizeof(int));

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d kills (", kKills);
    for (int k = 0; k < kOperations; ++k)
        std::printf("%s%d %s", k ? ", " : "", killsDuring[k], kOperationNames[k]);
    std::printf("): %d corrupt files, %d partial lists, %.1f s\n", corrupt, partial, seconds);
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(partial, 0);
    // The kills really fell inside each kind of write.
    EXPECT_GT(killsDuring[kMacroRecords], 0);
    EXPECT_GT(killsDuring[kKeyLights], 0);
    EXPECT_GT(killsDuring[kProfileImport], 0);
}

}  // namespace
