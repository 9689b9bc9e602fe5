// MacroExchange.cpp — writing and reading macro files.
#include "storage/MacroExchange.h"

#include "base/NumberText.h"
#include "markup/MarkupDocument.h"
#include "storage/DeviceDatabase.h"
#include "storage/ExchangeDocument.h"
#include "storage/ExchangeFileName.h"

bool ExportMacro(DeviceDatabase& database, int macroId, const WideString& path) {
    MacroData header;
    // A macro that does not exist returns false before any file is written.
    if (!database.GetMacro(macroId, header)) return false;
    std::vector<MacroRecord> records;
    // Records come ordered by record_index; a macro without records writes an empty `macroitems`.
    database.LoadMacroRecords(macroId, records);

    MarkupDocument document;
    document.SetText(kExchangeDeclaration);
    document.AddElement(L"macro");
    document.EnterElement();
    // The `macro` root holds `macroinfo` and then `macroitems` as siblings; without the id, a file
    // imported again gets a new id.
    WriteMacroInfo(document, header, false, records);
    document.LeaveElement();
    return document.SaveFile(path);
}

bool ReadMacroFile(const WideString& path, MacroData& header, std::vector<MacroRecord>& records) {
    // Both outputs are reset first, so a false return leaves the default header and no records.
    header = MacroData();
    records.clear();
    MarkupDocument document;
    if (!LoadExchangeFile(document, path, L"macro")) return false;

    header.name = NameFromExchangeFile(path);
    if (document.FindElement(L"macroinfo")) {
        // The name inside the file is used only when the file name gives none.
        if (header.name.empty()) header.name = document.GetAttribute(L"name");
        header.play_times = ParseDecimal(document.GetAttribute(L"times"));
        header.delay_type = ParseDecimal(document.GetAttribute(L"type"));
        header.delay_time = ParseDecimal(document.GetAttribute(L"delaytime"));
    }
    // FindElement for `macroinfo` moved the cursor, so the root is found and entered again and
    // `macroitems` is searched for from the root's first child, whether or not `macroinfo` was
    // there.
    document.ResetPosition();
    document.FindElement();
    document.EnterElement();
    if (document.FindElement(L"macroitems")) records = ReadMacroItems(document);
    // A file with the right root but neither element still reads as true, with the defaults.
    return true;
}

int ImportMacro(DeviceDatabase& database, const WideString& path) {
    MacroData header;
    std::vector<MacroRecord> records;
    if (!ReadMacroFile(path, header, records)) return 0;
    // Header and records go in one transaction, so a failure adds nothing and returns 0.
    return database.InsertMacroWithRecords(header, records);
}
