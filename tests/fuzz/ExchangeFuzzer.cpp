// Fuzz target: importing profile and macro files into a database, then exporting what was stored
// and reading it back. A file imports exactly when it can be read; the export of what an import
// stored must read back as the same rows (texts as XML can hold them). Every input meets the same
// database: its work runs in a transaction that is rolled back afterwards.
#include <filesystem>

#include "FuzzSupport.h"
#include "base/TextConvert.h"
#include "markup/MarkupDocument.h"
#include "markup/MarkupEscape.h"
#include "storage/DeviceDatabase.h"
#include "storage/ExchangeDocument.h"
#include "storage/MacroExchange.h"
#include "storage/ProfileExchange.h"

namespace {

// A text as an exchange file can carry it.
WideString AsWritten(const WideString& text) {
    // Exported texts pass through the same replacement, so each stored name or description is
    // compared in this form rather than as it was stored.
    return ReplaceNonXmlCharacters(text);
}

// Every field of one key row must come back. Numbers must match exactly, while the two description
// texts are compared in their XML-holdable form.
void CheckSameKey(const KeyMacroData& stored, const KeyMacroData& back) {
    const std::string where = "key " + std::to_string(stored.key_code);
    FUZZ_CHECK(back.fn_layer == stored.fn_layer, where);
    FUZZ_CHECK(back.key_code == stored.key_code, where);
    FUZZ_CHECK(back.layout_value == stored.layout_value, where);
    FUZZ_CHECK(back.layout_desc == AsWritten(stored.layout_desc), where);
    FUZZ_CHECK(back.macro_type == stored.macro_type, where);
    FUZZ_CHECK(back.macro_value == stored.macro_value, where);
    FUZZ_CHECK(back.macro_value2 == stored.macro_value2, where);
    FUZZ_CHECK(back.macro_value3 == stored.macro_value3, where);
    FUZZ_CHECK(back.macro_desc == AsWritten(stored.macro_desc), where);
}

// Records are compared pairwise in order, so a dropped, added or reordered record fails. The size
// check aborts on a mismatch before the loop, so back[k] is always in range.
void CheckSameRecords(const std::vector<MacroRecord>& stored,
                      const std::vector<MacroRecord>& back) {
    FUZZ_CHECK(back.size() == stored.size());
    for (size_t k = 0; k < stored.size(); ++k) {
        const std::string where = "record " + std::to_string(k);
        FUZZ_CHECK(back[k].type == stored[k].type, where);
        FUZZ_CHECK(back[k].value == stored[k].value, where);
        FUZZ_CHECK(back[k].delay_time == stored[k].delay_time, where);
        FUZZ_CHECK(back[k].record_index == stored[k].record_index, where);
        FUZZ_CHECK(back[k].desc == AsWritten(stored[k].desc), where);
    }
}

// Whether the file reads on its own decides whether the import must succeed. After an import, the
// profile must carry the name "Imported" and be the active one. Its layer-0 key rows are then
// exported under another name, read back and matched row by row, and every macro in the export is
// matched with the stored one.
void CheckProfile(DeviceDatabase& database, int profile, const std::string& path) {
    ProfileFileContent content;
    const bool readable = ReadProfileFile(FromUtf8(path), content);
    const ProfileImportResult result = ImportProfile(database, profile, FromUtf8(path));
    FUZZ_CHECK(result.imported == readable, "a readable profile file did not import");
    if (!result.imported) return;
    FUZZ_CHECK(result.name == L"Imported");
    WideString name;
    FUZZ_CHECK(database.GetProfileName(profile, name) && name == L"Imported");
    FUZZ_CHECK(database.GetActiveProfile() == profile);

    std::vector<KeyMacroData> stored;
    // The exported file must hold exactly these layer-0 rows, in this order, for the comparison
    // below to pass.
    database.LoadKeyMacros(profile, 0, stored);
    // ScratchPath removes any earlier file of this name, so a failed export cannot be hidden by
    // one left from a previous input.
    const std::string exported = ScratchPath("out/Exported.xml");
    FUZZ_CHECK(ExportProfile(database, profile, L"Shown", FromUtf8(exported)));
    ProfileFileContent back;
    FUZZ_CHECK(ReadProfileFile(FromUtf8(exported), back), "the exported profile does not read");
    FUZZ_CHECK(back.keys.size() == stored.size());
    for (size_t k = 0; k < stored.size(); ++k) CheckSameKey(stored[k], back.keys[k]);
    // A macro's oldId in the exported file is its id in this database, so its header and records
    // are fetched by that id.
    for (const ProfileFileMacro& macro : back.macros) {
        MacroData header;
        FUZZ_CHECK(database.GetMacro(macro.oldId, header), "an exported macro is not stored");
        FUZZ_CHECK(macro.header.name == AsWritten(header.name));
        FUZZ_CHECK(macro.header.play_times == header.play_times);
        FUZZ_CHECK(macro.header.delay_type == header.delay_type);
        FUZZ_CHECK(macro.header.delay_time == header.delay_time);
        std::vector<MacroRecord> records;
        database.LoadMacroRecords(macro.oldId, records);
        CheckSameRecords(records, macro.records);
    }
}

void CheckMacro(DeviceDatabase& database, const std::string& path) {
    MarkupDocument document;
    // Loading the file with the root element "macro" predicts the import; ImportMacro reports
    // success with an id above zero.
    const bool usable = LoadExchangeFile(document, FromUtf8(path), L"macro");
    const int id = ImportMacro(database, FromUtf8(path));
    FUZZ_CHECK((id > 0) == usable, "a usable macro file did not import");
    if (id <= 0) return;
    MacroData header;
    FUZZ_CHECK(database.GetMacro(id, header));
    std::vector<MacroRecord> records;
    database.LoadMacroRecords(id, records);

    // Exported under the same file name, it imports as the same macro again.
    const std::string exported = ScratchPath("out/Imported.xml");
    FUZZ_CHECK(ExportMacro(database, id, FromUtf8(exported)));
    const int again = ImportMacro(database, FromUtf8(exported));
    // The second import adds a new macro instead of replacing the first, so its id must differ.
    FUZZ_CHECK(again > 0 && again != id, "the exported macro does not import");
    MacroData header2;
    FUZZ_CHECK(database.GetMacro(again, header2));
    FUZZ_CHECK(header2.name == AsWritten(header.name));
    FUZZ_CHECK(header2.play_times == header.play_times);
    FUZZ_CHECK(header2.delay_type == header.delay_type);
    FUZZ_CHECK(header2.delay_time == header.delay_time);
    std::vector<MacroRecord> records2;
    database.LoadMacroRecords(again, records2);
    CheckSameRecords(records, records2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The database and profile are shared by every input. A profile of zero marks the first call,
    // which opens the database in the scratch folder and adds one profile and one macro. The "out"
    // folder is created here because both exports write below it.
    static DeviceDatabase database;
    static int profile = 0;
    if (profile == 0) {
        std::filesystem::create_directories(ScratchFolder() + "/out");
        FUZZ_CHECK(database.OpenForDevice(FromUtf8(ScratchFolder()), L"Fuzz"));
        ProfileData record;
        record.name = L"Profile 1";
        profile = database.AddProfile(record);
        FUZZ_CHECK(profile > 0);
        const int macro = database.AddMacro(L"Burst");
        FUZZ_CHECK(macro > 0);
    }
    // Both checks read this one file. Its name is also the one CheckMacro exports under in "out".
    const std::string path = WriteScratchFile(
        "Imported.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    // The callback returns false, so RunInTransaction rolls back whatever the two checks stored,
    // and the next input meets the same database. Its false result is what the check below relies
    // on.
    const bool rolledBack = !database.RunInTransaction([&] {
        CheckProfile(database, profile, path);
        CheckMacro(database, path);
        return false;
    });
    FUZZ_CHECK(rolledBack);
    return 0;
}
