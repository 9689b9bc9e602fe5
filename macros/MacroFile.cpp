// MacroFile.cpp — importing a macro file through the one check of imported macros.
#include "macros/MacroFile.h"

#include "storage/DeviceDatabase.h"
#include "storage/MacroExchange.h"
#include "storage/MacroValidation.h"

MacroImportResult ImportMacroFile(DeviceDatabase& database, const WideString& path) {
    MacroImportResult result;
    MacroData header;
    std::vector<MacroRecord> records;
    // An unreadable file returns with readable false and macroId 0, so the page can tell it apart
    // from a file whose macro could not be stored.
    if (!ReadMacroFile(path, header, records)) return result;
    result.readable = true;
    std::vector<MacroData> existing;
    database.LoadMacros(existing);
    std::vector<WideString> takenNames;
    for (const MacroData& have : existing) takenNames.push_back(have.name);
    // The check runs before the insert, given every existing macro's name so the imported name can
    // be made unlike them.
    const macro::MacroCheck check = macro::CheckImportedMacro(header, records, takenNames);
    result.skipped = check.skippedRecords;
    result.longName = check.longName;
    result.macroId = database.InsertMacroWithRecords(header, records);
    // kept is set only when the insert stored something; skipped is reported either way.
    if (result.macroId > 0) result.kept = check.keptRecords;
    return result;
}
