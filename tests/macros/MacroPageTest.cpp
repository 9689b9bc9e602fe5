// MacroPageTest.cpp — the macro page on a headless main window: the list's buttons and menu, the
// playback fields rewritten to what is stored, deleting with the keyboard told behind the wait
// dialog, the record buttons, keys captured in the key field and inserted, and the keys of the
// current profile that play an edited macro written again.
#include <filesystem>
#include <fstream>

#include "MacroPageFixture.h"
#include "base/TextConvert.h"
#include "macros/MacroRules.h"
#include "vornui/controls/CKeyCapture.h"
#include "vornui/controls/MButton.h"

namespace macros_test {
namespace {

using Tessarin::kTaskClearMacroKeys;
using Tessarin::kTaskWriteKeys;

// With no macros only New and Import are enabled; two clicks on New then add two macros, select
// the second, load it into the editor and report MacrosChanged once per click.
TEST_F(MacroPageTest, AnEmptyListLeavesOnlyNewAndImportUsable) {
    EXPECT_EQ(Get<DListBox>(MacroPage::kMacroList)->GetItemCount(), 0);
    EXPECT_TRUE(Get<MControl>(MacroPage::kNewButton)->IsEnabled());
    EXPECT_TRUE(Get<MControl>(MacroPage::kImportButton)->IsEnabled());
    for (UINT id : {MacroPage::kDeleteButton, MacroPage::kStartRecording, MacroPage::kPlayCount,
                    MacroPage::kRecordList, MacroPage::kInsertButton})
        EXPECT_FALSE(Get<MControl>(id)->IsEnabled()) << id;
    EXPECT_FALSE(Get<MControl>(MacroPage::kInsertMouseRadio)->IsVisible())
        << "the keyboard cannot play mouse events";

    ClickOn(MacroPage::kNewButton);
    ClickOn(MacroPage::kNewButton);
    auto* list = Get<DListBox>(MacroPage::kMacroList);
    ASSERT_EQ(list->GetItemCount(), 2);
    // The second new macro's default name ends in " 2".
    EXPECT_EQ(list->GetItemText(1), L"T331 2");
    EXPECT_EQ(list->GetCurSel(), 1);
    // The editor shows the macro whose database id is stored as the selected row's item data.
    EXPECT_EQ(page->Editor().MacroId(), list->GetItemData(1));
    EXPECT_TRUE(Get<MControl>(MacroPage::kStartRecording)->IsEnabled());
    EXPECT_EQ(host->events,
              (std::vector<PageEvent>{PageEvent::MacrosChanged, PageEvent::MacrosChanged}));
}

TEST_F(MacroPageTest, ThePlayCountFieldShowsWhatIsStored) {
    const int id = AddMacro(L"M");
    auto* field = Get<MEdit>(MacroPage::kPlayCount);
    EXPECT_EQ(field->GetTitle(), L"1");
    // Each typed value is committed with Return, then both the field and the stored play count are
    // checked: "0" becomes 1, "150" becomes 99 and "12" stays 12, the range macro::ClampPlayCount
    // keeps.
    for (auto [typed, stored] : {std::pair{"0", 1}, {"150", 99}, {"12", 12}}) {
        ClickOn(MacroPage::kPlayCount);
        ASSERT_TRUE(field->IsEditing());
        field->GetEditor().SetText(FromUtf8(typed));
        Key(VK_RETURN);
        EXPECT_EQ(field->GetTitle(), std::to_wstring(stored)) << typed;
        int playTimes = 0;
        database().GetMacroPlayTimes(id, playTimes);
        EXPECT_EQ(playTimes, stored) << typed;
    }
}

// Choosing the fixed-delay radio enables its field; 45000 typed is capped at 31000 in both the
// field and the stored header, whose delay_type becomes 3, the value DelayModeOf maps to
// kFixedDelay.
TEST_F(MacroPageTest, TheDelayModeAndItsFixedDelayAreStored) {
    const int id = AddMacro(L"M");
    EXPECT_FALSE(Get<MControl>(MacroPage::kFixedDelay)->IsEnabled());
    ClickOn(MacroPage::kFixedDelayRadio);
    EXPECT_TRUE(Get<MControl>(MacroPage::kFixedDelay)->IsEnabled());
    auto* field = Get<MEdit>(MacroPage::kFixedDelay);
    ClickOn(MacroPage::kFixedDelay);
    field->GetEditor().SetText(L"45000");
    Key(VK_RETURN);
    EXPECT_EQ(field->GetTitle(), L"31000");
    MacroData header;
    database().GetMacro(id, header);
    EXPECT_EQ(header.delay_type, 3);
    EXPECT_EQ(header.delay_time, 31000);
    // Switching to no delays stores delay_type 2 and disables the fixed-delay field again.
    ClickOn(MacroPage::kNoDelaysRadio);
    database().GetMacro(id, header);
    EXPECT_EQ(header.delay_type, 2);
    EXPECT_FALSE(field->IsEnabled());
}

// Key 4 of profile 1 plays the second macro through macro_type 3, so deleting that macro must drop
// this binding and queue one kTaskClearMacroKeys task carrying the macro's id.
TEST_F(MacroPageTest, DeletingUnbindsTheKeysAndTellsTheKeyboardBehindTheWaitDialog) {
    const int first = AddMacro(L"First");
    const int second = AddMacro(L"Second");
    KeyMacroData key;
    key.profile = 1;
    key.key_code = 4;
    key.macro_type = 3;
    key.macro_value = second;
    database().SaveKeyMacro(key);
    auto* list = Get<DListBox>(MacroPage::kMacroList);

    // Row 1 is the second macro, so the confirmation question names it.
    Notify(MacroPage::kMacroList, VN_CLICKED, 1);
    // A refused confirmation leaves both rows in place, and the question is asked exactly once.
    dialogs->confirm = false;
    ClickOn(MacroPage::kDeleteButton);
    EXPECT_EQ(list->GetItemCount(), 2) << "not confirmed: nothing deleted";
    ASSERT_EQ(dialogs->questions.size(), 1u);
    EXPECT_EQ(dialogs->questions[0].message, L"delete Second?");

    dialogs->confirm = true;
    host->ready = false;  // no keyboard: the unbinding must not wait for one
    ClickOn(MacroPage::kDeleteButton);
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetCurSel(), 0) << "the macro before it is selected";
    KeyMacroData left;
    EXPECT_FALSE(database().GetKeyMacro(1, 0, 4, left)) << "the key no longer plays it";
    // The task is queued even though host->ready is false, and one wait dialog covers it.
    ASSERT_EQ(host->tasks.size(), 1u);
    EXPECT_EQ(host->tasks[0].code, kTaskClearMacroKeys);
    EXPECT_EQ(host->tasks[0].value, second);
    EXPECT_EQ(host->waitDialogs, 1);
    EXPECT_EQ(host->events.back(), PageEvent::MacrosChanged);

