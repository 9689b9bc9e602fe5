// MacroList.h — the macros as the macro page lists them: every macro in row order with the name
// shown for it (default names in the current language), new macros with unique names, copies
// pasted whole in one transaction, renaming with its refusals, and deleting a macro together
// with its records and the keys that play it. The page draws the list from Items(). UI thread.
#pragma once

#include <functional>
#include <vector>

#include "base/WideString.h"

class DeviceDatabase;

struct MacroItem {
    int id = 0;
    WideString storedName;
    WideString shownName;
};

/// The language services of the macro page: the numbered texts of the current language, and the
/// shown form of a stored name (default names in the current language).
struct MacroTexts {
    std::function<WideString(int number)> load;
    std::function<WideString(const WideString& stored)> shownName;
};

class MacroList {
public:
    enum class RenameResult { Renamed, Unchanged, Empty, Forbidden, Failed };

    MacroList(DeviceDatabase& database, MacroTexts texts);

    /// Reads every macro again.
    void Load();
    /// Shows the stored names again in the current language.
    void Relocalise();
    const std::vector<MacroItem>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    int IndexOf(int id) const;
    int IdAt(int index) const;

    /// Makes a macro named "<word> <n>" (the first free n); its index, or -1.
    int New();
    /// Remembers macro `index` for pasting and pastes it at once; the copy's index, or -1.
    int Duplicate(int index);
    /// Pastes the remembered macro again ("<name> - <n>", header and records in one
    /// transaction); the copy's index, or -1 when nothing is remembered or it is gone.
    int Paste();
    /// True when a remembered macro still exists.
    bool CanPaste() const;
    /// The in-place edit of item `index` ended with `text`. Refused names keep the stored one
    /// (the item shows it again); a stored rename also renames the keys that play the macro.
    RenameResult Rename(int index, const WideString& text);
    /// Deletes macro `index` with its records and the key rows bound to it; its id, or 0 when
    /// nothing was deleted.
    int Delete(int index);
    /// Adds macro `id` (just stored elsewhere, e.g. imported) at the end; its index, or -1.
    int Add(int id);

private:
    std::vector<WideString> TakenNames() const;
    MacroItem Item(int id, const WideString& storedName) const;

    DeviceDatabase& database_;
    MacroTexts texts_;
    std::vector<MacroItem> items_;
    int copied_ = 0;  // the macro id Duplicate remembered
};
