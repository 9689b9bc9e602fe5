// The key page's keys: loading a profile's assignments into the keyboard view.
#include "KeyPageFixture.h"
#include "device/TaskCodes.h"
#include "vornui/Notifications.h"
#include "widgets/CKeyboardTips.h"
#include "widgets/KeyFuncControl.h"

namespace keys_test {
namespace {

// Key 30's row is stored under the second profile, not the current one, so the table below expects
// it unmarked; key 44 has no row at all.
TEST_F(KeyPageTest, LoadingMarksTheAssignedKeysWithTheirTips) {
    Store(4, kKeyDisabled, 1, L"T202");
    Store(5, kKeyShortcut, 13, L"stored");
    Store(6, kKeyMouse, 4, L"Wheel");
    Store(7, kKeySwitchProfile, 9, L"Gaming");
    Store(30, kKeyCombination, 4, L"A", ProfileId(1));  // another profile's key
    // The rows were written straight to the database after the fixture loaded the page, so the
    // view only shows them after a reload.
    page->Reload();
    // Every row: key code, checked, tip title, tip text.
    const struct {
        int code;
        int checked;
        const wchar_t* title;
        const wchar_t* text;
    } kKeys[] = {
        {4, 1, L"T202", L""},       {5, 1, L"T209", L"T713"}, {6, 1, L"T207", L""},
        {7, 1, L"T806", L"Gaming"}, {30, 0, L"", L""},        {44, 0, L"", L""},
    };
    // The texts come from the fixture's NumberTexts, so "T209" is text 209. A shortcut's tip shows
    // text 713 rather than its stored "stored", and a mouse key's tip text stays empty despite
    // "Wheel".
    for (const auto& key : kKeys) {
        const KeyInfo shown = Key(key.code);
        EXPECT_EQ(shown.checked, key.checked) << key.code;
        EXPECT_EQ(shown.tip_title, key.title) << key.code;
        EXPECT_EQ(shown.tip_text, key.text) << key.code;
    }

    // Another page changed the keys: the view follows.
    database().DeleteProfileKeys(Current());
    // The rows were deleted behind the page's back; only this event makes the view reread them,
    // which clears key 4's mark and key 5's title.
    page->OnPageEvent(PageEvent::KeysChanged);
    EXPECT_EQ(Key(4).checked, 0);
    EXPECT_EQ(Key(5).tip_title, L"");
}

}  // namespace
}  // namespace keys_test

