// MacroListTest.cpp — the macro list and the record editor on a real database file: names of new
// macros and of pasted copies, pastes written whole, renames and their refusals, deleting with
// the keys that play the macro, and record edits stored in list order.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "macros/MacroEditor.h"
#include "macros/MacroList.h"
#include "storage/DeviceDatabase.h"
#include "tests/macros/MacroRecordRows.h"
#include "tests/support/TempFolder.h"

namespace {

// For number 331, load gives "Macro" and for any other number an empty text; shownName turns a
// stored name beginning with "Makro" into "Macro" plus the rest, since substr(5) drops those five
// letters, so "Makro 1" shows as "Macro 1".
MacroTexts Texts() {
    MacroTexts texts;
    texts.load = [](int number) { return number == 331 ? WideString(L"Macro") : WideString(); };
    // A stored default name shows in the current language.
    texts.shownName = [](const WideString& stored) {
        return stored.rfind(L"Makro", 0) == 0 ? L"Macro" + stored.substr(5) : stored;
    };
    return texts;
}

// Members are built in declaration order, so the database exists before the list is built over it,
// but it is opened only in SetUp; each test therefore calls Load before it reads the list.
class MacroListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(database.OpenForDevice(
            WideString(folder.path().begin(), folder.path().end()) + L"/", L"Board"));
    }
    std::vector<WideString> Names() const {
        std::vector<WideString> names;
        for (const MacroItem& item : list.Items()) names.push_back(item.shownName);
        return names;
    }
    std::vector<MacroRecord> Stored(int id) {
        std::vector<MacroRecord> records;
        database.LoadMacroRecords(id, records);
        return records;
    }
    // Execute calls the callback once per result row, writing the first column parsed by atoi into
    // count; a query with no row leaves -1, while count(*) always gives exactly one row.
    int Rows(const char* sql) {
        int count = -1;
        database.Execute(
            sql,
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                return 0;
            },
            &count);
        return count;
    }

    TempFolder folder;
    DeviceDatabase database;
    MacroList list{database, Texts()};
};

// Number 1 is taken by the shown name "Macro 1", so New picks 2 and then 3; its result is the list
// index of the new macro.
TEST_F(MacroListTest, NewMacrosTakeTheFirstFreeNumberOfTheShownNames) {
    database.AddMacro(L"Makro 1");  // shown as "Macro 1"
    list.Load();
    EXPECT_EQ(list.New(), 1);
    EXPECT_EQ(list.New(), 2);
    EXPECT_EQ(Names(), (std::vector<WideString>{L"Macro 1", L"Macro 2", L"Macro 3"}));
}

// The header is given play count 7, delay type 3 and delay 40, so the copies can be checked for
// both the header and the three records.
TEST_F(MacroListTest, PastedCopiesAreNumberedAndCarryTheRecordsInOrder) {
    const int id = database.AddMacro(L"M");
    MacroData header;
    database.GetMacro(id, header);
    header.play_times = 7;
    header.delay_type = 3;
    header.delay_time = 40;
    database.UpdateMacroPlayback(header);
    ASSERT_TRUE(database.ReplaceMacroRecords(
        id, {Record(2, 'A', 5, L"A"), Record(3, 'A', 6, L"A"), Record(2, 'B', 7, L"B")}));
    list.Load();
    EXPECT_FALSE(list.CanPaste());
    EXPECT_EQ(list.Paste(), -1) << "nothing copied yet";
    // Duplicate inserts "M - 1" at index 1, and the Paste right after it succeeds, so Duplicate
    // also leaves the macro ready to paste again as "M - 2".
    EXPECT_EQ(list.Duplicate(0), 1);
    EXPECT_EQ(list.Paste(), 2);
    EXPECT_EQ(Names(), (std::vector<WideString>{L"M", L"M - 1", L"M - 2"}));
    for (int index : {1, 2}) {
        const std::vector<MacroRecord> copy = Stored(list.IdAt(index));
        ASSERT_EQ(copy.size(), 3u);
        EXPECT_EQ(copy[2].value, 'B');
        EXPECT_EQ(copy[1].delay_time, 6);
        MacroData pasted;
        database.GetMacro(list.IdAt(index), pasted);
        EXPECT_EQ(pasted.play_times, 7);
        EXPECT_EQ(pasted.delay_time, 40);
    }
}

