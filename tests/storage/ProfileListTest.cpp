// The profile list model: first start, new names, the 200-profile limit, delete, rename with the
// forbidden words, names shown in the current language, and which profile is current and active.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "StorageTestSupport.h"
#include "base/TextConvert.h"
#include "storage/ForbiddenWords.h"
#include "storage/ProfileList.h"
#include "storage/UniqueName.h"

namespace {

// Language services as the application shell provides them; the language can be switched.
struct FakeLanguage {
    int language = 1033;
    std::map<int, WideString> profileWord = {
        {1033, L"Profile"}, {1049, L"Профиль"},   {2052, L"配置方案"},
        {1029, L"Profil"},  {1031, L"Profil-DE"},
    };

    ProfileTexts Texts() {
        ProfileTexts texts;
        // Only text number 65 yields the default-name word in the current language; every other
        // number reads as an empty string.
        texts.loadText = [this](int number) {
            return number == 65 ? profileWord[language] : WideString();
        };
        texts.currentLanguage = [this] { return language; };
        // Replaces the longest leading known word of a stored name with the current word. For
        // example, "Profil 5" with current "Profile" fails the "Profile" and "Profil-DE" prefixes,
        // matches "Profil" and becomes "Profile" + " 5".
        texts.localiseDefaultName = [](const WideString& name, const std::vector<WideString>& words,
                                       const WideString& current) {
            // A name that already starts with the current word is returned untouched; rfind at
            // position 0 is a starts-with test.
            if (name.rfind(current, 0) == 0) return name;
            std::vector<WideString> sorted = words;
            // The longest words are tried first, because "Profil" is a prefix of "Profile".
            // Otherwise "Profile 1" under current "Профиль" could match "Profil" and come out as
            // "Профильe 1". stable_sort keeps the given order among words of equal length.
            std::stable_sort(
                sorted.begin(), sorted.end(),
                [](const WideString& a, const WideString& b) { return a.size() > b.size(); });
            for (const WideString& word : sorted) {
                if (name.rfind(word, 0) == 0) return current + name.substr(word.size());
            }
            return name;
        };
        return texts;
    }
};

// Each test gets a fresh temporary folder and a database opened there under the device name "K",
// so no profiles or config rows carry over between tests.
class ProfileListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K")); }
    // Collects the names as the list shows them, which may differ from the names stored in the
    // database.
    std::vector<WideString> Shown(const ProfileList& list) {
        std::vector<WideString> names;
        for (const ProfileItem& item : list.Items()) names.push_back(item.shownName);
        return names;
    }
    TempFolder folder;
    DeviceDatabase database;
    FakeLanguage language;
};

TEST_F(ProfileListTest, FirstStartMakesThreeDefaultsAndTheConfigRows) {
    ProfileList list(database, language.Texts());
    const ProfileAction action = list.Load();
    EXPECT_TRUE(action.loadKeyPage);
    EXPECT_FALSE(action.applyToKeyboard);  // the keyboard is not written on load
    // Default names are the word from text 65 followed by numbers 1 to 3.
    EXPECT_EQ(Shown(list), (std::vector<WideString>{L"Profile 1", L"Profile 2", L"Profile 3"}));
    EXPECT_EQ(list.SelectedIndex(), 0);
    EXPECT_EQ(list.CurrentProfile(), list.Items()[0].id);
    EXPECT_EQ(database.GetActiveProfile(), list.Items()[0].id);
    // Eleven rows: the same rows that DefaultConfigRowsInOrder in SchemaTest lists one by one.
    EXPECT_EQ(QueryInt(database, "SELECT count(*) FROM t_configdata"), 11);

    // A second load finds them and makes nothing new.
    ProfileList again(database, language.Texts());
    // Loading a file that already has profiles leaves both the profile count and the config count
    // as they were.
    again.Load();
    EXPECT_EQ(again.Items().size(), 3u);
    EXPECT_EQ(QueryInt(database, "SELECT count(*) FROM t_configdata"), 11);
}

