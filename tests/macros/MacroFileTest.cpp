// MacroFileTest.cpp — importing macro files with every record checked: bad records are counted
// and left out, the header is brought into range, a file that is no macro file stores nothing,
// and an exported macro comes back with the same records.
#include <gtest/gtest.h>

#include <fstream>

#include "base/TextConvert.h"
#include "macros/MacroFile.h"
#include "storage/DeviceDatabase.h"
#include "storage/MacroExchange.h"
#include "tests/support/TempFolder.h"

namespace {

// Each test gets a new temporary folder with a device database opened in it, so what an import
// stored can be counted from an empty start.
class MacroFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The database folder is the temporary path widened character by character plus a trailing
        // slash; if the open fails, the test stops before any import runs.
        ASSERT_TRUE(database.OpenForDevice(
            WideString(folder.path().begin(), folder.path().end()) + L"/", L"Board"));
    }
    WideString Write(const std::string& name, const std::string& content) {
        // The temporary ofstream is flushed and closed at the end of this statement, so the whole
        // text is on disk before the path is returned.
        std::ofstream(folder / name) << content;
        return FromUtf8(folder / name);
    }
    TempFolder folder;
    DeviceDatabase database;
};

TEST_F(MacroFileTest, BadRecordsAreCountedAndLeftOut) {
    // Eight items: only the A press, the pause and the A release with delay 31000 are expected to
    // be kept; type 5, value 255, generic Shift (16), delay 31001 and delay -1 are skipped rather
    // than clamped, so 31000 is the largest delay accepted.
    const WideString path = Write("Mixed.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<macro><macroinfo name="inside" times="150" type="9" delaytime="-4"/>
<macroitems>
<item desc="A" type="2" value="65" delay_time="10"/>
<item desc="bad type" type="5" value="65" delay_time="10"/>
<item desc="no such key" type="2" value="255" delay_time="10"/>
<item desc="generic Shift" type="2" value="16" delay_time="10"/>
<item desc="pause" type="1" value="0" delay_time="300"/>
<item desc="too long" type="3" value="65" delay_time="31001"/>
<item desc="negative" type="3" value="65" delay_time="-1"/>
<item desc="A" type="3" value="65" delay_time="31000"/>
</macroitems></macro>)");
    // Kept plus skipped add up to the eight items of the file.
    const MacroImportResult result = ImportMacroFile(database, path);
    EXPECT_TRUE(result.readable);
    ASSERT_GT(result.macroId, 0);
    EXPECT_EQ(result.kept, 3);
    EXPECT_EQ(result.skipped, 5);
    std::vector<MacroRecord> records;
    ASSERT_EQ(database.LoadMacroRecords(result.macroId, records), 3);
    // Kept records keep file order and are renumbered without gaps: the eighth item lands at index
    // 2.
    EXPECT_EQ(records[1].desc, L"pause");
    EXPECT_EQ(records[2].delay_time, 31000);
    EXPECT_EQ(records[2].record_index, 2);
    MacroData header;
    database.GetMacro(result.macroId, header);
    // The name comes from the file name, not from the macroinfo name "inside"; times 150 is cut to
    // 99, type 9 becomes 1 and delay -4 becomes 0.
    EXPECT_EQ(header.name, L"Mixed");
    EXPECT_EQ(header.play_times, 99);
    EXPECT_EQ(header.delay_type, 1);
    EXPECT_EQ(header.delay_time, 0);
}

TEST_F(MacroFileTest, FilesThatAreNoMacroFilesStoreNothing) {
    // A well-formed file whose root is not a macro, a truncated element and an empty file; a path
    // that does not exist is tried after the loop.
    const std::pair<const char*, const char*> files[] = {
        {"Profile.xml", "<profile><profileinfo name=\"P\"/></profile>"},
        {"Broken.xml", "<macro><macroinfo"},
        {"Empty.xml", ""},
    };
    for (auto [name, content] : files) {
        const MacroImportResult result = ImportMacroFile(database, Write(name, content));
        EXPECT_FALSE(result.readable) << name;
        EXPECT_EQ(result.macroId, 0) << name;
    }
    EXPECT_FALSE(ImportMacroFile(database, FromUtf8(folder / "missing.xml")).readable);
    std::vector<MacroData> macros;
    // No macro at all shows that none of the four failed imports left a header behind.
    EXPECT_EQ(database.LoadMacros(macros), 0);
}

TEST_F(MacroFileTest, ExportDeleteImportGivesTheSameRecords) {
    const int id = database.AddMacro(L"Combo");
    std::vector<MacroRecord> records;
    // Twelve records alternate press (type 2) and release (type 3) of A to F, with delays 0, 100,
    // … 1100.
    for (int i = 0; i < 12; ++i) {
        MacroRecord record;
        record.type = i % 2 == 0 ? 2 : 3;
        record.value = 'A' + i / 2;
        record.delay_time = i * 100;
        record.desc = std::wstring(1, wchar_t('A' + i / 2));
        records.push_back(record);
    }
    ASSERT_TRUE(database.ReplaceMacroRecords(id, records));
    const WideString path = FromUtf8(folder / "Combo.xml");
    ASSERT_TRUE(ExportMacro(database, id, path));
    // With the macro deleted first, the records loaded below can only come from the exported file.
    ASSERT_TRUE(database.DeleteMacro(id));
    const MacroImportResult result = ImportMacroFile(database, path);
    EXPECT_EQ(result.skipped, 0);
    std::vector<MacroRecord> back;
    ASSERT_EQ(database.LoadMacroRecords(result.macroId, back), 12);
    // Only type, value, delay and description are compared; the import gives the new macro its own
    // id.
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(back[i].type, records[i].type);
        EXPECT_EQ(back[i].value, records[i].value);
        EXPECT_EQ(back[i].delay_time, records[i].delay_time);
        EXPECT_EQ(back[i].desc, records[i].desc);
    }
}

}  // namespace