    // Deleting the first (and last) macro selects nothing and leaves the page disabled.
    ClickOn(MacroPage::kDeleteButton);
    // Once the last row is gone the editor holds no macro, Delete is disabled and the record list
    // is empty.
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(host->tasks.back().value, first);
    EXPECT_FALSE(page->Editor().HasMacro());
    EXPECT_FALSE(Get<MControl>(MacroPage::kDeleteButton)->IsEnabled());
    EXPECT_TRUE(Rows().empty());
}

// The item menu offers four actions; a right click on empty space (UINT(-1)) offers New, Import
// and Paste instead, and Paste is there after the Duplicate.
TEST_F(MacroPageTest, TheListMenuOffersWhatCanBeDoneAndPastesCopies) {
    AddMacro(L"M", {Record(2, 'A', 0, L"A"), Record(3, 'A', 0, L"A")});
    Notify(MacroPage::kMacroList, VN_RCLICK, 0);
    ASSERT_EQ(dialogs->menus.size(), 1u);
    EXPECT_EQ(dialogs->menus[0].message, kMsgMacroListMenu);
    EXPECT_EQ(dialogs->menus[0].Ids(),
              (std::vector<UINT>{MacroPage::kMenuDuplicate, MacroPage::kMenuRename,
                                 MacroPage::kMenuExport, MacroPage::kMenuDelete}));
    // Menu choices come back through OnPageMessage with the menu's message id, the way the dialog
    // host posts them.
    page->OnPageMessage(kMsgMacroListMenu, 0, MacroPage::kMenuDuplicate);
    Notify(MacroPage::kMacroList, VN_RCLICK, UINT(-1));
    EXPECT_EQ(
        dialogs->menus[1].Ids(),
        (std::vector<UINT>{MacroPage::kMenuNew, MacroPage::kMenuImport, MacroPage::kMenuPaste}));
    auto* list = Get<DListBox>(MacroPage::kMacroList);
    EXPECT_EQ(list->GetCurSel(), 0) << "a click on empty space keeps the shown macro selected";
    page->OnPageMessage(kMsgMacroListMenu, 0, MacroPage::kMenuPaste);
    // The original and two copies, named by CopyName with the first free numbers 1 and 2, and
    // neither copy takes the selection.
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(1), L"M - 1");
    EXPECT_EQ(list->GetItemText(2), L"M - 2");
    EXPECT_EQ(list->GetCurSel(), 0) << "the copies do not take the selection";
    // The comparison uses StoredRows of the ids in the item data, so the records were copied and
    // not only the name.
    EXPECT_EQ(StoredRows(int(list->GetItemData(2))), StoredRows(int(list->GetItemData(0))));
}

