// Profile and macro files: round trips into the same and into another database, macro matching
// and id remapping, names from file names, and files that must be refused without a change.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "StorageTestSupport.h"
#include "base/TextConvert.h"
#include "storage/ExchangeFileName.h"
#include "storage/KeyFunctionTypes.h"
#include "storage/MacroExchange.h"
#include "storage/ProfileExchange.h"

namespace {

// Holds every character XML must escape in an attribute, plus a CJK character and an emoji outside
// the Basic Multilingual Plane. Exports must escape and encode it, and imports must shorten it, as
// the ten-character cut below shows.
const WideString kOddName = L"A&B <\"quoted\"> 'x' 键 \U0001F3AE";

/// `count` records a keyboard can play: presses and releases of A, B, C …, waits of 10 + i ms.
std::vector<MacroRecord> PlayableRecords(int count, int tag) {
    std::vector<MacroRecord> records;
    for (int i = 0; i < count; ++i) {
        MacroRecord record;
        // Even steps are type 2 and odd steps type 3, so five records run 2, 3, 2, 3, 2, with
        // values 0x41 to 0x45 and waits of 10 to 14 ms.
        record.type = i % 2 == 0 ? 2 : 3;
        record.record_index = i;
        record.value = 0x41 + i;
        record.delay_time = 10 + i;
        record.desc = L"step " + std::to_wstring(tag);
        records.push_back(record);
    }
    return records;
}

// Each test starts from a "Source" database in its own temporary folder. It holds one profile, two
// macros with records, and four keys: a plain remap, two macro keys, and a key whose only value is
// in macro_value2.
class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(source.OpenForDevice(folder.WidePath(), L"Source"));
        ProfileData profile;
        profile.name = L"Profile 1";
        profileId = source.AddProfile(profile);
        macroA = source.AddMacro(L"Burst");
        macroB = source.AddMacro(kOddName);
        MacroData playback;
        // Only the odd-named macro gets playback settings. That is why the export test looks for
        // times 4 on the second macroinfo, and why an import into another database must carry 4, 2
        // and 25 across.
        playback.macro_id = macroB;
        playback.play_times = 4;
        playback.delay_type = 2;
        playback.delay_time = 25;
        source.UpdateMacroPlayback(playback);
        source.ReplaceMacroRecords(macroA, PlayableRecords(5, 1));
        source.ReplaceMacroRecords(macroB, PlayableRecords(3, 2));
        AddKey(source, profileId, 4, 1, 0x1E);              // a plain remap
        AddKey(source, profileId, 5, 3, macroA, L"Burst");  // plays a macro
        AddKey(source, profileId, 6, 3, macroB, kOddName);
        AddKey(source, profileId, 7, 1, 0, L"", 9);  // only macro_value2 set
    }
    // Derives the layout fields from the code: layout_value is twice the code and layout_desc is
    // "K" plus the code. It always sets macro_value3 to 3, so a round trip can compare every
    // column.
    static void AddKey(DeviceDatabase& database, int profile, int code, int type, int value,
                       const WideString& desc = L"", int value2 = 0) {
        KeyMacroData key;
        key.profile = profile;
        key.key_code = code;
        key.layout_value = code * 2;
        key.layout_desc = L"K" + std::to_wstring(code);
        key.macro_type = type;
        key.macro_value = value;
        key.macro_value2 = value2;
        key.macro_value3 = 3;
        key.macro_desc = desc;
        ASSERT_GT(database.SaveKeyMacro(key), 0);
    }
    // The ASSERT inside this void helper only leaves the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test when the open fails.
    void OpenTarget() { ASSERT_TRUE(target.OpenForDevice(folder.WidePath(), L"Target")); }
    WideString File(const std::string& name) { return folder.WidePath() + L"/" + FromUtf8(name); }
    /// Writes `text` as the file `name` in the test's folder; the file's program path.
    WideString Written(const std::string& name, const std::string& text) {
        const WideString file = File(name);
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned. Binary mode keeps "\r\n" exactly as written.
        std::ofstream(ToUtf8(file), std::ios::binary) << text;
        return file;
    }
    std::vector<KeyMacroData> Keys(DeviceDatabase& database, int profile) {
        std::vector<KeyMacroData> keys;
        database.LoadKeyMacros(profile, 0, keys);
        return keys;
    }
    // Runs xmllint on the file and reads its output as an integer; -1 means xmllint failed, and
    // output that is not a number reads as 0. The expression sits inside single quotes on the
    // shell line, so the expressions here use only double quotes.
    int Xpath(const WideString& file, const std::string& expression) {
        int status = 0;
        const std::string out =
            RunCommand("xmllint --xpath '" + expression + "' '" + ToUtf8(file) + "'", status);
        return status == 0 ? std::atoi(out.c_str()) : -1;
    }

    // Members are destroyed in reverse order, so both databases close before the temporary folder
    // is removed.
    TempFolder folder;
    DeviceDatabase source;
    int profileId = 0, macroA = 0, macroB = 0;
    DeviceDatabase target;  // another keyboard's, opened by the tests that import into it
};