namespace keys_test {
namespace {

using Tessarin::kTaskWriteKeys;

class KeyFlowTest : public KeyPageTest {
protected:
    /// Presses the key function list's first cell with `code`.
    void PickFunction(int code) {
        // Cell rectangles are relative to the list's paint rectangle, so each is shifted into
        // window coordinates before the click.
        KeyFuncControl& list = *page->Functions();
        for (const KeyFuncControl::Cell& cell : list.GetCells()) {
            if (cell.code != code) continue;
            CRect r = cell.rect;
            r.OffsetRect(list.GetPaintRect().left, list.GetPaintRect().top);
            Click(r.CenterPoint());
            return;
        }
        // A non-fatal failure: the test carries on, so a missing code shows up as this message
        // rather than a crash.
        ADD_FAILURE() << "no cell " << code;
    }
    int CheckedCode() {
        // A negative index means no cell is checked, which maps to 0; no cell in these tests uses
        // code 0.
        const int checked = page->Functions()->GetCheckedIndex();
        return checked < 0 ? 0 : page->Functions()->GetCells().at(size_t(checked)).code;
    }
    /// Fills `profile` with `count` rows of `type` on codes the layout does not have.
    void Fill(int type, int count) {
        // Hundreds of Store calls run inside one RunInTransaction call, and the lambda returns
        // true.
        database().RunInTransaction([&] {
            // Combination rows get value 4, every other kind value 1; each row goes to the current
            // profile from code 100 upward.
            for (int i = 0; i < count; ++i) Store(100 + i, type, type == kKeyCombination ? 4 : 1);
            return true;
        });
    }
};

TEST_F(KeyFlowTest, APickInTheFunctionListGoesToTheSelectedKeyAndOnlyThatKeyIsWritten) {
    // The key must be selected first; the pick is stored for whichever key is selected.
    ClickKey(4);
    EXPECT_EQ(page->SelectedKey(), 4);
    PickFunction(30);  // "1"
    KeyMacroData row = Row(4);
    EXPECT_EQ(row.macro_type, kKeyCombination);
    EXPECT_EQ(row.macro_value, 30);
    EXPECT_EQ(row.macro_value2, 0);
    // The stored description is the cell's own label for code 30.
    EXPECT_EQ(row.macro_desc, L"1");
    EXPECT_EQ(Key(4).checked, 1);
    EXPECT_EQ(Key(4).tip_title, L"T205");
    EXPECT_EQ(Key(4).tip_text, L"1");
    EXPECT_EQ(CheckedCode(), 30);
    // Exactly one task: the write covers key 4 alone, with one wait dialog and one KeysChanged
    // event for the other pages.
    ASSERT_EQ(host->tasks.size(), 1u);
    EXPECT_EQ(host->tasks[0].code, kTaskWriteKeys);
    EXPECT_EQ(host->tasks[0].value, 4) << "the value names the one key";
    EXPECT_EQ(host->waitDialogs, 1);
    EXPECT_EQ(host->events, std::vector<PageEvent>{PageEvent::KeysChanged});

    // The function row's cells store their descriptions.
    ClickKey(5);
    // Key 5 has no row, so selecting it leaves no cell checked.
    EXPECT_EQ(CheckedCode(), 0) << "key 5 keeps its own function";
    PickFunction(242);
    EXPECT_EQ(Row(5).macro_value, 242);
    // Cell 242 stores a description from the text table (text 260) rather than a label.
    EXPECT_EQ(Row(5).macro_desc, L"T260");

    // Back on key 4, the list marks its function again.
    ClickKey(4);
    // The checked cell follows the selected key's stored function, read back from its row.
    EXPECT_EQ(CheckedCode(), 30);
}

// A pick with no key selected, or with the Fn key clicked, stores nothing anywhere.
TEST_F(KeyFlowTest, NoKeyAndTheFnKeyTakeNothing) {
    // Picked before any key was clicked, so there is no key to write it to.
    PickFunction(30);
    // Beside every key: no key is selected.
    const CRect view = View().GetPaintRect();
    // The click lands 5 pixels inside the view's bottom-right corner. The test layout's keys end
    // at x 400 and y 40 of a 420 × 50 picture, so it hits no key.
    native::InjectMouseMove(Hwnd(), view.right - 5, view.bottom - 5);
    native::InjectMouseButton(Hwnd(), native::MouseButton::Left, true, view.right - 5,
                              view.bottom - 5);
    native::InjectMouseButton(Hwnd(), native::MouseButton::Left, false, view.right - 5,
                              view.bottom - 5);
    Pump();
    EXPECT_EQ(page->SelectedKey(), 0);
    PickFunction(31);
    // Even the menu's Disable entry does nothing with no key selected.
    Choose(kMsgKeyMenu, KeyPage::kMenuDisable);
    EXPECT_TRUE(dialogs->messages.empty());

    // Clicking the Fn key shows texts 365 and 366 and leaves the selection empty instead of
    // selecting it.
    ClickKey(kFnKeyCode);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].message, L"T365");
    EXPECT_EQ(dialogs->messages[0].caption, L"T366");
    EXPECT_EQ(page->SelectedKey(), 0);
    EXPECT_EQ(View().GetSelectIndex(), -1);
    PickFunction(32);
    ClickKey(kFnKeyCode, /*right=*/true);
    EXPECT_TRUE(dialogs->menus.empty()) << "the Fn key has no menu";

    // The final check covers every earlier attempt at once: no row in the current profile and no
    // task for the keyboard.
    std::vector<KeyMacroData> rows;
    database().LoadKeyMacros(Current(), 0, rows);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(host->tasks.empty());
}

