// MacroExchange.h — macro files: one macro's header and records as XML.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "storage/TableRecords.h"

class DeviceDatabase;

/// Writes macro `macroId` with its records to `path`. False when the macro does not exist or
/// the file cannot be written. Any thread.
bool ExportMacro(DeviceDatabase& database, int macroId, const WideString& path);

/// Reads the macro file at `path`: the header (named after the file, or after the name inside
/// when the file name gives none) and the records with record_index 0, 1, 2 … in file order, as
/// they stand (nothing is checked). False when the file cannot be used. Any thread.
bool ReadMacroFile(const WideString& path, MacroData& header, std::vector<MacroRecord>& records);

/// Adds the macro of the macro file at `path`, named after the file (the name inside the file is
/// used only when the file name gives none). Returns the new macro id, or 0 when the file cannot
/// be used or the write failed (then nothing was added). Any thread.
int ImportMacro(DeviceDatabase& database, const WideString& path);