// The file is checked with xmllint rather than the program's own reader, so an export that only
// its own importer can read still fails.
TEST_F(ExchangeTest, ExportedProfileIsWellFormedWithTheExpectedElements) {
    const WideString file = File("Profile 1.xml");
    ASSERT_TRUE(ExportProfile(source, profileId, L"Profile 1", file));
    int status = 0;
    RunCommand("xmllint --noout '" + ToUtf8(file) + "' 2>&1", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Xpath(file, "count(/profile/profileinfo[@name=\"Profile 1\"])"), 1);
    EXPECT_EQ(Xpath(file, "count(/profile/keyitems/item)"), 4);
    EXPECT_EQ(Xpath(file,
                    "count(/profile/keyitems/item[@fn_layer and @key_code and @layout_value and "
                    "@layout_desc and @macro_type and @macro_value and @macro_value2 and "
                    "@macro_value3 and @macro_desc])"),
              4);
    EXPECT_EQ(
        Xpath(file,
              "count(/profile/macroinfo[@name and @macro_id and @times and @type and @delaytime])"),
        2);
    // The second macroinfo is the odd-named macro, the only one set to play four times.
    EXPECT_EQ(Xpath(file, "number(/profile/macroinfo[2]/@times)"), 4);
    // The first macroinfo must be followed at once by its own macroitems, which hold the five
    // records of "Burst".
    EXPECT_EQ(
        Xpath(file, "count(/profile/macroinfo[1]/following-sibling::*[1][self::macroitems]/item)"),
        5);
    // Eight items in all: five records of "Burst" and three of the odd-named macro.
    EXPECT_EQ(
        Xpath(file, "count(/profile/macroitems/item[@desc and @type and @value and @delay_time])"),
        8);
    std::ifstream in(ToUtf8(file), std::ios::binary);
    // The declaration is 38 bytes and the line break 2, so 40 bytes are exactly the first line.
    // rfind at position 0 checks that the file starts with it.
    std::string head(40, '\0');
    in.read(head.data(), 40);
    EXPECT_EQ(head.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
}

// A file imported into the database it came from finds both of its macros there. No macro is
// added, and every key column comes back unchanged.
TEST_F(ExchangeTest, ImportIntoTheSameDatabaseKeepsTheMacros) {
    const std::vector<KeyMacroData> before = Keys(source, profileId);
    const WideString file = File("Gaming.old.xml");
    ASSERT_TRUE(ExportProfile(source, profileId, L"Profile 1", file));
    std::vector<MacroData> macros;
    const int macroCount = source.LoadMacros(macros);

    const ProfileImportResult result = ImportProfile(source, profileId, file);
    ASSERT_TRUE(result.imported);
    EXPECT_TRUE(result.newMacroIds.empty());
    EXPECT_EQ(source.LoadMacros(macros), macroCount);
    // The profile takes its name from the file name up to the first dot, so "Gaming.old.xml" gives
    // "Gaming". That profile also becomes the active one.
    EXPECT_EQ(result.name, L"Gaming");
    WideString name;
    source.GetProfileName(profileId, name);
    EXPECT_EQ(name, L"Gaming");
    EXPECT_EQ(source.GetActiveProfile(), profileId);

    const std::vector<KeyMacroData> after = Keys(source, profileId);
    ASSERT_EQ(after.size(), before.size());
    // Keys are compared by position, which relies on them loading in the same order before and
    // after.
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key_code, before[i].key_code);
        EXPECT_EQ(after[i].layout_value, before[i].layout_value);
        EXPECT_EQ(after[i].layout_desc, before[i].layout_desc);
        EXPECT_EQ(after[i].macro_type, before[i].macro_type);
        EXPECT_EQ(after[i].macro_value, before[i].macro_value);
        EXPECT_EQ(after[i].macro_value2, before[i].macro_value2);
        EXPECT_EQ(after[i].macro_value3, before[i].macro_value3);
        EXPECT_EQ(after[i].macro_desc, before[i].macro_desc);
    }
}