TEST_F(KeyFlowTest, TheKeyMenuDisablesAndRestores) {
    const CPoint at = KeyRect(5).CenterPoint();
    // The first move only makes the key hovered; a second move while still on it is what shows the
    // tip.
    native::InjectMouseMove(Hwnd(), at.x, at.y);  // the key is hovered
    Pump();
    native::InjectMouseMove(Hwnd(), at.x + 1, at.y);  // still on it: the tip shows
    Pump();
    ASSERT_NE(View().GetTipsWindow(), nullptr);
    EXPECT_TRUE(View().GetTipsWindow()->IsShown()) << "hovering shows the key's tip";
    // A right click selects the key as well as opening its menu, and it hides the tip first.
    ClickKey(5, /*right=*/true);
    EXPECT_EQ(page->SelectedKey(), 5);
    EXPECT_FALSE(View().GetTipsWindow()->IsShown()) << "the menu is not covered by the tip";
    ASSERT_EQ(dialogs->menus.size(), 1u);
    EXPECT_EQ(dialogs->menus[0].message, kMsgKeyMenu);
    // Nine entries in this order; the first row's text is text 201.
    EXPECT_EQ(dialogs->menus[0].Ids(),
              (std::vector<UINT>{606, 608, 609, 610, 611, 612, 613, 614, 607}));
    EXPECT_EQ(dialogs->menus[0].rows[0].text, L"T201");

    // Disable stores type kKeyDisabled with value 1 and text 202 as its description, which the tip
    // then shows as its title.
    Choose(kMsgKeyMenu, KeyPage::kMenuDisable);
    KeyMacroData row = Row(5);
    EXPECT_EQ(row.macro_type, kKeyDisabled);
    EXPECT_EQ(row.macro_value, 1);
    EXPECT_EQ(row.macro_desc, L"T202");
    EXPECT_EQ(Key(5).tip_title, L"T202");

    Choose(kMsgKeyMenu, KeyPage::kMenuRestore);
    // Row returns the fixture's -1 when GetKeyMacro finds nothing, so -1 means the row was
    // deleted.
    EXPECT_EQ(Row(5).macro_type, -1) << "the row is gone";
    EXPECT_EQ(Key(5).checked, 0);
    EXPECT_EQ(Key(5).tip_title, L"");
    EXPECT_EQ(View().GetSelectIndex(), -1);
    // Disable and Restore each write key 5 to the keyboard, hence two tasks, the second naming key
    // 5.
    ASSERT_EQ(host->tasks.size(), 2u);
    EXPECT_EQ(host->tasks[1].value, 5);
}

TEST_F(KeyFlowTest, TheCustomKeyDialogOpensForMacrosAndShortcutsUnderTheLimit) {
    // This stands in for the dialog: it writes the shortcut row itself and reports success, and
    // the page then refreshes key 6 and writes it.
    dialogs->editKey = [this](const CustomKeyRequest& request) {
        Store(request.keyCode, kKeyShortcut, 13, L"", request.profile);
        return true;
    };
    ClickKey(6, /*right=*/true);
    Choose(kMsgKeyMenu, KeyPage::kMenuShortcut);
    ASSERT_EQ(dialogs->edits.size(), 1u);
    EXPECT_EQ(dialogs->edits[0].keyCode, 6);
    EXPECT_EQ(dialogs->edits[0].profile, Current());
    EXPECT_EQ(dialogs->edits[0].mode, kKeyShortcut);
    // The tip now comes from the row the script stored, text 713 for a shortcut.
    EXPECT_EQ(Key(6).tip_text, L"T713");
    ASSERT_EQ(host->tasks.size(), 1u);
    EXPECT_EQ(host->tasks[0].value, 6);

    // Cancelled: nothing is written.
    dialogs->editKey = nullptr;
    // With no script the request is still recorded with macro mode, but no further task follows.
    Choose(kMsgKeyMenu, KeyPage::kMenuMacro);
    EXPECT_EQ(dialogs->edits.back().mode, kKeyMacro);
    EXPECT_EQ(host->tasks.size(), 1u);
}

