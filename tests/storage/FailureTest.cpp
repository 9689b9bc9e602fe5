// Bad files and bad moments: no connection, a file that is no database, a read-only file, a full
// disk. Each operation reports failure and the rows stay as they were.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "StorageTestSupport.h"
#include "storage/SQLiteStatement.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every write operation, each reporting true when it claimed success.
const std::pair<const char*, std::function<bool(DeviceDatabase&)>> kWrites[] = {
    {"AddProfile", [](DeviceDatabase& d) { return d.AddProfile(ProfileData{}) != 0; }},
    {"RenameProfile", [](DeviceDatabase& d) { return d.RenameProfile(1, L"x"); }},
    {"DeleteProfile", [](DeviceDatabase& d) { return d.DeleteProfile(1); }},
    {"SetActiveProfile", [](DeviceDatabase& d) { return d.SetActiveProfile(1); }},
    {"SaveKeyMacro",
     [](DeviceDatabase& d) {
         KeyMacroData k;
         k.key_code = 4;
         k.macro_value = 1;
         return d.SaveKeyMacro(k) != 0;
     }},
    {"ReplaceProfileKeys", [](DeviceDatabase& d) { return d.ReplaceProfileKeys(1, {}); }},
    {"AddKeyOtherData", [](DeviceDatabase& d) { return d.AddKeyOtherData(KeyOtherData{}) != 0; }},
    {"AddLight", [](DeviceDatabase& d) { return d.AddLight(LightData{}) != 0; }},
    {"UpdateLight", [](DeviceDatabase& d) { return d.UpdateLight(1, 1, LightData{}); }},
    {"SetActiveLight", [](DeviceDatabase& d) { return d.SetActiveLight(1, 1); }},
    {"AddKeyLights", [](DeviceDatabase& d) { return d.AddKeyLights(MakeKeyLights(3, 1)) != 0; }},
    {"ReplaceKeyLights", [](DeviceDatabase& d) { return d.ReplaceKeyLights(MakeKeyLights(3, 1)); }},
    {"AddMacro", [](DeviceDatabase& d) { return d.AddMacro(L"m") != 0; }},
    {"RenameMacro", [](DeviceDatabase& d) { return d.RenameMacro(1, L"m"); }},
    {"DeleteMacro", [](DeviceDatabase& d) { return d.DeleteMacro(1); }},
    {"AddMacroRecords", [](DeviceDatabase& d) { return d.AddMacroRecords(MakeRecords(3, 1)); }},
    {"ReplaceMacroRecords",
     [](DeviceDatabase& d) { return d.ReplaceMacroRecords(1, MakeRecords(3, 1)); }},
    {"InsertMacroWithRecords",
     [](DeviceDatabase& d) {
         return d.InsertMacroWithRecords(MacroData{}, MakeRecords(2, 1)) != 0;
     }},
    {"AddMusicLayer", [](DeviceDatabase& d) { return d.AddMusicLayer(L"m", 1) != 0; }},
    {"SelectMusicLayer", [](DeviceDatabase& d) { return d.SelectMusicLayer(); }},
};

// A database that cannot be read answers each load with 0 rows, GetActiveProfile with 0 and
// GetMacro with false.
void ExpectReadsFindNothing(DeviceDatabase& database) {
    std::vector<ProfileData> profiles;
    std::vector<MacroData> macros;
    std::vector<MacroRecord> records;
    std::vector<KeyMacroData> keys;
    std::vector<KeyLightData> lights;
    MacroData macro;
    EXPECT_EQ(database.LoadProfiles(profiles), 0);
    EXPECT_EQ(database.LoadMacros(macros), 0);
    EXPECT_EQ(database.LoadMacroRecords(1, records), 0);
    EXPECT_EQ(database.LoadKeyMacros(1, 0, keys), 0);
    EXPECT_EQ(database.LoadKeyLights(128, lights), 0);
    EXPECT_EQ(database.GetActiveProfile(), 0);
    EXPECT_EQ(database.CountLights(1), 0);
    EXPECT_EQ(database.CountMusicLayers(), 0);
    EXPECT_FALSE(database.GetMacro(1, macro));
}