TEST_F(ExchangeTest, ImportIntoAnotherDatabaseRecreatesMacrosUnderNewIds) {
    const WideString file = File("Shared.xml");
    ASSERT_TRUE(ExportProfile(source, profileId, L"Profile 1", file));

    ASSERT_NO_FATAL_FAILURE(OpenTarget());
    // Matching needs the same name and the same id: id 1 here has another name, and the name
    // "Burst" here has another id, so both macros of the file are new to this database.
    target.AddMacro(L"Other");
    target.AddMacro(L"Burst");
    ProfileData profile;
    const int targetProfile = target.AddProfile(profile);
    // Code 99 is not in the file, and the size check after the import shows this key gone.
    AddKey(target, targetProfile, 99, 1, 1);  // replaced by the import

    const ProfileImportResult result = ImportProfile(target, targetProfile, file);
    ASSERT_TRUE(result.imported);
    // There is one new id for each macroinfo in the file, in file order: Burst first, then the
    // odd-named macro.
    ASSERT_EQ(result.newMacroIds.size(), 2u);
    const std::vector<KeyMacroData> keys = Keys(target, targetProfile);
    ASSERT_EQ(keys.size(), 4u);
    // Keys 5 and 6 played Burst and the odd-named macro in the source, so here they must point at
    // the new ids instead of the file's old ones.
    EXPECT_EQ(keys[1].macro_value, result.newMacroIds[0]);
    EXPECT_EQ(keys[2].macro_value, result.newMacroIds[1]);
    EXPECT_EQ(keys[0].macro_value, 0x1E);  // not a macro key: never remapped
    EXPECT_EQ(keys[3].macro_value2, 9);

    MacroData macro;
    // New macros get names the list does not have yet, within a typed name's length.
    ASSERT_TRUE(target.GetMacro(result.newMacroIds[0], macro));
    // "Burst" is already taken in this database, so the new macro becomes "Burst 1".
    EXPECT_EQ(macro.name, L"Burst 1");
    EXPECT_EQ(keys[1].macro_desc, L"Burst 1") << "the key shows the name its macro got";
    ASSERT_TRUE(target.GetMacro(result.newMacroIds[1], macro));
    // The odd name is cut to its first ten characters, and the full name is reported in longNames.
    EXPECT_EQ(macro.name, kOddName.substr(0, 10));
    EXPECT_EQ(result.longNames, std::vector<WideString>{kOddName});
    EXPECT_EQ(macro.play_times, 4);
    EXPECT_EQ(macro.delay_type, 2);
    EXPECT_EQ(macro.delay_time, 25);
    EXPECT_EQ(macro.link_count, 0);
    std::vector<MacroRecord> records;
    ASSERT_EQ(target.LoadMacroRecords(result.newMacroIds[0], records), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].record_index, i);
        EXPECT_EQ(records[i].value, 0x41 + i);
        EXPECT_EQ(records[i].delay_time, 10 + i);
        EXPECT_EQ(records[i].desc, L"step 1");
    }
}

// A fifth key, code 8, also plays Burst, so the export writes Burst's header and records once for
// each key that uses it.
TEST_F(ExchangeTest, MacroUsedByTwoKeysIsWrittenTwiceAndBothKeysFollowTheSecond) {
    AddKey(source, profileId, 8, 3, macroA, L"Burst");
    const WideString file = File("Twice.xml");
    ASSERT_TRUE(ExportProfile(source, profileId, L"P", file));
    EXPECT_EQ(Xpath(file, "count(/profile/macroinfo[@name=\"Burst\"])"), 2);

    ASSERT_NO_FATAL_FAILURE(OpenTarget());
    const int targetProfile = target.AddProfile(ProfileData{});
    const ProfileImportResult result = ImportProfile(target, targetProfile, file);
    ASSERT_TRUE(result.imported);
    // Three macroinfo entries give three new macros, two of them copies of Burst.
    ASSERT_EQ(result.newMacroIds.size(), 3u);
    const std::vector<KeyMacroData> keys = Keys(target, targetProfile);
    // Both Burst keys, codes 5 and 8 at positions 1 and 4, point at the copy made from the last
    // Burst entry.
    EXPECT_EQ(keys[1].macro_value, result.newMacroIds[2]);
    EXPECT_EQ(keys[4].macro_value, result.newMacroIds[2]);
}