TEST_F(KeyFlowTest, EveryKindOfFunctionHasItsMenuRowAndDialogMode) {
    // Every row: menu row, dialog mode.
    const std::pair<UINT, int> kRows[] = {
        {KeyPage::kMenuMacro, kKeyMacro},
        {KeyPage::kMenuShortcut, kKeyShortcut},
        {KeyPage::kMenuCombination, kKeyCombination},
        {KeyPage::kMenuProgram, kKeyStartProgram},
        {KeyPage::kMenuWebPage, kKeyOpenWebPage},
        {KeyPage::kMenuText, kKeyPasteText},
        {KeyPage::kMenuSwitchProfile, kKeySwitchProfile},
    };
    // One right click selects key 30, and every menu entry below acts on that key.
    ClickKey(30, /*right=*/true);
    for (const auto& [row, mode] : kRows) {
        Choose(kMsgKeyMenu, row);
        ASSERT_FALSE(dialogs->edits.empty());
        EXPECT_EQ(dialogs->edits.back().mode, mode) << row;
        EXPECT_EQ(dialogs->edits.back().keyCode, 30);
    }
    // The last entry is the profile switch, whose request carries the fixture's three profiles.
    EXPECT_EQ(dialogs->edits.back().profiles.size(), 3u) << "a switch offers the profiles";
}

TEST_F(KeyFlowTest, TwoHundredKeysOfAKindRefuseTheNext) {
    // Fill writes 199 shortcuts and key 6 adds one macro, making 200. Both entries are refused, so
    // macros and shortcuts are counted together.
    Fill(kKeyShortcut, 199);  // with key 6 below: 200
    Store(6, kKeyMacro, 1);
    ClickKey(7, /*right=*/true);
    for (UINT row : {KeyPage::kMenuMacro, KeyPage::kMenuShortcut}) {
        Choose(kMsgKeyMenu, row);
        EXPECT_EQ(dialogs->messages.back().message, L"T363");
        EXPECT_EQ(dialogs->messages.back().caption, L"T364");
    }
    EXPECT_TRUE(dialogs->edits.empty());

    // Combination picks have their own limit and a refusal with texts 367 and 368.
    Fill(kKeyCombination, 200);
    ClickKey(7);
    PickFunction(30);
    EXPECT_EQ(dialogs->messages.back().message, L"T367");
    EXPECT_EQ(dialogs->messages.back().caption, L"T368");
    EXPECT_EQ(Row(7).macro_type, -1);
    EXPECT_TRUE(host->tasks.empty());
    // A refused pick must not leave its cell checked in the list.
    EXPECT_EQ(CheckedCode(), 0) << "the list does not keep the refused pick";
}

}  // namespace
}  // namespace keys_test