// An empty name is refused with T330 and a second name with T621; each time the row shows the
// stored name again, and no page event is sent.
TEST_F(MacroPageTest, ARefusedRenameShowsItsMessageAndTheStoredName) {
    AddMacro(L"Keep");
    auto* list = Get<DListBox>(MacroPage::kMacroList);
    ClickOn(MacroPage::kRenameButton);
    ASSERT_TRUE(list->IsEditing());
    list->GetEditor().SetText(L"");
    list->EndEdit(true);
    // Pump lets the ended edit's notification reach the page before the checks run.
    Pump();
    EXPECT_EQ(list->GetItemText(0), L"Keep");
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].message, L"T330");
    ClickOn(MacroPage::kRenameButton);
    list->GetEditor().SetText(L"Shitstorm");
    list->EndEdit(true);
    Pump();
    EXPECT_EQ(dialogs->messages.back().message, L"T621");
    EXPECT_EQ(list->GetItemText(0), L"Keep");
    EXPECT_TRUE(host->events.empty());
}

// Four records with delays 1 to 4; moving a record up swaps it with the one above, and each record
// carries its own delay, as the "desc type delay" rows show.
TEST_F(MacroPageTest, RecordButtonsEditTheStoredOrder) {
    const int id = AddMacro(L"M", {Record(2, 'A', 1, L"A"), Record(3, 'A', 2, L"A"),
                                   Record(2, 'B', 3, L"B"), Record(3, 'B', 4, L"B")});
    auto* records = Get<CRecordList>(MacroPage::kRecordList);
    EXPECT_EQ(records->GetCurSel(), 0);
    // Up on row 0 changes nothing.
    ClickOn(MacroPage::kRecordUp);
    EXPECT_EQ(StoredRows(id)[0], L"A 2 1") << "the first record stays first";
    records->SetCurSel(2);
    // Row 2 (B press, delay 3) goes above row 1 (A release, delay 2), and the selection follows it
    // to row 1.
    ClickOn(MacroPage::kRecordUp);
    EXPECT_EQ(records->GetCurSel(), 1);
    EXPECT_EQ(StoredRows(id), (std::vector<std::wstring>{L"A 2 1", L"B 2 3", L"A 3 2", L"B 3 4"}));
    // The shown rows match the stored ones, so each move is written at once.
    EXPECT_EQ(Rows(), StoredRows(id));
    records->SetCurSel(3);
    // Removing row 3 removes the last record; the selection falls to the new last row, 2.
    ClickOn(MacroPage::kRecordRemove);
    EXPECT_EQ(records->GetCurSel(), 2) << "the new last record after the last one went";
    EXPECT_EQ(StoredRows(id).size(), 3u);
}