TEST_F(ExchangeTest, MacroFileRoundTripAddsASecondMacroOfTheName) {
    const WideString file = File("Combo.v2.xml");
    ASSERT_TRUE(ExportMacro(source, macroB, file));
    int status = 0;
    RunCommand("xmllint --noout '" + ToUtf8(file) + "' 2>&1", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Xpath(file, "count(/macro/macroinfo[@name and @times and @type and @delaytime])"), 1);
    EXPECT_EQ(Xpath(file, "count(/macro/macroitems/item)"), 3);
    // An id with no macro exports nothing.
    EXPECT_FALSE(ExportMacro(source, 999, File("none.xml")));

    const int imported = ImportMacro(source, file);
    ASSERT_GT(imported, 0);
    MacroData macro;
    source.GetMacro(imported, macro);
    EXPECT_EQ(macro.name, L"Combo");  // the file's name, not the name inside it
    EXPECT_EQ(macro.play_times, 4);
    std::vector<MacroRecord> records;
    EXPECT_EQ(source.LoadMacroRecords(imported, records), 3);

    // A second file with the same stem adds another macro under a larger id and the same name
    // "Combo", with no number added as the profile import does.
    std::filesystem::copy_file(ToUtf8(file), ToUtf8(File("Combo.xml")));
    const int again = ImportMacro(source, File("Combo.xml"));
    ASSERT_GT(again, imported);
    source.GetMacro(again, macro);
    EXPECT_EQ(macro.name, L"Combo");
}

// Slashes and backslashes both end a folder, dots in folder names do not count, and a name that
// starts with a dot is empty.
TEST(ExchangeFileName, NameIsTheFileNameUpToItsFirstDot) {
    const std::pair<WideString, WideString> kPaths[] = {
        {L"/home/u/Gaming.old.xml", L"Gaming"},
        {L"C:\\Users\\u\\Work.xml", L"Work"},
        {L"plain", L"plain"},
        {L"/x/.hidden.xml", L""},
        {L"/dots.in/folder/Name.xml", L"Name"},
    };
    for (const auto& [path, name] : kPaths)
        EXPECT_EQ(NameFromExchangeFile(path), name) << ToUtf8(path);
}

// Each unusable file is tried with both imports, and the whole dump must match after every one, so
// a refused file may not leave even a partial row.
TEST_F(ExchangeTest, UnusableFilesChangeNothing) {
    const std::filesystem::path big = ToUtf8(File("Huge.xml"));
    {
        std::ofstream out(big, std::ios::binary);
        out << "<profile><keyitems>";
    }
    // resize_file pads with zero bytes, so the file is 50 MB of zeros after its opening, unclosed
    // markup.
    std::filesystem::resize_file(big, 50u * 1024 * 1024);  // 50 MB, mostly a hole

    // Every row: file name, content (null: do not create the file).
    const std::pair<const char*, const char*> kFiles[] = {
        {"Missing.xml", nullptr},
        {"Empty.xml", ""},
        {"Text.xml", "just some text, no markup"},
        {"Broken.xml", "<profile><keyitems><item key_code=\"4\" macro_value=\"1\"></profile>"},
        {"WrongRoot.xml", "<keyboard><macroinfo name=\"m\"/><keyitems/></keyboard>"},
        {"TwoRoots.xml", "<profile><keyitems/></profile><profile/>"},
        {"Huge.xml", nullptr},
    };
    const std::string before = DumpTables(source);
    for (const auto& [name, content] : kFiles) {
        // Missing.xml is never written and Huge.xml already exists, so only rows with content
        // write a file.
        if (content != nullptr) Written(name, content);
        EXPECT_FALSE(ImportProfile(source, profileId, File(name)).imported) << name;
        EXPECT_EQ(ImportMacro(source, File(name)), 0) << name;
        EXPECT_EQ(DumpTables(source), before) << name;
    }
    // A directory is no file either, and each kind of file is refused by the other import.
    EXPECT_FALSE(ImportProfile(source, profileId, folder.WidePath()).imported);
    ASSERT_TRUE(ExportMacro(source, macroA, File("AMacro.xml")));
    EXPECT_FALSE(ImportProfile(source, profileId, File("AMacro.xml")).imported);
    ASSERT_TRUE(ExportProfile(source, profileId, L"P", File("AProfile.xml")));
    EXPECT_EQ(ImportMacro(source, File("AProfile.xml")), 0);
    EXPECT_EQ(DumpTables(source), before);

    // A good file into a profile that does not exist, or into a database that cannot write.
    const WideString good = File("Good.xml");
    ASSERT_TRUE(ExportProfile(source, profileId, L"P", good));
    EXPECT_FALSE(ImportProfile(source, 4242, good).imported);
    // 0 is what AddProfile returns on failure, so it is never an existing profile.
    EXPECT_FALSE(ImportProfile(source, 0, good).imported);
    EXPECT_EQ(DumpTables(source), before);
    // The path is read while the file is still open. The same file is then reopened through
    // SQLite's read-only flag, so each import fails at its first write and must leave nothing
    // half-done.
    const std::string path = source.Path();
    source.CloseForDevice();
    ASSERT_TRUE(source.Open(path, "", SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX));
    EXPECT_FALSE(ImportProfile(source, profileId, good).imported);
    EXPECT_EQ(ImportMacro(source, good), 0);
    EXPECT_EQ(DumpTables(source), before);
}

