// The layout of a new keyboard database, read back by the sqlite3 shell: files are exchanged
// between installations, so every table, column order and index must be exactly these.
#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "storage/DatabaseSchema.h"

namespace {

// What `sqlite3 <file> .schema` prints for a new file (tables and indexes in creation order; the
// shell lists sqlite_sequence where AUTOINCREMENT first made it).
const char* const kExpectedSchema =
    "CREATE TABLE t_configdata (config_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, key "
    "TEXT, value TEXT);\n"
    "CREATE TABLE sqlite_sequence(name,seq);\n"
    "CREATE TABLE t_profile_data (profile INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, status "
    "INTEGER, app TEXT, type INTEGER);\n"
    "CREATE INDEX profileindex ON t_profile_data(profile);\n"
    "CREATE TABLE t_key_macro_data (key_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, "
    "fn_layer INTEGER, "
    "key_code INTEGER, layout_value INTEGER, layout_desc TEXT, macro_type INTEGER, macro_value "
    "INTEGER, "
    "macro_value2 INTEGER, macro_value3 INTEGER, macro_desc TEXT);\n"
    "CREATE INDEX keyindex ON t_key_macro_data(key_id);\n"
    "CREATE TABLE t_key_otherdata (macro_value INTEGER PRIMARY KEY AUTOINCREMENT, macro_desc TEXT, "
    "param TEXT, type INTEGER);\n"
    "CREATE INDEX otheridindex ON t_key_otherdata(macro_value);\n"
    "CREATE TABLE t_macro_data (macro_id INTEGER PRIMARY KEY AUTOINCREMENT, play_times INTEGER, "
    "delay_type INTEGER, "
    "delay_time INTEGER, link_count INTEGER, name TEXT);\n"
    "CREATE INDEX macroidindex ON t_macro_data(macro_id);\n"
    "CREATE TABLE t_macrorecord (record_id INTEGER PRIMARY KEY AUTOINCREMENT, macro_id INTEGER, "
    "type INTEGER, "
    "record_index INTEGER, desc TEXT, value INTEGER, delay_time INTEGER);\n"
    "CREATE INDEX macrorecordindex ON t_macrorecord(record_id);\n"
    "CREATE TABLE t_light_data (light_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, name "
    "TEXT, mode INTEGER, "
    "brightness INTEGER, speed INTEGER, direction INTEGER, colorful INTEGER, colorindex INTEGER, "
    "color_value INTEGER, "
    "config_func INTEGER, reserved INTEGER, status INTEGER);\n"
    "CREATE INDEX lightindex ON t_light_data(light_id);\n"
    "CREATE TABLE t_key_light_data (keylight_id INTEGER PRIMARY KEY AUTOINCREMENT, profile "
    "INTEGER, light_id INTEGER, "
    "key_code INTEGER, key_rgb INTEGER);\n"
    "CREATE INDEX keylightindex ON t_key_light_data(keylight_id);\n"
    "CREATE TABLE t_musiclayer_data (layer_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, "
    "name TEXT, "
    "deviceindex INTEGER, foremode INTEGER, fore_amplitude INTEGER, backmode INTEGER, backb_right "
    "INTEGER, sel INTEGER);\n"
    "CREATE INDEX musiclayerindex ON t_musiclayer_data(layer_id);\n";

// The 17 statements are the nine tables and eight indexes listed in kExpectedSchema.
TEST(Schema, NewFileHasExactlyTheTablesAndIndexesAndNoRows) {
    TempFolder folder;
    DeviceDatabase database;
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K1"));
    EXPECT_TRUE(database.IsOpenForDevice());
    EXPECT_EQ(CreationStatements().size(), 17u);
    // DumpTables prints only a bracketed header for each table, showing that the new file has no
    // rows at all.
    EXPECT_EQ(
        DumpTables(database),
        "[t_configdata]\n[t_profile_data]\n[t_key_macro_data]\n[t_key_otherdata]\n[t_macro_data]\n"
        "[t_macrorecord]\n[t_light_data]\n[t_key_light_data]\n[t_musiclayer_data]\n");
    // The sound journal: write-ahead log with NORMAL synchronisation (1), never OFF.
    EXPECT_EQ(QueryInt(database, "PRAGMA synchronous"), 1);
    // Closed first, so the sqlite3 shell reads the file without this connection holding it open.
    database.CloseForDevice();

    int status = 0;
    // RunCommand returns the shell's output and puts its exit status into status.
    const std::string schema = RunCommand("sqlite3 '" + database.Path() + "' .schema", status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(schema, kExpectedSchema);
    // The journal mode is kept in the file itself, so a separate process also reports wal.
    EXPECT_EQ(RunCommand("sqlite3 '" + database.Path() + "' 'PRAGMA journal_mode'", status),
              "wal\n");
}

// Rows print as id|profile|key|value|; the defaults are all for profile 1, with ids 1 to 11 in
// insertion order.
TEST(Schema, DefaultConfigRowsInOrder) {
    TempFolder folder;
    DeviceDatabase database;
    ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K1"));
    database.InsertDefaultConfig();
    const std::string dump = DumpTables(database);
    // Keeps only the config table's part of the dump, cutting at the next table's header.
    const std::string config = dump.substr(0, dump.find("[t_profile_data]"));
    EXPECT_EQ(config,
              "[t_configdata]\n"
              "1|1|version|1.0.1|\n2|1|keyboard_layout|1|\n3|1|fn_layer|0|\n4|1|lightmode|1|\n"
              "5|1|sleep_light|1|\n6|1|userlight|0|\n7|1|customlight_run|0|\n8|1|gamemode|0|\n"
              "9|1|disable_alttab|0|\n10|1|disable_altf4|0|\n11|1|disable_win|0|\n");
}

}  // namespace
