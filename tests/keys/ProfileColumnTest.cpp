// The key page's profile column: selecting, making, deleting and renaming profiles with the list,
// its buttons and its menu, what each tells the other pages and writes to the keyboard, and the
// profile files it exports and imports.
#include <filesystem>
#include <fstream>

#include "KeyPageFixture.h"
#include "base/TextConvert.h"
#include "device/TaskCodes.h"
#include "storage/ProfileApplications.h"
#include "vornui/Notifications.h"

namespace keys_test {
namespace {

using Tessarin::kTaskSwitchProfile;
using Tessarin::kTaskWriteAllKeys;
using Events = std::vector<PageEvent>;

class ProfileColumnTest : public KeyPageTest {
protected:
    WideString File(const std::string& name) { return FromUtf8(data_ / name); }
};

TEST_F(ProfileColumnTest, PressingARowMakesItCurrentAndActiveAndWritesIt) {
    ASSERT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetCurSel(), 0);
    Store(4, kKeyDisabled, 1, L"off", ProfileId(1));

    PressRow(1);
    EXPECT_EQ(Current(), ProfileId(1));
    EXPECT_EQ(database().GetActiveProfile(), ProfileId(1));
    EXPECT_EQ(host->events, Events{PageEvent::ProfileChanged});
    EXPECT_EQ(host->TaskCodes(), std::vector<int>{kTaskSwitchProfile});
    EXPECT_EQ(host->waitDialogs, 1);
    EXPECT_EQ(Key(4).checked, 1) << "the view shows the new profile's keys";

    PressRow(1);  // the row that is already current
    EXPECT_EQ(host->tasks.size(), 1u);
    PressRow(0);
    EXPECT_EQ(Key(4).checked, 0);
}

TEST_F(ProfileColumnTest, NewAndDeleteKeepAValidCurrentProfile) {
    ClickOn(ProfilePanel::kNew);
    ASSERT_EQ(List().GetItemCount(), 4);
    EXPECT_EQ(List().GetItemText(3), L"T65 4");
    EXPECT_EQ(List().GetCurSel(), 3);
    EXPECT_EQ(Current(), ProfileId(3));
    // The new current profile is announced before the longer list: whoever follows the user's
    // choice (the per-application profiles) has it when the list changes.
    EXPECT_EQ(host->events, (Events{PageEvent::ProfileChanged, PageEvent::ProfilesChanged}));
    EXPECT_EQ(host->TaskCodes(), std::vector<int>{kTaskSwitchProfile});

    // Cancelled: nothing changes.
    dialogs->confirm = false;
    ClickOn(ProfilePanel::kDelete);
    ASSERT_EQ(dialogs->questions.size(), 1u);
    EXPECT_EQ(dialogs->questions[0].message, L"T290");
    EXPECT_EQ(dialogs->questions[0].caption, L"T291");
    EXPECT_EQ(List().GetItemCount(), 4);

    // Deleting the current profile selects the one before it, which the keyboard receives.
    dialogs->confirm = true;
    const int deleted = Current();
    host->events.clear();
    host->tasks.clear();
    ClickOn(ProfilePanel::kDelete);
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetCurSel(), 2);
    EXPECT_EQ(Current(), ProfileId(2));
    EXPECT_NE(Current(), deleted);
    EXPECT_EQ(host->events, (Events{PageEvent::ProfileChanged, PageEvent::ProfilesChanged}));
    EXPECT_EQ(host->TaskCodes(), std::vector<int>{kTaskSwitchProfile});

    // The first profile, which is the active one: the next one becomes first, current, active.
    PressRow(0);
    ClickOn(ProfilePanel::kDelete);
    EXPECT_EQ(List().GetCurSel(), 0);
    EXPECT_EQ(Current(), ProfileId(0));
    EXPECT_EQ(database().GetActiveProfile(), Current());
    EXPECT_EQ(host->TaskCodes().back(), kTaskSwitchProfile);

    // The last profile is never deleted.
    ClickOn(ProfilePanel::kDelete);
    ASSERT_EQ(List().GetItemCount(), 1);
    const size_t asked = dialogs->questions.size();
    ClickOn(ProfilePanel::kDelete);
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(dialogs->questions.size(), asked);
}

TEST_F(ProfileColumnTest, RenameEditsInPlaceAndRefusesEmptyOrForbiddenNames) {
    PressRow(1);
    ClickOn(ProfilePanel::kRename);
    ASSERT_TRUE(List().IsEditing());
    EXPECT_EQ(List().GetEditItem(), 1);
    List().GetEditor().SetText(L"Gaming");
    List().EndEdit(true);
    Pump();
    WideString stored;
    database().GetProfileName(ProfileId(1), stored);
    EXPECT_EQ(stored, L"Gaming");
    EXPECT_EQ(List().GetItemText(1), L"Gaming");
    EXPECT_EQ(host->events.back(), PageEvent::ProfilesChanged);

    for (const WideString& refused : {WideString(L"My FUCK up"), WideString()}) {
        List().ShowEdit();
        List().GetEditor().SetText(refused);
        List().EndEdit(true);
        Pump();
        ASSERT_FALSE(dialogs->messages.empty());
        EXPECT_EQ(dialogs->messages.back().message, L"T330");
        EXPECT_EQ(dialogs->messages.back().caption, L"T33");
        EXPECT_EQ(List().GetItemText(1), L"Gaming");
        database().GetProfileName(ProfileId(1), stored);
        EXPECT_EQ(stored, L"Gaming");
    }
}

