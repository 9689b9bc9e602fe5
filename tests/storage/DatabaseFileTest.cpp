// Where the database file lies and how it lives: creation, reopening without creation, one file
// per keyboard name whatever characters the name has, switching, and the factory reset.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "StorageTestSupport.h"
#include "base/TextConvert.h"
#include "storage/DatabaseFileName.h"

namespace fs = std::filesystem;

namespace {

// Lists the entry names of one folder but leaves out SQLite's "-wal" and "-shm" companion files,
// so a count sees only database files and folders. If the folder cannot be read, the error_code
// overload gives no entries and the list is empty.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Names shorter than four characters are kept without the suffix test, which also keeps
        // size() - 4 from wrapping around.
        if (name.size() < 4 ||
            (name.substr(name.size() - 4) != "-wal" && name.substr(name.size() - 4) != "-shm")) {
            names.push_back(name);
        }
    }
    return names;
}

// '/', '\\', control characters and '%' itself are percent-escaped, so "100%" becomes "100%25" and
// an escaped name can never equal a plain one. ".." keeps its dots because the suffix makes it an
// ordinary file name, and an empty name leaves only the suffix.
TEST(DatabaseFileName, OrdinaryNamesStayAndPathCharactersCannotEscape) {
    // Every row: keyboard name, expected file name.
    const std::pair<WideString, std::string> kNames[] = {
        {L"K75 Pro", "K75 Pro_data_v1.db"},
        {L"Клавиатура 键盘", "Клавиатура 键盘_data_v1.db"},
        {L"Mk.II-(RGB)", "Mk.II-(RGB)_data_v1.db"},
        {L"../../etc/passwd", "..%2F..%2Fetc%2Fpasswd_data_v1.db"},
        {L"..", ".._data_v1.db"},
        {L"a\\b", "a%5Cb_data_v1.db"},
        {L"100%", "100%25_data_v1.db"},
        {L"tab\there\nnl", "tab%09here%0Anl_data_v1.db"},
        {L"", "_data_v1.db"},
    };
    for (const auto& [name, file] : kNames) {
        EXPECT_EQ(DatabaseFilePath(L"/data/Tessarin Files", name),
                  "/data/Tessarin Files/db/" + file)
            << ToUtf8(name);
    }
    // Different names stay different files.
    EXPECT_NE(SafeKeyboardFileName(L"a/b"), SafeKeyboardFileName(L"a%2Fb"));
    // A very long name is cut to a valid file name, never in the middle of a character.
    const std::string longName = SafeKeyboardFileName(WideString(400, L'键')) + "_data_v1.db";
    EXPECT_LE(longName.size(), 255u);
    EXPECT_TRUE(IsValidUtf8(longName));
    // Backslashes in the folder become slashes, and its trailing separator is not doubled.
    EXPECT_EQ(DatabaseFilePath(L"C:\\Users\\me\\", L"K"), "C:/Users/me/db/K_data_v1.db");
}

TEST(DatabaseFile, EveryKindOfNameGivesOneFileInsideDb) {
    const WideString kNames[] = {L"K75 Pro", L"Клавиатура 键盘 ⌨", L"../escape", L"/abs/olute",
                                 L"..",      L"a\\b\\..\\c"};
    for (const WideString& name : kNames) {
        TempFolder folder;
        DeviceDatabase database;
        ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), name)) << ToUtf8(name);
        database.CloseForDevice();
        // Only "db" at the top and one file inside it means that no name made a subfolder or wrote
        // outside db.
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"db"}) << ToUtf8(name);
        EXPECT_EQ(FilesIn(folder.Path() + "/db").size(), 1u) << ToUtf8(name);
        // Found again on the next start: reopening does not create anything new.
        ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), name));
        EXPECT_EQ(FilesIn(folder.Path() + "/db").size(), 1u);
    }
}

TEST(DatabaseFile, ExistingFileIsUsedAsItIs) {
    TempFolder folder;
    DeviceDatabase database;
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
    ASSERT_GT(database.AddMacro(L"kept"), 0);
    // The table is dropped behind the database's back to see whether reopening rebuilds the
    // schema.
    ASSERT_EQ(database.Execute("DROP TABLE t_light_data"), SQLITE_OK);
    database.CloseForDevice();
    EXPECT_FALSE(database.IsOpenForDevice());

    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
    std::vector<MacroData> macros;
    EXPECT_EQ(database.LoadMacros(macros), 1);
    // No creation statement ran: the dropped table stays missing.
    EXPECT_EQ(database.CountLights(1), 0);
    EXPECT_EQ(database.AddLight(LightData{}), 0);
}

TEST(DatabaseFile, SwitchingKeyboardsKeepsOneFileEach) {
    TempFolder folder;
    DeviceDatabase database;
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"First"));
    database.AddMacro(L"first's");
    database.CloseForDevice();
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"Second"));
    std::vector<MacroData> macros;
    // A name never opened before starts with an empty file of its own, not with the other
    // keyboard's macros.
    EXPECT_EQ(database.LoadMacros(macros), 0);
    database.CloseForDevice();
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"First"));
    EXPECT_EQ(database.LoadMacros(macros), 1);
    EXPECT_EQ(FilesIn(folder.Path() + "/db").size(), 2u);
}

TEST(DatabaseFile, FactoryResetRecreatesAnEmptyFile) {
    TempFolder folder;
    DeviceDatabase database;
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
    database.AddMacro(L"old");
    database.AddMacroRecords(MakeRecords(50, 1));
    database.CloseForDevice();
    // The file is removed after CloseForDevice, so no connection holds it.
    database.DeleteDatabaseFile(folder.WidePath(), L"K");
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
    // Nothing of the old file comes back, not even from a journal left beside it.
    std::vector<MacroData> macros;
    EXPECT_EQ(database.LoadMacros(macros), 0);
    EXPECT_EQ(QueryInt(database, "SELECT count(*) FROM t_macrorecord"), 0);
    // Ten is the number of tables a fresh file gets, so the whole schema was built again.
    EXPECT_EQ(QueryInt(database, "SELECT count(*) FROM sqlite_master WHERE type = 'table'"), 10);
}

TEST(DatabaseFile, ZeroLengthFileIsMadeAgain) {
    TempFolder folder;
    fs::create_directories(folder.Path() + "/db");
    {
        // Opening with "w" creates a zero-byte file. SQLite takes an empty file as an empty
        // database, so OpenForDevice must create the tables itself.
        FILE* file = fopen((folder.Path() + "/db/K_data_v1.db").c_str(), "w");
        fclose(file);
    }
    DeviceDatabase database;
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
    EXPECT_GT(database.AddMacro(L"works"), 0);
}

TEST(DatabaseFile, InstanceIsOneObject) {
    // Both calls return the same object, and that object starts with no keyboard's file open.
    EXPECT_EQ(&DeviceDatabase::Instance(), &DeviceDatabase::Instance());
    EXPECT_FALSE(DeviceDatabase::Instance().IsOpenForDevice());
}

}  // namespace
