// ExchangeDocument.h — what the profile and macro exchange files share: the declaration they
// start with, the size a file may have, and loading one with a given root element.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/WideString.h"
#include "storage/TableRecords.h"

class MarkupDocument;

/// Every exchange file starts with this declaration.
extern const wchar_t* const kExchangeDeclaration;

/// Larger files are refused unread: a real profile with all its macros is far below this.
constexpr uintmax_t kMaxExchangeFileBytes = 16u * 1024 * 1024;

/// Loads `path` into `document` when it exists, is a regular file within the size limit, parses,
/// and has the single root element `root`; the cursor is then inside the root, before its first
/// child. False otherwise. Any thread (the document is the caller's).
bool LoadExchangeFile(MarkupDocument& document, const WideString& path, std::wstring_view root);

/// Adds a `macroitems` element after the main one with an `item` (desc, type, value, delay_time)
/// per record, and leaves it as the main element.
void WriteMacroItems(MarkupDocument& document, const std::vector<MacroRecord>& records);

/// Adds a `macroinfo` element for `header` (name, the macro id where `withId`, times, type,
/// delaytime) followed by its records (WriteMacroItems).
void WriteMacroInfo(MarkupDocument& document, const MacroData& header, bool withId,
                    const std::vector<MacroRecord>& records);

/// The records of the main element (a `macroitems`), with `record_index` 0, 1, 2 … in file order.
/// Missing attributes read as 0 or empty text.
std::vector<MacroRecord> ReadMacroItems(MarkupDocument& document);