// Type 2 rows show text 1173 and type 3 rows text 1174, both taken through T so they appear in the
// user's language.
TEST_F(MacroPageTest, RecordRowsNameTheirPressOrReleaseInTheUsersLanguage) {
    AddMacro(L"M", {Record(2, 'A', 1, L"A"), Record(3, 'A', 2, L"A")});
    auto* records = Get<CRecordList>(MacroPage::kRecordList);
    ASSERT_EQ(records->GetItemCount(), 2);
    EXPECT_EQ(records->ActionText(0), T(1173));
    EXPECT_EQ(records->ActionText(1), T(1174));
}

// Insert with no captured key shows T857; once a key is captured, Insert adds a press and a
// release of it after the selected record.
TEST_F(MacroPageTest, AKeyCapturedInTheKeyFieldIsInsertedAsAStroke) {
    const int id = AddMacro(L"M", {Record(2, 'A', 7, L"A"), Record(3, 'A', 8, L"A")});
    ClickOn(MacroPage::kInsertButton);
    EXPECT_EQ(dialogs->messages.back().message, L"T857") << "no key captured yet";

    ClickOn(MacroPage::kKeyCapture);
    ASSERT_TRUE(Get<CKeyCapture>(MacroPage::kKeyCapture)->IsCapturing());
    Key(VK_RSHIFT);
    EXPECT_EQ(page->CapturedKey(), 161) << "right Shift is told from left";
    // Keypad 7 with Num Lock off arrives as Home with the keypad's scan code.
    Notify(MacroPage::kKeyCapture, VN_CHECKKEY, VK_HOME, LPARAM(71) << 16);
    // The Home event with scan code 71 gives the same 103 that the recording test and
    // RecorderVirtualKey give for keypad 7.
    EXPECT_EQ(page->CapturedKey(), 103);
    Get<CRecordList>(MacroPage::kRecordList)->SetCurSel(0);
    // Inserted after row 0, the new press lands at 1 and its release at 2, and the old A release
    // moves to 3; the new press waits 10 before its release, and the selection lands on the
    // inserted release.
    ClickOn(MacroPage::kInsertButton);
    const std::vector<MacroRecord> stored = Stored(id);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[1].type, 2);
    EXPECT_EQ(stored[1].value, 103);
    EXPECT_EQ(stored[2].type, 3);
    EXPECT_EQ(stored[2].value, 103);
    EXPECT_EQ(stored[1].delay_time, 10);
    EXPECT_EQ(Get<CRecordList>(MacroPage::kRecordList)->GetCurSel(), 2);

    // A pause lengthens the wait after the selected event.
    ClickOn(MacroPage::kInsertDelayRadio);
    auto* delay = Get<MEdit>(MacroPage::kInsertDelay);
    delay->GetEditor().SetText(L"250");
    // HideEdit commits 250 without Return.
    delay->HideEdit();
    Get<CRecordList>(MacroPage::kRecordList)->SetCurSel(3);
    // A pause adds to the selected record's own delay: row 3 is the old A release with delay 8, so
    // 8 + 250 = 258.
    ClickOn(MacroPage::kInsertButton);
    EXPECT_EQ(Stored(id)[3].delay_time, 258);
}