TEST_F(ProfileColumnTest, TheListsMenuActsOnTheRowRightClicked) {
    // Opening the menu changes nothing: the current profile stays, the keyboard hears nothing.
    PressRow(2, /*right=*/true);
    EXPECT_EQ(Current(), ProfileId(0));
    EXPECT_EQ(List().GetCurSel(), 0);
    EXPECT_TRUE(host->tasks.empty());
    ASSERT_EQ(dialogs->menus.size(), 1u);
    EXPECT_EQ(dialogs->menus[0].message, kMsgProfileMenu);
    EXPECT_EQ(dialogs->menus[0].Ids(), (std::vector<UINT>{604, 605, 606, 607, 608, 609}));
    // The entry acts on the row clicked; deleting another profile keeps the current one.
    const int removed = ProfileId(2);
    Choose(kMsgProfileMenu, ProfilePanel::kMenuDelete);
    EXPECT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(Current(), ProfileId(0));
    WideString name;
    EXPECT_FALSE(database().GetProfileName(removed, name));
    EXPECT_TRUE(host->tasks.empty());

    // Renaming from the menu edits the row clicked, not the current one.
    PressRow(1, /*right=*/true);
    Choose(kMsgProfileMenu, ProfilePanel::kMenuRename);
    ASSERT_TRUE(List().IsEditing());
    EXPECT_EQ(List().GetEditItem(), 1);
    List().EndEdit(false);
    // A button after a menu was dismissed acts on the selected row again.
    PressRow(1, /*right=*/true);
    ClickOn(ProfilePanel::kRename);
    EXPECT_EQ(List().GetEditItem(), 0);
    List().EndEdit(false);

    // Beside the rows: the menu opens and the current profile stays selected.
    const size_t menus = dialogs->menus.size();
    const CRect list = List().GetPaintRect();
    native::InjectMouseMove(Hwnd(), list.left + 60, list.bottom - 5);
    native::InjectMouseButton(Hwnd(), native::MouseButton::Right, true, list.left + 60,
                              list.bottom - 5);
    native::InjectMouseButton(Hwnd(), native::MouseButton::Right, false, list.left + 60,
                              list.bottom - 5);
    Pump();
    EXPECT_EQ(dialogs->menus.size(), menus + 1);
    EXPECT_EQ(List().GetCurSel(), host->Profiles().SelectedIndex());
    EXPECT_GE(List().GetCurSel(), 0);
    Choose(kMsgProfileMenu, ProfilePanel::kMenuNew);
    EXPECT_EQ(List().GetItemCount(), 3);
}