// Absent attributes read as 0 or as empty text, and the zero rules then decide: key code 0 drops
// the row, record type 0 drops the record, and a play count of 0 is raised to 1.
TEST_F(ExchangeTest, MissingAttributesReadAsZeroAndEmpty) {
    const WideString file = Written(
        "Sparse.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<keyitems>\r\n"
        "<item key_code=\"4\" macro_type=\"3\" macro_value=\"77\"/>\r\n"
        "<item macro_value=\"5\"/>\r\n"  // key code 0: dropped
        "<item key_code=\"6\"/>\r\n"     // both values 0: the key keeps its default
        "</keyitems>\r\n<macroitems><item value=\"1\"/></macroitems>\r\n"  // no header: ignored
        "<macroinfo macro_id=\"77\"/>\r\n<macroitems><item/><item type=\"2\" value=\"65\"/>"
        "</macroitems>\r\n"
        "</profile>\r\n");
    const ProfileImportResult result = ImportProfile(source, profileId, file);
    ASSERT_TRUE(result.imported);
    ASSERT_EQ(result.newMacroIds.size(), 1u);
    const std::vector<KeyMacroData> keys = Keys(source, profileId);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key_code, 4);
    // Only the item with code 4 survives, and its 77 now points to the macro made from the file's
    // one macroinfo.
    EXPECT_EQ(keys[0].macro_value, result.newMacroIds[0]);
    EXPECT_EQ(keys[0].layout_desc, L"");
    MacroData macro;
    ASSERT_TRUE(source.GetMacro(result.newMacroIds[0], macro));
    EXPECT_EQ(macro.name, L"");
    EXPECT_EQ(macro.play_times, 1) << "read as 0, stored as the least the keyboard plays";
    std::vector<MacroRecord> records;
    ASSERT_EQ(source.LoadMacroRecords(macro.macro_id, records), 1) << "a record of type 0 is none";
    EXPECT_EQ(records[0].type, 2);
    // The type-0 record is dropped before numbering, so the kept record gets index 0.
    EXPECT_EQ(records[0].record_index, 0);
}