namespace keys_test {
namespace {

// The key action (message 1092, also sent by `Tessarin --key-action`) carries out only the
// functions of the current profile that run on this computer.
TEST_F(KeyPageTest, KeyActionsRunOnlyComputerFunctionsOfTheCurrentProfile) {
    KeyAssignments assignments(database());
    KeyMacroData stored;
    // Every row: key code, profile row (0 current, 1 another), function.
    const struct {
        int key;
        int profileRow;
        KeyFunction function;
    } kRows[] = {
        {4, 0, {kKeyOpenWebPage, 0, 0, 0, L"example.org/a", L""}},
        {5, 0, {kKeyPasteText, 0, 0, 0, L"Kind regards", L""}},
        {6, 0, {kKeyStartProgram, 0, 0, 0, L"editor.desktop", L"/opt/editor.desktop"}},
        {7, 0, {kKeyShortcut, 13, 0, 0, L"", L""}},
        {30, 1, {kKeyOpenWebPage, 0, 0, 0, L"other.org", L""}},
        {44, 0, {kKeyCombination, 4, 1, 0, L"Ctrl+A", L""}},
    };
    // Key 30's row goes to the second profile, so pressing key 30 must not open its address.
    for (const auto& row : kRows)
        ASSERT_GT(assignments.Store(ProfileId(row.profileRow), row.key, row.function, stored), 0);
    // Every key message returns 1, including key 99 (not in the layout), key 0, the shortcut and
    // the combination, even though only three of them run anything.
    for (int key : {4, 5, 6, 7, 30, 44, 99, 0})
        EXPECT_EQ(window->OnWindowMessage(kMsgKeyAction, 0, key), 1);
    EXPECT_EQ(*actions,
              (std::vector<WideString>{L"open https://example.org/a", L"paste Kind regards",
                                       L"program /opt/editor.desktop"}));
    // Running computer functions never writes anything to the keyboard.
    EXPECT_TRUE(host->tasks.empty());
}

// Imported program, address and paste keys run nothing until the user allowed them in the one
// confirmation, which lists each key with its full value, line breaks shown.
TEST_F(KeyPageTest, ImportedActionsWaitForOneConfirmationListingEveryValue) {
    KeyAssignments assignments(database());
    KeyMacroData stored;
    const struct {
        int key;
        KeyFunction function;
    } kRows[] = {
        {4, {kKeyOpenWebPage, 0, 0, 0, L"example.org/a", L""}},
        {5, {kKeyPasteText, 0, 0, 0, L"line one\nline two\r\n", L""}},
        {6, {kKeyStartProgram, 0, 0, 0, L"readme.desktop", L"/home/u/Downloads/readme.desktop"}},
    };
    for (const auto& row : kRows) {
        ASSERT_GT(assignments.Store(ProfileId(0), row.key, row.function, stored), 0);
        // The id recorded in the stored row's macro_value is what gets marked unconfirmed.
        ASSERT_TRUE(database().MarkActionUnconfirmed(stored.macro_value));
    }
    // After the reload, an unconfirmed key's tip text includes text 1117.
    page->LoadKeyPage();
    EXPECT_NE(Key(5).tip_text.find(L"T1117"), WideString::npos) << "the key page marks them";
    // Unconfirmed keys only post notice 1114 through the host, once per press.
    for (int key : {4, 5, 6}) window->OnWindowMessage(kMsgKeyAction, 0, key);
    EXPECT_TRUE(actions->empty()) << "nothing runs";
    EXPECT_EQ(host->notices, std::vector<WideString>(3, L"T1114"));
    // While hidden, the notice goes through the runner's Notify instead of the host.
    host->visible = false;  // in the tray: the desktop hears it
    window->OnWindowMessage(kMsgKeyAction, 0, 4);
    EXPECT_EQ(*actions, std::vector<WideString>{L"notify T1114"});
    actions->clear();
    host->visible = true;

    // Shown, the page asks once; declined, it asks again only when shown again.
    dialogs->confirm = false;
    // The question is posted, not asked at once; RunPosted delivers it.
    page->OnShown(true);
    page->LoadKeyPage();
    host->RunPosted();
    ASSERT_EQ(dialogs->questions.size(), 1u);
    EXPECT_EQ(dialogs->questions[0].caption, L"T1109");
    // Texts 1112, 1113 and 1111 are the web, paste and program lines, formatted "name=value". Line
    // breaks in the value are shown escaped, so every entry stays on one line.
    EXPECT_EQ(dialogs->questions[0].message,
              L"T1110\n\n"
              L"T1112 K4=example.org/a\n"
              L"T1113 K5=line one\\nline two\\r\\n\n"
              L"T1111 K6=/home/u/Downloads/readme.desktop");
    // A reload without being shown again does not repeat the declined question.
    page->LoadKeyPage();
    host->RunPosted();
    EXPECT_EQ(dialogs->questions.size(), 1u);
    window->OnWindowMessage(kMsgKeyAction, 0, 4);
    EXPECT_TRUE(actions->empty());

    dialogs->confirm = true;
    // Being shown again asks a second time; once accepted, the mark leaves key 5's tip.
    page->OnShown(true);
    host->RunPosted();
    EXPECT_EQ(dialogs->questions.size(), 2u);
    EXPECT_EQ(Key(5).tip_text.find(L"T1117"), WideString::npos);
    for (int key : {4, 5, 6}) window->OnWindowMessage(kMsgKeyAction, 0, key);
    EXPECT_EQ(*actions, (std::vector<WideString>{L"open https://example.org/a",
                                                 L"paste line one\nline two\r\n",
                                                 L"program /home/u/Downloads/readme.desktop"}));
    // No action waits for confirmation any more, so showing the page asks nothing.
    page->OnShown(true);
    host->RunPosted();
    EXPECT_EQ(dialogs->questions.size(), 2u) << "nothing waits any more";
}

// A program or web page that cannot open says which one failed.
TEST_F(KeyPageTest, AKeyThatCannotOpenSaysWhat) {
    KeyAssignments assignments(database());
    KeyMacroData stored;
    ASSERT_GT(assignments.Store(ProfileId(0), 4, {kKeyOpenWebPage, 0, 0, 0, L"a.org", L""}, stored),
              0);
    ASSERT_GT(assignments.Store(ProfileId(0), 6, {kKeyStartProgram, 0, 0, 0, L"gone", L"/opt/gone"},
                                stored),
              0);
    *opens = false;
    window->OnWindowMessage(kMsgKeyAction, 0, 4);
    window->OnWindowMessage(kMsgKeyAction, 0, 6);
    // Text 1116 takes the opened address (with the https scheme added) and text 1115 takes the
    // program path.
    EXPECT_EQ(host->notices, (std::vector<WideString>{L"T1116 https://a.org", L"T1115 /opt/gone"}));
    host->visible = false;
    window->OnWindowMessage(kMsgKeyAction, 0, 6);
    EXPECT_EQ(actions->back(), L"notify T1115 /opt/gone");
}

TEST_F(KeyPageTest, AProfileSwitchKeyMakesItsProfileCurrentAndWritesIt) {
    KeyAssignments assignments(database());
    KeyMacroData stored;
    // The target profile's id is kept in the function's second string.
    const KeyFunction toThird{kKeySwitchProfile, 0, 0, 0, L"T65 3", std::to_wstring(ProfileId(2))};
    ASSERT_GT(assignments.Store(ProfileId(0), 4, toThird, stored), 0);
    // A marked key in the target profile shows whether the view switched along with the profile.
    Store(5, kKeyDisabled, 1, L"T202", ProfileId(2));
    // With the window hidden, the switch writes the keyboard without a wait dialog.
    host->visible = false;  // in the tray: no wait dialog pops up

    window->OnWindowMessage(kMsgKeyAction, 0, 4);
    EXPECT_EQ(Current(), ProfileId(2));
    EXPECT_EQ(database().GetActiveProfile(), ProfileId(2));
    EXPECT_EQ(List().GetCurSel(), 2);
    EXPECT_EQ(Key(5).checked, 1) << "the page shows the new profile";
    EXPECT_EQ(host->TaskCodes(), std::vector<int>{Tessarin::kTaskSwitchProfile});
    EXPECT_EQ(host->waitDialogs, 0);
    EXPECT_EQ(host->events, std::vector<PageEvent>{PageEvent::ProfileChanged});

    // In the new profile key 4 has no function: nothing more happens.
    window->OnWindowMessage(kMsgKeyAction, 0, 4);
    EXPECT_EQ(host->tasks.size(), 1u);
}

TEST(KeyActionAddress, AnAddressWithoutSchemeOpensOverHttps) {
    // Every row: stored address, address opened.
    const std::pair<const wchar_t*, const wchar_t*> kAddresses[] = {
        {L"example.org", L"https://example.org"},
        {L"www.example.org/a?b=1", L"https://www.example.org/a?b=1"},
        {L"  http://example.org  ", L"http://example.org"},
        {L"HTTPS://Example.org", L"HTTPS://Example.org"},
        {L"ftp://files.example.org", L"ftp://files.example.org"},
        {L"mailto:ann@example.org", L"mailto:ann@example.org"},
        {L"localhost:8080/x", L"https://localhost:8080/x"},
        {L"-n", L"https://-n"},
        {L"ü://x", L"https://ü://x"},
        {L"   ", L""},
    };
    for (const auto& [stored, opened] : kAddresses) EXPECT_EQ(AddressWithScheme(stored), opened);
}

}  // namespace
}  // namespace keys_test