TEST_F(ProfileListTest, LoadSelectsTheActiveProfileOrElseTheFirst) {
    ProfileList list(database, language.Texts());
    list.Load();
    // Select also writes the active mark, and that mark is what the reloaded list uses to pick
    // index 2.
    list.Select(2);
    ProfileList reloaded(database, language.Texts());
    reloaded.Load();
    EXPECT_EQ(reloaded.SelectedIndex(), 2);

    // Clears the mark on every profile, so no profile is active. Load then selects index 0 and
    // writes the mark onto it.
    database.Execute("UPDATE t_profile_data SET status = 0");
    reloaded.Load();
    EXPECT_EQ(reloaded.SelectedIndex(), 0);
    EXPECT_EQ(database.GetActiveProfile(), reloaded.Items()[0].id);
}

TEST_F(ProfileListTest, NewTakesTheFirstFreeNumberAndStopsAt200) {
    ProfileList list(database, language.Texts());
    list.Load();
    const int active = database.GetActiveProfile();
    // New asks for the keyboard to be written but leaves the active mark on the profile that had
    // it.
    ProfileAction action = list.New();
    EXPECT_TRUE(action.applyToKeyboard);
    EXPECT_EQ(list.Items().back().shownName, L"Profile 4");
    EXPECT_EQ(list.SelectedIndex(), 3);
    EXPECT_EQ(list.CurrentProfile(), list.Items().back().id);
    EXPECT_EQ(database.GetActiveProfile(), active);  // new profiles are current, not active

    // Deleting "Profile 2" frees the number 2, and the next New takes that lowest free number
    // rather than one past the highest.
    list.Select(1);
    list.Delete(nullptr);  // "Profile 2"
    list.New();
    EXPECT_EQ(list.Items().back().shownName, L"Profile 2");

    while (list.Items().size() < ProfileList::kMaxProfiles) ASSERT_EQ(list.New().message, 0);
    // A snapshot of every table, used to show that the refused New below writes nothing.
    const std::string before = DumpTables(database);
    action = list.New();
    EXPECT_EQ(action.message, 295);
    EXPECT_EQ(action.caption, 65);
    EXPECT_EQ(list.Items().size(), 200u);
    EXPECT_EQ(DumpTables(database), before);
}

TEST(UniqueName, CountsPastTakenNamesAndGivesUpAt1000) {
    EXPECT_EQ(MakeUniqueName(L"Macro", {}), L"Macro 1");
    // "macro 2" differs only in case, so it does not count as taken: "Macro 1" is taken and "Macro
    // 2" is free.
    EXPECT_EQ(MakeUniqueName(L"Macro", {L"Macro 1", L"macro 2", L"Macro 3"}), L"Macro 2");
    std::vector<WideString> all;
    for (int n = 1; n <= 1000; ++n) all.push_back(L"P " + std::to_wstring(n));
    // With every number from 1 to 1000 taken, the result is still "P 1000".
    EXPECT_EQ(MakeUniqueName(L"P", all), L"P 1000");
}

TEST(UniqueName, ImportedNamesFitTheLimitAndAreFree) {
    const std::vector<WideString> taken = {L"Copy", L"Copy 1", L"Long name", L"A very lon"};
    // Names are held to ten characters. "Long name" is taken, so it becomes "Long nam 1". "A very
    // long name" is first cut to "A very lon", which is also taken, and so becomes "A very l 1".
    const std::pair<const wchar_t*, const wchar_t*> kCases[] = {
        {L"Fresh", L"Fresh"},
        {L"Copy", L"Copy 2"},
        {L"copy", L"copy"},  // names differ by case as new names do
        {L"Long name", L"Long nam 1"},
        {L"A very long name", L"A very l 1"},  // shortened, then numbered within the limit
        {L"Eleven char", L"Eleven cha"},
        {L"", L""},
    };
    for (const auto& [wanted, expected] : kCases)
        EXPECT_EQ(FreeImportedName(wanted, taken), expected) << wanted;
    // Names are joined with a comma and a space, with nothing after the last one.
    EXPECT_EQ(JoinNames({L"a", L"b c", L"d"}), L"a, b c, d");
}