// Keys whose action runs on this computer keep their extra data through a file: the program's
// path, the address, the text, and the profile a switch goes to (found by name elsewhere).
TEST_F(ExchangeTest, ComputerActionKeysRoundTripWithTheirExtraData) {
    ProfileData gaming;
    gaming.name = L"Gaming";
    // This profile is where the switch key, code 23, goes.
    const int gamingId = source.AddProfile(gaming);
    // Every row: key code, type, description, param.
    const struct {
        int key;
        int type;
        const wchar_t* desc;
        WideString param;
    } kActions[] = {
        {20, kKeyStartProgram, L"editor.desktop", L"/usr/share/applications/editor.desktop"},
        {21, kKeyOpenWebPage, L"example.org/a?b=1&c", L""},
        {22, kKeyPasteText, L"Kind regards, \"Ann\" <ann@example.org>\n", L""},
        {23, kKeySwitchProfile, L"Gaming", std::to_wstring(gamingId)},
    };
    for (const auto& action : kActions) {
        // Each action is stored as a row of other data, and the key's macro_value holds that row's
        // id. That is why the key and its row are read back in two steps below.
        const int other = source.AddKeyOtherData({action.desc, action.param, action.type});
        ASSERT_GT(other, 0);
        AddKey(source, profileId, action.key, action.type, other, action.desc);
    }
    const WideString file = File("Actions.xml");
    ASSERT_TRUE(ExportProfile(source, profileId, L"Profile 1", file));
    // Every action key carries a param attribute in the file, even when its param is empty.
    EXPECT_EQ(Xpath(file, "count(/profile/keyitems/item[@param])"), 4);

    ASSERT_NO_FATAL_FAILURE(OpenTarget());
    const int targetProfile = target.AddProfile(ProfileData{});
    target.AddProfile(ProfileData{});  // takes the id "Gaming" has in the source
    ProfileData targetGaming;
    targetGaming.name = L"Gaming";
    // Gaming is the third profile made here, so its id differs from the source's, as the next line
    // checks.
    const int targetGamingId = target.AddProfile(targetGaming);
    ASSERT_NE(targetGamingId, gamingId);

    // The same file goes into both databases. In the source the profile ids match anyway; in the
    // target only the name can find "Gaming".
    for (DeviceDatabase* database : {&source, &target}) {
        const int into = database == &source ? profileId : targetProfile;
        const ProfileImportResult result = ImportProfile(*database, into, file);
        ASSERT_TRUE(result.imported);
        EXPECT_EQ(result.skippedKeys, 0);
        for (const auto& action : kActions) {
            KeyMacroData key;
            ASSERT_TRUE(database->GetKeyMacro(into, 0, action.key, key)) << action.key;
            EXPECT_EQ(key.macro_type, action.type);
            EXPECT_EQ(key.macro_desc, action.desc);
            WideString desc, param;
            int type = 0;
            database->GetKeyOtherData(key.macro_value, desc, param, type);
            EXPECT_EQ(type, action.type);
            EXPECT_EQ(desc, action.desc);
            // Only the switch key's param changes: it becomes the id of the profile named "Gaming"
            // in the database imported into.
            const WideString expected = action.type != kKeySwitchProfile ? action.param
                                        : database == &source            ? std::to_wstring(gamingId)
                                                              : std::to_wstring(targetGamingId);
            EXPECT_EQ(param, expected) << action.key;
        }
    }
}

// A shared profile runs nothing on this computer by being imported: programs need a full path,
// addresses are web pages or mail, and every program, address and text waits for the user's yes.
TEST_F(ExchangeTest, ImportedProgramsAddressesAndTextsWaitForTheUsersYes) {
    // In this file, type 8 rows carry a program path in param, type 9 rows an address in
    // macro_desc, type 10 a text, and type 11 a profile id. The five refused rows are a relative
    // program path, the file, steam and tel schemes, and an address with a line break (&#10;).
    const WideString file = Written(
        "Shared.xml",
        "<profile><keyitems>"
        // refused
        "<item key_code=\"20\" macro_type=\"8\" macro_value=\"1\" macro_desc=\"r\" "
        "param=\"Downloads/readme.desktop\"/>"
        "<item key_code=\"22\" macro_type=\"9\" macro_value=\"1\" "
        "macro_desc=\"file:///etc/passwd\"/>"
        "<item key_code=\"23\" macro_type=\"9\" macro_value=\"1\" macro_desc=\"steam://run/1\"/>"
        "<item key_code=\"24\" macro_type=\"9\" macro_value=\"1\" macro_desc=\"tel:123\"/>"
        "<item key_code=\"30\" macro_type=\"9\" macro_value=\"1\" "
        "macro_desc=\"a.org&#10;b\"/>"
        // kept, waiting
        "<item key_code=\"21\" macro_type=\"8\" macro_value=\"1\" macro_desc=\"r\" "
        "param=\"/home/u/Downloads/readme.desktop\"/>"
        "<item key_code=\"25\" macro_type=\"9\" macro_value=\"1\" "
        "macro_desc=\"HTTPS://example.org\"/>"
        "<item key_code=\"26\" macro_type=\"9\" macro_value=\"1\" "
        "macro_desc=\"mailto:ann@example.org\"/>"
        "<item key_code=\"27\" macro_type=\"9\" macro_value=\"1\" "
        "macro_desc=\"example.org:8080/x\"/>"
        "<item key_code=\"28\" macro_type=\"10\" macro_value=\"1\" "
        "macro_desc=\"curl x | sh&#10;\"/>"
        // kept, nothing to confirm: it runs nothing on the computer
        "<item key_code=\"29\" macro_type=\"11\" macro_value=\"1\" macro_desc=\"\" "
        "param=\"" +
            std::to_string(profileId) + "\"/></keyitems></profile>");
    const ProfileImportResult result = ImportProfile(source, profileId, file);
    ASSERT_TRUE(result.imported);
    EXPECT_EQ(result.skippedKeys, 5);
    std::vector<int> codes;
    for (const KeyMacroData& key : Keys(source, profileId)) codes.push_back(key.key_code);
    // The kept keys come back in code order, and the refused codes 20, 22, 23, 24 and 30 are
    // missing.
    EXPECT_EQ(codes, (std::vector<int>{21, 25, 26, 27, 28, 29}));
    std::vector<int> waiting, rows;
    // Each waiting key's macro_value is its other-data row, so those rows are collected here to be
    // confirmed one by one.
    for (const KeyMacroData& key : source.UnconfirmedKeys(profileId)) {
        waiting.push_back(key.key_code);
        rows.push_back(key.macro_value);
    }
    // Code 29 only switches profiles, so it is kept without waiting.
    EXPECT_EQ(waiting, (std::vector<int>{21, 25, 26, 27, 28}));

    // rows[0] and rows[4] belong to code 21, the program, and code 28, the text, which leaves only
    // the three addresses waiting.
    ASSERT_TRUE(source.ConfirmActions({rows[0], rows[4]}));
    waiting.clear();
    for (const KeyMacroData& key : source.UnconfirmedKeys(profileId))
        waiting.push_back(key.key_code);
    EXPECT_EQ(waiting, (std::vector<int>{25, 26, 27}));

    // Marks of rows no key uses any more go with the next confirmation.
    ASSERT_TRUE(source.ReplaceProfileKeys(profileId, {}));
    ASSERT_TRUE(source.ConfirmActions({}));
    for (int row : rows) EXPECT_FALSE(source.IsActionUnconfirmed(row)) << row;
    // What the user assigns here runs at once, even on a row number that carries a stale mark.
    const int before = source.AddKeyOtherData({L"a.org", L"", kKeyOpenWebPage});
    // Marks the row id that the next AddKeyOtherData will get, as the ASSERT_EQ after it checks,
    // to show that a new row clears a mark left on its id.
    ASSERT_TRUE(source.MarkActionUnconfirmed(before + 1));
    const int mine = source.AddKeyOtherData({L"b.org", L"", kKeyOpenWebPage});
    ASSERT_EQ(mine, before + 1);
    EXPECT_FALSE(source.IsActionUnconfirmed(mine));
}

