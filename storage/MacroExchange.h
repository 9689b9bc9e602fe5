// MacroExchange.h — macro files: one macro's header and records as XML.
#pragma once

#include "base/WideString.h"

class DeviceDatabase;

/// Writes macro `macroId` with its records to `path`. False when the macro does not exist or
/// the file cannot be written. Any thread.
bool ExportMacro(DeviceDatabase& database, int macroId, const WideString& path);

/// Adds the macro of the macro file at `path`, named after the file (the name inside the file is
/// used only when the file name gives none). Returns the new macro id, or 0 when the file cannot
/// be used or the write failed (then nothing was added). Any thread.
int ImportMacro(DeviceDatabase& database, const WideString& path);