// A default-constructed DeviceDatabase has no connection. Every write must report failure, the
// void calls must return without effect, and RunInTransaction refuses even though its body would
// succeed.
TEST(Failure, NoConnectionFailsEveryOperation) {
    DeviceDatabase database;
    for (const auto& [name, write] : kWrites) EXPECT_FALSE(write(database)) << name;
    ExpectReadsFindNothing(database);
    database.InsertDefaultConfig();
    database.DeleteProfileKeys(1);
    EXPECT_FALSE(database.RunInTransaction([] { return true; }));
}

TEST(Failure, FileThatIsNoDatabaseStaysUntouched) {
    TempFolder folder;
    const std::string path = folder.Path() + "/db/K_data_v1.db";
    std::filesystem::create_directories(folder.Path() + "/db");
    std::string garbage;
    // 300 copies of a 39-byte sentence make 11700 bytes of plain text, kept so the file can be
    // compared after close.
    for (int i = 0; i < 300; ++i) garbage += "this is no database, just a text file. ";
    std::ofstream(path, std::ios::binary) << garbage;

    DeviceDatabase database;
    EXPECT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));  // SQLite reads lazily
    for (const auto& [name, write] : kWrites) EXPECT_FALSE(write(database)) << name;
    ExpectReadsFindNothing(database);
    database.CloseForDevice();
    // The file must still be, byte for byte, the text it was, so no failed write turned it into a
    // new database.
    EXPECT_EQ(ReadBytes(path), garbage);
}

TEST(Failure, ReadOnlyConnectionRefusesWritesAndKeepsRows) {
    TempFolder folder;
    DeviceDatabase database;
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
    ProfileData profile;
    profile.name = L"P";
    database.AddProfile(profile);
    const int macro = database.AddMacro(L"m");
    database.ReplaceMacroRecords(macro, MakeRecords(5, 1));
    database.AddKeyLights(MakeKeyLights(5, 1));
    const std::string before = DumpTables(database);
    const std::string path = database.Path();
    database.CloseForDevice();

    // Root ignores permission bits, so the read-only file is simulated with SQLite's own flag.
    ASSERT_TRUE(database.Open(path, "", SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX));
    // Every write in the table must fail, and the dump shows that no row changed.
    for (const auto& [name, write] : kWrites) EXPECT_FALSE(write(database)) << name;
    EXPECT_EQ(DumpTables(database), before);
}

TEST(Failure, WriteProtectedFileRefusesWrites) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes to write-protected files";
    TempFolder folder;
    DeviceDatabase database;
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
    database.AddMacro(L"m");
    const std::string path = database.Path();
    database.CloseForDevice();
    // Only the permission bits change: OpenForDevice still succeeds, and the failure shows at the
    // first write, where AddMacro returns 0.
    chmod(path.c_str(), 0444);
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
    EXPECT_EQ(database.AddMacro(L"n"), 0);
    std::vector<MacroData> macros;
    // The one macro written before the chmod can still be read.
    EXPECT_EQ(database.LoadMacros(macros), 1);
}

