// MacroFile.h — importing a macro file with every record checked before anything is stored, by
// the same check as the macros of a profile file (storage/MacroValidation.h): records that
// cannot be played are skipped and counted, never stored; the header's play count and delay
// settings are brought into their ranges. UI thread (the database is thread-safe).
#pragma once

#include "base/WideString.h"
#include "storage/TableRecords.h"

class DeviceDatabase;

struct MacroImportResult {
    bool readable = false;  // the file exists, parses and is a macro file
    int macroId = 0;        // the new macro, 0 when nothing was stored
    int kept = 0;           // records stored
    int skipped = 0;        // records refused
    WideString longName;    // the file's name for it, when that was too long and was shortened
};

/// Adds the macro of the file at `path` (named after the file, shortened to the typed names'
/// limit and made unlike the names of the macros there already) with its storable records,
/// header and records in one transaction.
MacroImportResult ImportMacroFile(DeviceDatabase& database, const WideString& path);