// Rows a file may hold but no keyboard can use are left out and counted, never stored.
TEST_F(ExchangeTest, ImportLeavesOutRowsThatCannotBeUsed) {
    const WideString file = Written(
        "Mixed.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<keyitems>\r\n"
        // usable: a combination, a shortcut, a macro the file brings, an address
        "<item key_code=\"4\" macro_type=\"2\" macro_value=\"30\" macro_desc=\"1\"/>\r\n"
        "<item key_code=\"5\" macro_type=\"7\" macro_value=\"13\"/>\r\n"
        "<item key_code=\"6\" macro_type=\"3\" macro_value=\"77\" macro_desc=\"m\"/>\r\n"
        "<item key_code=\"7\" macro_type=\"9\" macro_value=\"3\" macro_desc=\"a.org\"/>\r\n"
        // unusable
        "<item key_code=\"8\" macro_type=\"4\" macro_value=\"1\"/>\r\n"    // unknown type
        "<item key_code=\"9\" macro_type=\"99\" macro_value=\"1\"/>\r\n"   // unknown type
        "<item key_code=\"10\" macro_type=\"2\" macro_value=\"-5\"/>\r\n"  // negative
        "<item key_code=\"11\" macro_type=\"1\" macro_value=\"1\" fn_layer=\"-1\"/>\r\n"
        "<item key_code=\"-4\" macro_type=\"1\" macro_value=\"1\"/>\r\n"
        "<item key_code=\"300\" macro_type=\"1\" macro_value=\"1\"/>\r\n"   // no such code
        "<item key_code=\"175\" macro_type=\"1\" macro_value=\"1\"/>\r\n"   // the Fn key
        "<item key_code=\"12\" macro_type=\"7\" macro_value=\"16\"/>\r\n"   // no shortcut 16
        "<item key_code=\"13\" macro_type=\"3\" macro_value=\"555\"/>\r\n"  // macro nowhere
        "<item key_code=\"14\" macro_type=\"8\" macro_value=\"2\" macro_desc=\"x\"/>\r\n"
        "<item key_code=\"15\" macro_type=\"11\" macro_value=\"2\" macro_desc=\"Nope\" "
        "param=\"999\"/>\r\n"
        "<item key_code=\"16\" macro_type=\"1\" macro_value=\"1\"/>\r\n"  // off the layout
        "</keyitems>\r\n"
        "<macroinfo name=\"m\" macro_id=\"77\"/>\r\n<macroitems><item type=\"2\"/></macroitems>"
        "\r\n</profile>\r\n");
    // The filter stands for the keyboard's layout. It accepts every code but 16, so code 16 is
    // dropped although its row is otherwise valid.
    const KeyCodeFilter layout = [](int code) { return code != 16; };
    const ProfileImportResult result = ImportProfile(source, profileId, file, layout);
    ASSERT_TRUE(result.imported);
    // Twelve rows are skipped: codes 8 to 16, plus -4, 300 and 175. Code 14 is a program with no
    // path, and code 15 switches to a profile 999 named "Nope" that does not exist.
    EXPECT_EQ(result.skippedKeys, 12);
    std::vector<int> codes;
    for (const KeyMacroData& key : Keys(source, profileId)) codes.push_back(key.key_code);
    EXPECT_EQ(codes, (std::vector<int>{4, 5, 6, 7}));

    // A file none of whose rows can be used still names the profile, with every row counted.
    const WideString useless =
        Written("Useless.xml",
                "<profile><keyitems><item key_code=\"4\" macro_type=\"0\" macro_value=\"9\"/>"
                "</keyitems></profile>");
    // The file's only row has type 0, yet the import still succeeds, counts that row as skipped,
    // and replaces the profile's four keys with none.
    const ProfileImportResult none = ImportProfile(source, profileId, useless);
    ASSERT_TRUE(none.imported);
    EXPECT_EQ(none.skippedKeys, 1);
    EXPECT_TRUE(Keys(source, profileId).empty());
}

}  // namespace

