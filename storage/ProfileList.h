// ProfileList.h — the profile list the main window shows: the profiles in row order with the names
// shown for them, the selection, and the current profile whose keys the key page edits. Each
// action updates the database and returns what the page must do (a message to show, the key page
// to load, the profile to write to the keyboard), so the page only draws and queues.
//
// UI thread only (the database calls inside are thread-safe on their own).
#pragma once

#include <functional>
#include <vector>

#include "base/WideString.h"
#include "storage/ProfileExchange.h"
#include "storage/ProfileTexts.h"

class DeviceDatabase;

/// One row of the list: the profile id (the item data) and the text shown.
struct ProfileItem {
    int id = 0;
    WideString shownName;
};

/// What the page must do after an action.
struct ProfileAction {
    int message = 0;               ///< text number of a message box to show, 0 for none
    int caption = 0;               ///< text number of its caption
    bool changed = false;          ///< the items or the selection changed: redraw the list
    bool loadKeyPage = false;      ///< load the key page for CurrentProfile()
    bool applyToKeyboard = false;  ///< queue the apply-profile task and show the wait dialog
};

class ProfileList {
public:
    static constexpr int kMaxProfiles = 200;
    // Text numbers of the language file.
    static constexpr int kTextProfileWord = 65;
    static constexpr int kTextDeleteMessage = 290;
    static constexpr int kTextDeleteCaption = 291;
    static constexpr int kTextTooManyProfiles = 295;
    static constexpr int kTextNameRefused = 330;
    static constexpr int kTextNameRefusedCaption = 33;
    static constexpr int kTextNoProfileSelected = 542;
    static constexpr int kTextNoProfileSelectedCaption = 543;

    ProfileList(DeviceDatabase& database, ProfileTexts texts);

    /// Fills the list from the database. An empty table first gets the three default profiles
    /// (the first one active) and the default configuration rows. The active profile becomes the
    /// current one and is selected; the keyboard is not written.
    ProfileAction Load();

    /// Shows every name again in the current language (after the language changed). Stored names
    /// are not rewritten.
    void Relocalise();

    /// The list changed its selection to `index` (-1 for none).
    ProfileAction Select(int index);
    /// Makes a new profile with the first free "<word> <n>" name and selects it.
    ProfileAction New();
    /// Deletes the selected profile after `confirm`(message, caption) returns true. The last
    /// profile is never deleted. The profile before it becomes selected and current (the new first
    /// one when the first was deleted); when the deleted profile was the active one, the new
    /// current one becomes active, so no start ever looks for a deleted profile.
    ProfileAction Delete(const std::function<bool(int message, int caption)>& confirm);
    /// Deletes the profile of row `index` as Delete does; a profile other than the current one
    /// goes without changing the current profile (nothing to load or write).
    ProfileAction DeleteAt(int index, const std::function<bool(int message, int caption)>& confirm);
    /// The in-place edit of item `index` ended with `text`. An empty text or one with a forbidden
    /// word is refused (message 330) and the item shows the stored name again.
    ProfileAction Rename(int index, const WideString& text);

    /// Exports the selected profile to `path`; message 151 when nothing is selected. `ok` tells
    /// whether the file was written.
    ProfileAction ExportSelected(const WideString& path, bool& ok);
    /// Exports the profile of row `index` as ExportSelected does.
    ProfileAction ExportAt(int index, const WideString& path, bool& ok);
    /// Replaces the selected profile's keys from the profile file at `path` (creating the macros it
    /// brings, leaving out rows that cannot be used or whose key `keyOnLayout` refuses), renames
    /// it after the file, and makes it current and active. `result` tells what was made and left
    /// out. Nothing changes when the file cannot be used (`result.imported` false).
    ProfileAction ImportSelected(const WideString& path, ProfileImportResult& result,
                                 const KeyCodeFilter& keyOnLayout = {});
    /// Imports into the profile of row `index` as ImportSelected does; the row becomes the
    /// selected, current and active one.
    ProfileAction ImportAt(int index, const WideString& path, ProfileImportResult& result,
                           const KeyCodeFilter& keyOnLayout = {});
    /// Selects the profile with `id` as the list's selection change would; no change when no
    /// item has it.
    ProfileAction SelectProfile(int id);

    const std::vector<ProfileItem>& Items() const { return items_; }
    int SelectedIndex() const { return selected_; }
    int CurrentProfile() const { return current_; }
    int CurrentFnLayer() const { return 0; }
    /// The text shown for a stored profile name in the current language.
    WideString ShownName(const WideString& storedName) const;

private:
    int IndexOf(int id) const;
    bool MakeDefaultProfiles();

    DeviceDatabase& database_;
    ProfileTexts texts_;
    std::vector<ProfileItem> items_;
    std::vector<WideString> storedNames_;  // parallel to items_
    int selected_ = -1;
    int current_ = 0;
};