// Keys 4 and 5 of the current profile play the macro, and key 6 of another profile plays it too
// but gets no task; saving queues one kTaskWriteKeys task per current-profile key behind a single
// wait dialog.
TEST_F(MacroPageTest, AnEditedMacroGoesAgainToTheKeysOfTheCurrentProfileThatPlayIt) {
    const int id = AddMacro(L"M", {Record(2, 'A', 1, L"A"), Record(3, 'A', 2, L"A")});
    const int profile = host->CurrentProfile();
    for (int code : {4, 5}) {
        KeyMacroData key;
        key.profile = profile;
        key.key_code = code;
        key.macro_type = 3;
        key.macro_value = id;
        database().SaveKeyMacro(key);
    }
    KeyMacroData other;
    other.profile = profile + 1;
    other.key_code = 6;
    other.macro_type = 3;
    other.macro_value = id;
    database().SaveKeyMacro(other);

    ClickOn(MacroPage::kSaveRecords);
    ASSERT_EQ(host->tasks.size(), 2u);
    EXPECT_EQ(host->tasks[0].code, kTaskWriteKeys);
    EXPECT_EQ(host->tasks[0].value, 4);
    EXPECT_EQ(host->tasks[1].value, 5);
    EXPECT_EQ(host->waitDialogs, 1);

    host->ready = false;  // nothing would run: nothing is queued
    ClickOn(MacroPage::kSaveRecords);
    // Unlike deleting, a save with no ready keyboard queues no task, so the count stays 2.
    EXPECT_EQ(host->tasks.size(), 2u);
}

// Export needs a macro; import names the macro after the file, not after macroinfo's name
// attribute, and leaves out the items it cannot take.
TEST_F(MacroPageTest, ImportReportsLeftOutRecordsAndExportNeedsAMacro) {
    ClickOn(MacroPage::kExportButton);  // disabled without a macro: nothing happens
    EXPECT_TRUE(dialogs->defaultNames.empty());
    // The menu's Export reaches the handler even without a macro and answers with T540.
    page->OnPageMessage(kMsgMacroListMenu, 0, MacroPage::kMenuExport);
    EXPECT_EQ(dialogs->messages.back().message, L"T540");

    const std::string file = data_ / "Burst.xml";
    // Of the two items, the "A" press is kept with its delay 10; the second, with value 7, is left
    // out and counted in the "skipped 1" message.
    std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?><macro>
<macroinfo name="x" times="2" type="1" delaytime="0"/><macroitems>
<item desc="A" type="2" value="65" delay_time="10"/><item desc="?" type="2" value="7" delay_time="10"/>
</macroitems></macro>)";
    dialogs->openPath = FromUtf8(file);
    ClickOn(MacroPage::kImportButton);
    auto* list = Get<DListBox>(MacroPage::kMacroList);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0), L"Burst");
    EXPECT_EQ(dialogs->messages.back().message, L"skipped 1");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"A 2 10"}));

    // A file that does not exist gives T862.
    dialogs->openPath = FromUtf8(data_ / "nothing.xml");
    ClickOn(MacroPage::kImportButton);
    EXPECT_EQ(dialogs->messages.back().message, L"T862");

    dialogs->savePath = FromUtf8(data_ / "out.xml");
    ClickOn(MacroPage::kExportButton);
    // Export offers the macro's name plus .xml as the default file name and writes to the chosen
    // path.
    EXPECT_EQ(dialogs->defaultNames.back(), L"Burst.xml");
    EXPECT_TRUE(std::filesystem::exists(data_ / "out.xml"));

    // A file named longer than a typed name may be: shortened, and the user is told.
    std::filesystem::copy_file(file, data_ / "Burst of keys.xml");
    dialogs->openPath = FromUtf8(data_ / "Burst of keys.xml");
    ClickOn(MacroPage::kImportButton);
    ASSERT_EQ(list->GetItemCount(), 2);
    // "Burst of keys" is cut to its first 10 characters, "Burst of k", and the message gives the
    // limit and the full name.
    EXPECT_EQ(list->GetItemText(1), L"Burst of k");
    EXPECT_EQ(dialogs->messages.back().message, L"shortened to 10: Burst of keys");
    // The same file again: a name of its own, as a new macro gets.
    dialogs->openPath = FromUtf8(file);
    ClickOn(MacroPage::kImportButton);
    ASSERT_EQ(list->GetItemCount(), 3);
    // Because "Burst" is taken, the number 1 is added after a space, unlike the " - 1" that pasted
    // copies get.
    EXPECT_EQ(list->GetItemText(2), L"Burst 1");
}

}  // namespace
}  // namespace macros_test