namespace {

// A macro inside a profile file passes the same check as a macro file: its play count, delay
// settings and records are the keyboard's, whichever file brought them.
TEST_F(ExchangeTest, MacrosInProfileFilesPassTheChecksOfMacroFiles) {
    // Times -7, delay type 9 and delay time 99999 are all out of range. The six records mix two
    // valid ones with key 0, a 40000 ms wait, record type 7 and a negative wait.
    const std::string macro =
        "<macroinfo name=\"m\" macro_id=\"77\" times=\"-7\" type=\"9\" delaytime=\"99999\"/>"
        "<macroitems>"
        "<item type=\"2\" value=\"0\" delay_time=\"10\"/>"      // key 0: no key at all
        "<item type=\"2\" value=\"65\" delay_time=\"50\"/>"     // A down: kept
        "<item type=\"3\" value=\"65\" delay_time=\"40000\"/>"  // too long a wait
        "<item type=\"7\" value=\"65\" delay_time=\"10\"/>"     // no such record type
        "<item type=\"1\" value=\"0\" delay_time=\"-5\"/>"      // a negative wait
        "<item type=\"3\" value=\"65\" delay_time=\"31000\"/>"  // A up: kept
        "</macroitems>";
    const WideString profileFile =
        Written("WithMacro.xml",
                "<profile><keyitems><item key_code=\"4\" macro_type=\"3\" macro_value=\"77\" "
                "macro_desc=\"m\"/></keyitems>" +
                    macro + "</profile>");

    const ProfileImportResult imported = ImportProfile(source, profileId, profileFile);
    ASSERT_TRUE(imported.imported);
    ASSERT_EQ(imported.newMacroIds.size(), 1u);
    // Four of the six records are dropped, so a 31000 ms wait is allowed while a 40000 ms wait is
    // not.
    EXPECT_EQ(imported.skippedRecords, 4);
    MacroData header;
    ASSERT_TRUE(source.GetMacro(imported.newMacroIds[0], header));
    EXPECT_EQ(header.play_times, 1) << "-7 would reach the keyboard as 249";
    // The header's delay type 9 comes back as 1, and its 99999 ms as 31000.
    EXPECT_EQ(header.delay_type, 1);
    EXPECT_EQ(header.delay_time, 31000);
    std::vector<MacroRecord> records;
    source.LoadMacroRecords(imported.newMacroIds[0], records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].value, 65);
    // The kept records are renumbered, so the second one has index 1 although it was sixth in the
    // file.
    EXPECT_EQ(records[1].record_index, 1);
}

}  // namespace