TEST_F(ProfileColumnTest, ExportThenImportCopiesTheAssignmentsAndReportsRowsLeftOut) {
    Store(4, kKeyCombination, 30, L"1");
    Store(5, kKeyShortcut, 13, L"T713");
    Store(6, kKeyDisabled, 1, L"T202");
    dialogs->savePath = File("Gaming.xml");
    ClickOn(ProfilePanel::kExport);
    ASSERT_EQ(dialogs->defaultNames.size(), 1u);
    EXPECT_EQ(dialogs->defaultNames[0], L"T65 1");
    EXPECT_EQ(dialogs->fileFilters[0][0].patterns, std::vector<WideString>{L"*.xml"});
    ASSERT_TRUE(std::ifstream(data_ / "Gaming.xml").good());

    PressRow(2);
    host->events.clear();
    host->tasks.clear();
    dialogs->openPath = File("Gaming.xml");
    ClickOn(ProfilePanel::kImport);
    EXPECT_EQ(List().GetItemText(2), L"Gaming");
    EXPECT_EQ(Current(), ProfileId(2));
    for (int code : {4, 5, 6}) {
        EXPECT_EQ(Row(code).macro_type, Row(code, ProfileId(0)).macro_type) << code;
        EXPECT_EQ(Row(code).macro_value, Row(code, ProfileId(0)).macro_value) << code;
    }
    EXPECT_EQ(Key(5).checked, 1);
    EXPECT_EQ(host->TaskCodes(), std::vector<int>{kTaskWriteAllKeys});
    EXPECT_EQ(host->events, (Events{PageEvent::ProfileChanged, PageEvent::ProfilesChanged}));
    EXPECT_TRUE(dialogs->messages.empty());

    // A file with a key this keyboard lacks and a macro new to it.
    std::ofstream(data_ / "Other.xml")
        << "<profile><keyitems>"
           "<item key_code=\"99\" macro_type=\"1\" macro_value=\"1\"/>"
           "<item key_code=\"7\" macro_type=\"3\" macro_value=\"5\" macro_desc=\"m\"/>"
           "</keyitems><macroinfo name=\"m\" macro_id=\"5\"/>"
           "<macroitems><item type=\"2\" value=\"65\"/></macroitems></profile>";
    host->events.clear();
    dialogs->openPath = File("Other.xml");
    ClickOn(ProfilePanel::kImport);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].message, L"skipped 1");
    EXPECT_EQ(dialogs->messages[0].caption, L"T810");
    EXPECT_EQ(Row(7).macro_type, kKeyMacro);
    EXPECT_EQ(Row(99).macro_type, -1);
    EXPECT_EQ(host->events.back(), PageEvent::MacrosChanged);

    // A file that is no profile changes nothing and says so; so does a place that cannot be
    // written.
    std::ofstream(data_ / "Broken.xml") << "<macro/>";
    dialogs->openPath = File("Broken.xml");
    ClickOn(ProfilePanel::kImport);
    EXPECT_EQ(dialogs->messages.back().message, L"T811");
    EXPECT_EQ(List().GetItemText(2), L"Other");

    // Names longer than a typed one are shortened, and the message lists them as they were.
    std::filesystem::copy_file(data_ / "Other.xml", data_ / "Other keyboard.xml");
    dialogs->openPath = File("Other keyboard.xml");
    ClickOn(ProfilePanel::kImport);
    EXPECT_EQ(List().GetItemText(2), L"Other keyb");
    EXPECT_EQ(dialogs->messages.back().message, L"shortened to 10: Other keyboard");
    dialogs->savePath = File("missing-folder/x.xml");
    ClickOn(ProfilePanel::kExport);
    EXPECT_EQ(dialogs->messages.back().message, L"T812");
}

// "Use for application…": the applications chosen are stored with the profile (taken from any
// other), and the other pages hear it; a cancelled dialog changes nothing.
TEST_F(ProfileColumnTest, UseForApplicationStoresTheChosenApplications) {
    ProfileApplications applications(database());
    ASSERT_TRUE(applications.Set(ProfileId(0), {L"firefox"}));
    host->events.clear();
    dialogs->chosenApplications = std::vector<WideString>{L"firefox", L"game.exe"};
    // Chosen while the menu's own loop still runs: it is for the row clicked all the same.
    dialogs->whileMenuOpen = [this] { Choose(kMsgProfileMenu, ProfilePanel::kMenuApplications); };
    PressRow(1, /*right=*/true);
    EXPECT_EQ(dialogs->applicationDialogs, std::vector<WideString>{L"T65 2"});
    EXPECT_EQ(applications.Of(ProfileId(1)), (std::vector<WideString>{L"firefox", L"game.exe"}));
    EXPECT_TRUE(applications.Of(ProfileId(0)).empty());
    EXPECT_EQ(host->events, Events{PageEvent::ProfilesChanged});

    dialogs->chosenApplications.reset();
    Choose(kMsgProfileMenu, ProfilePanel::kMenuApplications);
    EXPECT_EQ(applications.Of(ProfileId(1)).size(), 2u);
    EXPECT_EQ(host->events.size(), 1u);
}

// Scripts and the focused application reach the column without its dialogs.
TEST_F(ProfileColumnTest, FollowingAndScriptedImportAskNothing) {
    page->Profiles().FollowTo(ProfileId(2));
    EXPECT_EQ(Current(), ProfileId(2));
    EXPECT_EQ(List().GetCurSel(), 2);
    EXPECT_EQ(host->TaskCodes(), std::vector<int>{Tessarin::kTaskSwitchProfile});
    EXPECT_EQ(host->waitDialogs, 0);
    EXPECT_EQ(host->events, Events{PageEvent::ProfileChanged});
    page->Profiles().FollowTo(ProfileId(2));  // already current
    EXPECT_EQ(host->tasks.size(), 1u);

    std::ofstream(data_ / "Broken.xml") << "<macro/>";
    EXPECT_FALSE(page->Profiles().ImportFrom(File("Broken.xml"), false));
    std::ofstream(data_ / "Other.xml")
        << "<profile><keyitems>"
           "<item key_code=\"99\" macro_type=\"1\" macro_value=\"1\"/>"
           "</keyitems></profile>";
    EXPECT_TRUE(page->Profiles().ImportFrom(File("Other.xml"), false));
    EXPECT_TRUE(dialogs->messages.empty()) << "a script is not asked to click a message away";
    EXPECT_EQ(List().GetItemText(2), L"Other");
}

}  // namespace
}  // namespace keys_test