TEST_F(ProfileListTest, DeleteNeedsConfirmationAndMovesToTheProfileBefore) {
    ProfileList list(database, language.Texts());
    list.Load();
    const int first = list.Items()[0].id;
    const int second = list.Items()[1].id;
    const int third = list.Items()[2].id;

    list.Select(1);
    int askedMessage = 0, askedCaption = 0;
    // The confirm callback receives the message and caption numbers; returning false cancels the
    // delete and leaves the list as it was.
    ProfileAction action = list.Delete([&](int message, int caption) {
        askedMessage = message;
        askedCaption = caption;
        return false;
    });
    EXPECT_EQ(askedMessage, 290);
    EXPECT_EQ(askedCaption, 291);
    EXPECT_FALSE(action.changed);
    EXPECT_EQ(list.Items().size(), 3u);

    // After a confirmed delete of index 1, the selection moves to the item before it, index 0,
    // which becomes current.
    action = list.Delete([](int, int) { return true; });
    EXPECT_TRUE(action.applyToKeyboard);
    EXPECT_EQ(list.Items().size(), 2u);
    EXPECT_EQ(list.SelectedIndex(), 0);
    EXPECT_EQ(list.CurrentProfile(), first);
    WideString name;
    // The deleted profile's row is gone from the database, not just from the list.
    EXPECT_FALSE(database.GetProfileName(second, name));

    // Deleting the first item selects the new first one, which becomes current; the deleted
    // profile was the active one, so the new current one takes that mark too.
    list.Select(0);
    ASSERT_EQ(database.GetActiveProfile(), first);
    list.Delete([](int, int) { return true; });
    EXPECT_EQ(list.SelectedIndex(), 0);
    EXPECT_EQ(list.CurrentProfile(), third);
    EXPECT_EQ(database.GetActiveProfile(), third);

    // The last profile is never deleted.
    list.Select(0);
    // With one profile left, Delete returns unchanged and never calls the confirm callback.
    action = list.Delete([](int, int) {
        ADD_FAILURE() << "asked for the last profile";
        return true;
    });
    EXPECT_EQ(list.Items().size(), 1u);
    EXPECT_FALSE(action.changed);
}

TEST_F(ProfileListTest, RenameRefusesEmptyAndForbiddenNames) {
    ProfileList list(database, language.Texts());
    list.Load();
    const int id = list.Items()[1].id;
    // Every row: edited text, refused?
    const std::pair<WideString, bool> kRenames[] = {
        {L"Gaming", false},      {L"", true},
        {L"SHITTY setup", true}, {L"My Fuck-up", true},
        {L"ｆｕｃｋ", true},      // full-width letters
        {L"我的傻逼配置", true},  // Chinese word inside a name
        {L"Work 配置 ✓", false}, {L"Scrap book", false},
    };
    // Each rename compares the stored name before and after. A refused rename leaves both the
    // stored and the shown name as they were; an accepted one stores the text exactly as typed.
    for (const auto& [text, refused] : kRenames) {
        WideString before;
        database.GetProfileName(id, before);
        const ProfileAction action = list.Rename(1, text);
        WideString stored;
        database.GetProfileName(id, stored);
        if (refused) {
            EXPECT_EQ(action.message, 330) << ToUtf8(text);
            EXPECT_EQ(action.caption, 33);
            EXPECT_EQ(stored, before) << ToUtf8(text);
            EXPECT_EQ(list.Items()[1].shownName, before);
        } else {
            EXPECT_EQ(action.message, 0) << ToUtf8(text);
            EXPECT_EQ(stored, text);
            EXPECT_EQ(list.Items()[1].shownName, text);
        }
    }
    // Each of the 15 forbidden words is found even when it sits inside other letters.
    EXPECT_EQ(ForbiddenWords().size(), 15u);
    for (const WideString& word : ForbiddenWords())
        EXPECT_TRUE(ContainsForbiddenWord(L"x" + word + L"y"));
}

TEST_F(ProfileListTest, DefaultNamesFollowTheLanguageButStayStored) {
    // The list loads under language 1049, so the three defaults are created with that language's
    // word.
    language.language = 1049;
    ProfileList list(database, language.Texts());
    list.Load();
    EXPECT_EQ(list.Items()[0].shownName, L"Профиль 1");
    // The name is stored exactly as given. It shows localised below because it starts with a word
    // returned by loadText.
    list.Rename(2, L"Profil 5");  // a Czech default name

    language.language = 1033;
    // Relocalise recomputes every shown name from the stored names without writing to the
    // database.
    list.Relocalise();
    EXPECT_EQ(Shown(list), (std::vector<WideString>{L"Profile 1", L"Profile 2", L"Profile 5"}));
    language.language = 2052;
    list.Relocalise();
    EXPECT_EQ(list.Items()[0].shownName, L"配置方案 1");
    // A language outside the six shows every name as stored.
    language.language = 1031;
    list.Relocalise();
    EXPECT_EQ(Shown(list), (std::vector<WideString>{L"Профиль 1", L"Профиль 2", L"Profil 5"}));
    WideString stored;
    // The stored name is still the one written at creation, whichever language the list has shown
    // since.
    database.GetProfileName(list.Items()[0].id, stored);
    EXPECT_EQ(stored, L"Профиль 1");
}

