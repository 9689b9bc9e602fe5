// MacroList.cpp — the list's actions over the database.
#include "macros/MacroList.h"

#include "macros/MacroRules.h"
#include "storage/DeviceDatabase.h"
#include "storage/ForbiddenWords.h"
#include "storage/UniqueName.h"

MacroList::MacroList(DeviceDatabase& database, MacroTexts texts)
    : database_(database), texts_(std::move(texts)) {}

MacroItem MacroList::Item(int id, const WideString& storedName) const {
    // Without a shownName service the stored name is shown unchanged; with one, the service
    // decides the shown form.
    return {id, storedName, texts_.shownName ? texts_.shownName(storedName) : storedName};
}

void MacroList::Load() {
    items_.clear();
    std::vector<MacroData> macros;
    database_.LoadMacros(macros);
    for (const MacroData& macro : macros) items_.push_back(Item(macro.macro_id, macro.name));
}

void MacroList::Relocalise() {
    // Only the shown names are rebuilt; ids, stored names and order stay, so row indexes the page
    // holds remain valid.
    for (MacroItem& item : items_) item = Item(item.id, item.storedName);
}

int MacroList::IndexOf(int id) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

int MacroList::IdAt(int index) const {
    // Out-of-range indexes, including -1 for no selection, give 0, which Duplicate, Rename and
    // Delete refuse.
    return index >= 0 && index < Count() ? items_[index].id : 0;
}

std::vector<WideString> MacroList::TakenNames() const {
    // Both forms count: a copy must not look like another macro in any language.
    std::vector<WideString> taken;
    for (const MacroItem& item : items_) {
        taken.push_back(item.shownName);
        taken.push_back(item.storedName);
    }
    return taken;
}

int MacroList::New() {
    // New macros are named after the word for "Macro" of the current language.
    constexpr int kMacroWord = 331;
    const WideString word = texts_.load ? texts_.load(kMacroWord) : WideString();
    // The name is made unique against both the shown and the stored name of every listed macro.
    const WideString name = MakeUniqueName(word, TakenNames());
    const int id = database_.AddMacro(name);
    if (id <= 0) return -1;
    items_.push_back(Item(id, name));
    // New macros are appended, so the index is always the last row.
    return Count() - 1;
}

int MacroList::Duplicate(int index) {
    const int id = IdAt(index);
    if (id <= 0) return -1;
    // Duplicate also sets the remembered macro, so a later Paste makes another copy of the same
    // macro.
    copied_ = id;
    return Paste();
}

bool MacroList::CanPaste() const {
    MacroData header;
    return copied_ > 0 && database_.GetMacro(copied_, header);
}

int MacroList::Paste() {
    MacroData header;
    // The remembered id is checked again, since that macro may have been deleted after it was
    // copied.
    if (copied_ <= 0 || !database_.GetMacro(copied_, header)) return -1;
    std::vector<MacroRecord> records;
    database_.LoadMacroRecords(copied_, records);
    // The copy's name is formed against every shown and stored name in the list.
    header.name = macro::CopyName(header.name, TakenNames());
    // Header and records in one transaction: a failure leaves no half-copied macro.
    const int id = database_.InsertMacroWithRecords(header, records);
    if (id <= 0) return -1;
    items_.push_back(Item(id, header.name));
    return Count() - 1;
}

MacroList::RenameResult MacroList::Rename(int index, const WideString& text) {
    const int id = IdAt(index);
    if (id <= 0) return RenameResult::Failed;
    RenameResult result = RenameResult::Failed;
    if (text.empty()) {
        result = RenameResult::Empty;
    } else if (ContainsForbiddenWord(text)) {
        result = RenameResult::Forbidden;
    } else if (text == items_[index].shownName) {
        return RenameResult::Unchanged;
    } else if (database_.RunInTransaction([&] {
                   return database_.RenameMacro(id, text) && database_.RenameMacroInKeys(id, text);
               })) {
        items_[index] = Item(id, text);
        return RenameResult::Renamed;
    }
    // Refused or not written: the item shows the stored name again.
    MacroData stored;
    if (database_.GetMacro(id, stored)) items_[index] = Item(id, stored.name);
    return result;
}

int MacroList::Delete(int index) {
    const int id = IdAt(index);
    // The item leaves the list only when the database delete succeeded.
    if (id <= 0 || !database_.DeleteMacro(id)) return 0;
    items_.erase(items_.begin() + index);
    return id;
}

int MacroList::Add(int id) {
    MacroData header;
    // The header is read again for its stored name; ids of 0 or below, as an import that stored
    // nothing gives, are refused.
    if (id <= 0 || !database_.GetMacro(id, header)) return -1;
    items_.push_back(Item(id, header.name));
    return Count() - 1;
}