TEST(Failure, FullDatabaseKeepsTheOldRowsOfEveryRewrite) {
    FilledDatabase filled;
    ASSERT_TRUE(filled.ready);
    DeviceDatabase& database = filled.database;
    const int macro = filled.macro, id = filled.profile;
    KeyMacroData key;
    key.profile = id;
    key.key_code = 4;
    key.macro_value = 9;
    database.SaveKeyMacro(key);
    const std::string before = DumpTables(database);

    // The file may not grow by a single page: any rewrite that needs more room fails part-way.
    const int pages = QueryInt(database, "PRAGMA page_count");
    // Setting max_page_count returns the new limit, here the current page count, so the file
    // cannot grow by a single page.
    ASSERT_EQ(QueryInt(database, "PRAGMA max_page_count = " + std::to_string(pages)), pages);
    // Each batch needs far more than the free room: 80 records of 2000 characters each, 5000 key
    // lights, 400 keys with 300-character descriptions, and one 20000-character description.
    std::vector<MacroRecord> big = MakeRecords(80, 2);
    for (MacroRecord& record : big) record.desc = WideString(2000, L'z');
    std::vector<KeyLightData> manyLights = MakeKeyLights(5000, 2);
    std::vector<KeyMacroData> bigKeys;
    for (int code = 1; code <= 400; ++code) {
        key.key_code = code;
        key.macro_desc = WideString(300, L'k');
        bigKeys.push_back(key);
    }
    // A replace that fails must also undo its removal of the old rows, as the equal dump below
    // shows.
    EXPECT_FALSE(database.ReplaceMacroRecords(macro, big));
    EXPECT_FALSE(database.ReplaceKeyLights(manyLights));
    EXPECT_EQ(database.AddKeyLights(manyLights), 0);
    EXPECT_FALSE(database.AddMacroRecords(big));
    EXPECT_FALSE(database.ReplaceProfileKeys(id, bigKeys));
    EXPECT_EQ(database.InsertMacroWithRecords(MacroData{}, big), 0);
    KeyMacroData hugeKey = bigKeys.front();
    hugeKey.key_code = 4;
    hugeKey.macro_desc = WideString(20000, L'k');
    EXPECT_EQ(database.SaveKeyMacro(hugeKey), 0);  // the key keeps its old row
    EXPECT_EQ(DumpTables(database), before);
    // Still usable afterwards: small writes fit again.
    EXPECT_TRUE(database.ReplaceMacroRecords(macro, MakeRecords(80, 3)));
}

TEST(Failure, FileSizeLimitMidRewriteKeepsTheOldRecords) {
    TempFolder folder;
    std::string path;
    int macro = 0;
    {
        DeviceDatabase database;
        ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
        macro = database.AddMacro(L"m");
        ASSERT_TRUE(database.ReplaceMacroRecords(macro, MakeRecords(80, 1)));
        path = database.Path();
    }
    // The disk fills up in a child process, whose file size limit stands for the full disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        DeviceDatabase database;
        if (!database.OpenForDevice(folder.WidePath(), L"K")) _exit(2);
        // Truncating the write-ahead log first makes the size limit count only what this rewrite
        // appends.
        database.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
        // Room for a few pages of the write-ahead log: a lone delete would fit, the new records
        // not.
        const rlim_t room = 32 + 8 * (24 + 4096);
        rlimit limit{room, room};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<MacroRecord> big = MakeRecords(80, 2);
        for (MacroRecord& record : big) record.desc = WideString(1000, L'z');
        const bool replaced = database.ReplaceMacroRecords(macro, big);
        std::vector<MacroRecord> records;
        database.LoadMacroRecords(macro, records);
        // _exit reports through the exit code alone and skips the test framework's exit handling
        // in the child. Code 0 means the replace failed while all 80 old records, starting at
        // value 1000, stayed.
        _exit(!replaced && records.size() == 80 && records[0].value == 1000 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WIFEXITED is false when a signal such as SIGXFSZ killed the child.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    DeviceDatabase database;
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
    std::vector<MacroRecord> records;
    ASSERT_EQ(database.LoadMacroRecords(macro, records), 80);
    // A fresh connection still finds the old records, up to value 1079, in a file that passes
    // integrity_check.
    EXPECT_EQ(records[79].value, 1079);
    SQLiteStatement check;
    database.Prepare(check, "PRAGMA integrity_check");
    check.Step();
    EXPECT_STREQ(check.GetText(0), "ok");
}

}  // namespace
