// ExchangeDocument.cpp — checked loading of exchange files.
#include "storage/ExchangeDocument.h"

#include <filesystem>
#include <system_error>

#include "base/FilePath.h"
#include "base/NumberText.h"
#include "markup/MarkupDocument.h"

const wchar_t* const kExchangeDeclaration = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// A missing path, a directory or a failing query gives false here instead of throwing, because
// every filesystem call takes the error code.
bool LoadExchangeFile(MarkupDocument& document, const WideString& path, std::wstring_view root) {
    const std::filesystem::path file(ToFileSystemPath(path));
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
    const uintmax_t size = std::filesystem::file_size(file, error);
    // A file larger than the limit is refused before LoadFile, so it is never read; an error from
    // file_size is caught by checking the error code, not by its return value.
    if (error || size > kMaxExchangeFileBytes) return false;
    if (!document.LoadFile(path)) return false;
    // The search starts from the top of the document, so the first top-level element must be named
    // `root` or the load fails.
    document.ResetPosition();
    if (!document.FindElement() || document.GetTagName() != root) return false;
    // The result of entering the root is the result of the load, leaving the cursor before the
    // root's first child.
    return document.EnterElement();
}

void WriteMacroItems(MarkupDocument& document, const std::vector<MacroRecord>& records) {
    document.AddElement(L"macroitems");
    // Entering the new element makes each `item` a child of `macroitems`, each added after the
    // previous one.
    document.EnterElement();
    for (const MacroRecord& record : records) {
        document.AddElement(L"item");
        document.SetAttribute(L"desc", record.desc);
        document.SetAttribute(L"type", record.type);
        document.SetAttribute(L"value", record.value);
        document.SetAttribute(L"delay_time", record.delay_time);
    }
    // Leaving makes `macroitems` the main element again, so an element added next becomes its
    // sibling.
    document.LeaveElement();
}

void WriteMacroInfo(MarkupDocument& document, const MacroData& header, bool withId,
                    const std::vector<MacroRecord>& records) {
    document.AddElement(L"macroinfo");
    document.SetAttribute(L"name", header.name);
    // The macro id is written only when `withId` is set.
    if (withId) document.SetAttribute(L"macro_id", header.macro_id);
    document.SetAttribute(L"times", header.play_times);
    document.SetAttribute(L"type", header.delay_type);
    document.SetAttribute(L"delaytime", header.delay_time);
    WriteMacroItems(document, records);
}

std::vector<MacroRecord> ReadMacroItems(MarkupDocument& document) {
    std::vector<MacroRecord> records;
    // When the main element cannot be entered, no records are read and the cursor is left where it
    // was.
    if (!document.EnterElement()) return records;
    while (document.FindElement(L"item")) {
        MacroRecord record;
        record.desc = document.GetAttribute(L"desc");
        record.type = ParseDecimal(document.GetAttribute(L"type"));
        record.value = ParseDecimal(document.GetAttribute(L"value"));
        record.delay_time = ParseDecimal(document.GetAttribute(L"delay_time"));
        // The index is the count read so far, so the items get 0, 1, 2 … in file order, whatever
        // the file held.
        record.record_index = static_cast<int>(records.size());
        records.push_back(std::move(record));
    }
    // Leaving restores `macroitems` as the main element, so the caller can go on with its
    // siblings.
    document.LeaveElement();
    return records;
}
