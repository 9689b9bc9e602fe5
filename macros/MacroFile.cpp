// MacroFile.cpp — importing a macro file through the one check of imported macros.
#include "macros/MacroFile.h"

#include "storage/DeviceDatabase.h"
#include "storage/MacroExchange.h"
#include "storage/MacroValidation.h"

MacroImportResult ImportMacroFile(DeviceDatabase& database, const WideString& path) {
    MacroImportResult result;
    MacroData header;
    std::vector<MacroRecord> records;
    if (!ReadMacroFile(path, header, records)) return result;
    result.readable = true;
    const macro::MacroCheck check = macro::CheckImportedMacro(header, records);
    result.skipped = check.skippedRecords;
    result.macroId = database.InsertMacroWithRecords(header, records);
    if (result.macroId > 0) result.kept = check.keptRecords;
    return result;
}