TEST_F(MacroListTest, APasteThatFailsLeavesNoHalfCopiedMacro) {
    const int id = database.AddMacro(L"M");
    ASSERT_TRUE(
        database.ReplaceMacroRecords(id, {Record(2, 'A', 5, L"A"), Record(3, 'A', 6, L"A")}));
    list.Load();
    // The trigger aborts any insert of a type 3 record, so a copy fails on its second record after
    // its header and first record were written.
    ASSERT_EQ(database.Execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON t_macrorecord "
                               "WHEN NEW.type = 3 BEGIN SELECT RAISE(ABORT, 'full'); END"),
              SQLITE_OK);
    EXPECT_EQ(list.Duplicate(0), -1);
    EXPECT_EQ(list.Count(), 1);
    // Both tables still hold only the original's one header and two records, so the failed copy
    // was undone as a whole.
    EXPECT_EQ(Rows("SELECT count(*) FROM t_macro_data"), 1);
    EXPECT_EQ(Rows("SELECT count(*) FROM t_macrorecord"), 2);
}

TEST_F(MacroListTest, RenamesAreStoredWithTheirKeysOrRefused) {
    const int id = database.AddMacro(L"Old");
    KeyMacroData key;
    key.profile = 1;
    key.key_code = 4;
    key.macro_type = 3;
    // The key plays the macro (macro_type 3, value the id) and shows its name "Old", which the
    // rename must carry over.
    key.macro_value = id;
    key.macro_desc = L"Old";
    database.SaveKeyMacro(key);
    list.Load();
    using R = MacroList::RenameResult;
    EXPECT_EQ(list.Rename(0, L""), R::Empty);
    // A name with a word the list forbids is refused, and the shown name stays "Old".
    EXPECT_EQ(list.Rename(0, L"MyFUCKmacro"), R::Forbidden);
    EXPECT_EQ(Names(), (std::vector<WideString>{L"Old"}));
    EXPECT_EQ(list.Rename(0, L"Old"), R::Unchanged);
    EXPECT_EQ(list.Rename(0, L"New name"), R::Renamed);
    MacroData stored;
    database.GetMacro(id, stored);
    EXPECT_EQ(stored.name, L"New name");
    KeyMacroData bound;
    ASSERT_TRUE(database.GetKeyMacro(1, 0, 4, bound));
    EXPECT_EQ(bound.macro_desc, L"New name") << "the key shows the macro's new name";
}

TEST_F(MacroListTest, DeletingTakesTheRecordsAndTheKeysThatPlayTheMacro) {
    const int id = database.AddMacro(L"Gone");
    database.AddMacro(L"Stays");
    ASSERT_TRUE(database.ReplaceMacroRecords(id, {Record(2, 'A', 5, L"A")}));
    KeyMacroData key;
    key.profile = 2;
    key.key_code = 9;
    key.macro_type = 3;
    key.macro_value = id;
    database.SaveKeyMacro(key);
    list.Load();
    // Delete returns the id of the removed macro; its records and the key that plays it go with
    // it.
    EXPECT_EQ(list.Delete(0), id);
    EXPECT_EQ(Names(), (std::vector<WideString>{L"Stays"}));
    EXPECT_TRUE(Stored(id).empty());
    EXPECT_EQ(Rows("SELECT count(*) FROM t_key_macro_data"), 0);
    // The removed key rows are still handed out by TakeKeysOfDeletedMacro after the delete.
    EXPECT_EQ(database.TakeKeysOfDeletedMacro(id).size(), 1u);
    // An index past the end deletes nothing and returns 0.
    EXPECT_EQ(list.Delete(5), 0);
}

