// MacroFile.h — importing a macro file with every record checked before anything is stored: a
// record must be a delay, a key press or a key release, name a key the keyboard has, and wait
// 0 to 31000 ms; the others are skipped and counted, never stored. The header's play count and
// delay settings are brought into their ranges. UI thread (the database is thread-safe).
#pragma once

#include "base/WideString.h"
#include "storage/TableRecords.h"

class DeviceDatabase;

struct MacroImportResult {
    bool readable = false;  // the file exists, parses and is a macro file
    int macroId = 0;        // the new macro, 0 when nothing was stored
    int kept = 0;           // records stored
    int skipped = 0;        // records refused
};

/// True for a record that may be stored and played.
bool IsStorableRecord(const MacroRecord& record);

/// Adds the macro of the file at `path` (named after the file) with its storable records, header
/// and records in one transaction.
MacroImportResult ImportMacroFile(DeviceDatabase& database, const WideString& path);