TEST_F(ProfileListTest, SelectMakesCurrentAndActive) {
    ProfileList list(database, language.Texts());
    list.Load();
    ProfileAction action = list.Select(2);
    EXPECT_TRUE(action.loadKeyPage);
    EXPECT_TRUE(action.applyToKeyboard);
    EXPECT_EQ(list.CurrentProfile(), list.Items()[2].id);
    EXPECT_EQ(database.GetActiveProfile(), list.Items()[2].id);
    // Select(-1) clears the selection and asks for no keyboard write; the current profile stays
    // the last one selected.
    action = list.Select(-1);
    EXPECT_FALSE(action.applyToKeyboard);
    EXPECT_EQ(list.SelectedIndex(), -1);
    EXPECT_EQ(list.CurrentProfile(), list.Items()[2].id);
}

// A database that was never opened. Every operation reports no change, and CurrentProfile is 0.
TEST(ProfileListFailure, UnusableFileGivesAnEmptyListWithoutCrashing) {
    DeviceDatabase closed;
    FakeLanguage language;
    ProfileList list(closed, language.Texts());
    list.Load();
    EXPECT_TRUE(list.Items().empty());
    EXPECT_EQ(list.CurrentProfile(), 0);
    EXPECT_FALSE(list.New().changed);
    EXPECT_FALSE(list.Select(0).applyToKeyboard);
    EXPECT_FALSE(list.Delete([](int, int) { return true; }).changed);
    EXPECT_FALSE(list.Rename(0, L"x").changed);
}

}  // namespace

namespace {

TEST_F(ProfileListTest, ExportAndImportThroughTheList) {
    ProfileList list(database, language.Texts());
    list.Load();
    bool ok = true;
    // With nothing selected, ExportSelected refuses with a message and caption and sets ok to
    // false.
    list.Select(-1);
    const ProfileAction refused = list.ExportSelected(folder.WidePath() + L"/x.xml", ok);
    EXPECT_EQ(refused.message, 542);
    EXPECT_EQ(refused.caption, 543);
    EXPECT_FALSE(ok);

    list.Select(0);
    // A key macro on the selected profile, so the exported file carries a key that can be checked
    // after import.
    KeyMacroData key;
    key.profile = list.CurrentProfile();
    key.key_code = 4;
    key.macro_type = 2;
    key.macro_value = 30;
    database.SaveKeyMacro(key);
    const WideString file = folder.WidePath() + L"/Gaming.old.xml";
    EXPECT_EQ(list.ExportSelected(file, ok).message, 0);
    EXPECT_TRUE(ok);

    list.Select(2);
    ProfileImportResult result;
    // Seeded with a stale id to show that ImportSelected clears newMacroIds before filling it.
    result.newMacroIds = {42};
    const ProfileAction action = list.ImportSelected(file, result);
    EXPECT_TRUE(action.applyToKeyboard);
    EXPECT_TRUE(result.newMacroIds.empty());
    // The import target is renamed to "Gaming", from the file name rather than from the exported
    // profile's name.
    EXPECT_EQ(list.Items()[2].shownName, L"Gaming");
    EXPECT_EQ(list.CurrentProfile(), list.Items()[2].id);
    EXPECT_EQ(database.GetActiveProfile(), list.Items()[2].id);
    KeyMacroData imported;
    // The macro value 30 exported from the first profile now sits on the third profile.
    EXPECT_TRUE(database.GetKeyMacro(list.Items()[2].id, 0, 4, imported));
    EXPECT_EQ(imported.macro_value, 30);

    // A file that cannot be used changes neither the list nor the file.
    EXPECT_FALSE(list.ImportSelected(folder.WidePath() + L"/missing.xml", result).changed);
    EXPECT_FALSE(result.imported);
    EXPECT_EQ(list.Items()[2].shownName, L"Gaming");
}

}  // namespace