TEST_F(MacroListTest, RecordEditsAreStoredInListOrder) {
    const int id = database.AddMacro(L"M");
    ASSERT_TRUE(
        database.ReplaceMacroRecords(id, {Record(2, 'A', 1, L"A"), Record(3, 'A', 2, L"A"),
                                          Record(2, 'B', 3, L"B"), Record(3, 'B', 4, L"B")}));
    MacroEditor editor(database);
    ASSERT_TRUE(editor.Load(id));
    auto order = [&] {
        std::wstring text;
        // The string is rebuilt from the database each time, with + for a press (type 2) and - for
        // a release, so every step checks what was stored.
        for (const MacroRecord& r : Stored(id)) text += r.desc + (r.type == 2 ? L"+" : L"-");
        return text;
    };
    EXPECT_FALSE(editor.MoveUp(0)) << "the first record has nowhere to go";
    EXPECT_FALSE(editor.MoveDown(3));
    // MoveDown(1) swaps A- with B+; MoveUp(3) then swaps B- with A-.
    EXPECT_TRUE(editor.MoveDown(1));
    EXPECT_EQ(order(), L"A+B+A-B-");
    EXPECT_TRUE(editor.MoveUp(3));
    EXPECT_EQ(order(), L"A+B+B-A-");
    EXPECT_TRUE(editor.Remove(0));
    EXPECT_EQ(order(), L"B+B-A-");
    EXPECT_TRUE(editor.SetDelay(0, 90000));
    // 90000 is cut to 31000, and after every edit record_index runs 0, 1, 2 … in list order.
    EXPECT_EQ(Stored(id)[0].delay_time, 31000);
    for (size_t i = 0; i < Stored(id).size(); ++i) EXPECT_EQ(Stored(id)[i].record_index, int(i));

    // A key stroke goes in after the record given; a pause lengthens the wait after it.
    EXPECT_TRUE(editor.InsertKeyStroke(0, 'C', L"C", 10, 80));
    // The C release sits at index 2 with delay 10, so adding a 500 pause stores 510.
    EXPECT_EQ(order(), L"B+C+C-B-A-");
    EXPECT_TRUE(editor.InsertDelay(2, 500));
    EXPECT_EQ(Stored(id)[2].delay_time, 510);
    // Five key records plus a press and a release would make 7, above the limit of 6, so nothing
    // is inserted.
    EXPECT_FALSE(editor.InsertKeyStroke(-1, 'D', L"D", 10, 6)) << "7 key records would pass 6";
    EXPECT_EQ(editor.KeyRecords(), 5);

    // A store that fails keeps what is stored and shows it again.
    ASSERT_EQ(database.Execute("CREATE TEMP TRIGGER refuse BEFORE DELETE ON t_macrorecord "
                               "BEGIN SELECT RAISE(ABORT, 'no'); END"),
              SQLITE_OK);
    EXPECT_FALSE(editor.Remove(0));
    EXPECT_EQ(order(), L"B+C+C-B-A-");
    EXPECT_EQ(editor.Records().size(), 5u);
}

TEST_F(MacroListTest, PlayCountIsStoredWithinOneToNinetyNine) {
    const int id = database.AddMacro(L"M");
    MacroEditor editor(database);
    ASSERT_TRUE(editor.Load(id));
    // The typed count is clamped to 1 … 99: 0 becomes 1, 150 becomes 99 and 5 stays, each read
    // back from the database.
    for (auto [typed, stored] : {std::pair{0, 1}, {150, 99}, {5, 5}}) {
        EXPECT_EQ(editor.SetPlayCount(typed), stored);
        int playTimes = 0;
        database.GetMacroPlayTimes(id, playTimes);
        EXPECT_EQ(playTimes, stored);
    }
}

}  // namespace
