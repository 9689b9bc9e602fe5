// ProfileList.cpp — the profile list's actions over the database.
#include "storage/ProfileList.h"

#include <algorithm>

#include "base/WideFormat.h"
#include "storage/DeviceDatabase.h"
#include "storage/ForbiddenWords.h"
#include "storage/ProfileExchange.h"
#include "storage/UniqueName.h"

namespace {

// The word for "Profile" of each language whose default names are shown translated.
struct LanguageWord {
    // Compared with what texts_.currentLanguage() returns.
    int language;
    const wchar_t* word;
};
// The table gives the languages whose default names are translated. Its words, all together, are
// also handed to localiseDefaultName.
constexpr LanguageWord kProfileWords[] = {
    {2052, L"配置方案"}, {1033, L"Profile"}, {1049, L"Профиль"},
    {1051, L"Profil"},   {1029, L"Profil"},  {1045, L"Profil"},
};

}  // namespace

// texts_ holds callbacks, any of which may be empty; ShownName and the naming of new profiles fall
// back when one is missing.
ProfileList::ProfileList(DeviceDatabase& database, ProfileTexts texts)
    : database_(database), texts_(std::move(texts)) {}

// Only the name that is shown changes; the stored name is never touched. It comes back unchanged
// when any of the three callbacks is missing or the current language is not in the table.
WideString ProfileList::ShownName(const WideString& storedName) const {
    if (!texts_.currentLanguage || !texts_.localiseDefaultName || !texts_.loadText)
        return storedName;
    const int language = texts_.currentLanguage();
    const bool known =
        std::any_of(std::begin(kProfileWords), std::end(kProfileWords),
                    [&](const LanguageWord& entry) { return entry.language == language; });
    if (!known) return storedName;
    std::vector<WideString> words;
    for (const LanguageWord& entry : kProfileWords) words.emplace_back(entry.word);
    return texts_.localiseDefaultName(storedName, words, texts_.loadText(kTextProfileWord));
}

// Linear search. It returns -1 when the id is absent, which Load and DeleteAt rely on.
int ProfileList::IndexOf(int id) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// Creates "<word> 1" to "<word> 3". Without loadText the word is empty, so FormatWide gives " 1",
// " 2" and " 3". The default configuration is inserted once, right after the first profile, and
// that profile becomes the active one. The result of InsertDefaultConfig is not checked.
bool ProfileList::MakeDefaultProfiles() {
    const WideString word = texts_.loadText ? texts_.loadText(kTextProfileWord) : WideString();
    // All or nothing: a half-made first start would leave a file that never gets its defaults.
    return database_.RunInTransaction([&] {
        int first = 0;
        for (int n = 1; n <= 3; ++n) {
            ProfileData profile;
            profile.name = FormatWide(L"%s %d", word, n);
            const int id = database_.AddProfile(profile);
            if (id <= 0) return false;
            if (n == 1) {
                first = id;
                database_.InsertDefaultConfig();
            }
        }
        return database_.SetActiveProfile(first);
    });
}

// Every field is reset before reading, so a failed load leaves an empty list with nothing
// selected.
ProfileAction ProfileList::Load() {
    items_.clear();
    storedNames_.clear();
    selected_ = -1;
    current_ = 0;

    std::vector<ProfileData> profiles;
    // Defaults are made only when the database has no profiles, and the list is read again only
    // when making them succeeded.
    if (database_.LoadProfiles(profiles) == 0 && MakeDefaultProfiles())
        database_.LoadProfiles(profiles);
    for (const ProfileData& profile : profiles) {
        items_.push_back({profile.profile, ShownName(profile.name)});
        storedNames_.push_back(profile.name);
    }

    current_ = database_.GetActiveProfile();
    if (IndexOf(current_) < 0) {
        // No active profile (or one that is gone): the first one takes its place.
        current_ = items_.empty() ? 0 : items_.front().id;
        if (current_ > 0) database_.SetActiveProfile(current_);
    }
    // -1 when the list is empty.
    selected_ = IndexOf(current_);

    ProfileAction action;
    action.changed = true;
    // A load never sets applyToKeyboard; the key page loads only when a profile exists.
    action.loadKeyPage = current_ > 0;
    return action;
}

// Rebuilds the shown names from the stored ones. This relies on storedNames_ being kept index for
// index with items_ by every method that adds, erases or renames an item.
void ProfileList::Relocalise() {
    for (size_t i = 0; i < items_.size(); ++i) items_[i].shownName = ShownName(storedNames_[i]);
}

// An index out of range clears the selection but leaves current_ and the database's active profile
// as they were.
ProfileAction ProfileList::Select(int index) {
    ProfileAction action;
    action.changed = true;
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        selected_ = -1;  // the page disables the keyboard view
        return action;
    }
    selected_ = index;
    current_ = items_[index].id;
    database_.SetActiveProfile(current_);
    action.loadKeyPage = true;
    action.applyToKeyboard = true;
    return action;
}

ProfileAction ProfileList::New() {
    ProfileAction action;
    if (items_.size() >= static_cast<size_t>(kMaxProfiles)) {
        action.message = kTextTooManyProfiles;
        action.caption = kTextProfileWord;
        return action;
    }
    std::vector<WideString> taken;
    // The name is made unlike the shown names, so translated default names count as taken.
    for (const ProfileItem& item : items_) taken.push_back(item.shownName);
    ProfileData profile;
    profile.name =
        MakeUniqueName(texts_.loadText ? texts_.loadText(kTextProfileWord) : WideString(), taken);
    const int id = database_.AddProfile(profile);
    // A failed insert returns an unchanged action with no message.
    if (id <= 0) return action;

    // The new profile becomes current in the list, but the database's active profile is not
    // changed here.
    items_.push_back({id, profile.name});
    storedNames_.push_back(profile.name);
    selected_ = static_cast<int>(items_.size()) - 1;
    current_ = id;
    action.changed = true;
    action.loadKeyPage = true;
    action.applyToKeyboard = true;
    return action;
}

ProfileAction ProfileList::Delete(const std::function<bool(int message, int caption)>& confirm) {
    return DeleteAt(selected_, confirm);
}

ProfileAction ProfileList::DeleteAt(int index,
                                    const std::function<bool(int message, int caption)>& confirm) {
    ProfileAction action;
    // The last remaining profile is never deleted. An empty `confirm` deletes without asking.
    if (items_.size() <= 1 || index < 0 || index >= static_cast<int>(items_.size())) return action;
    if (confirm && !confirm(kTextDeleteMessage, kTextDeleteCaption)) return action;
    const int deleted = items_[index].id;
    // Read before the delete, since afterwards the id no longer exists.
    const bool wasActive = database_.GetActiveProfile() == deleted;
    if (!database_.DeleteProfile(deleted)) return action;

    items_.erase(items_.begin() + index);
    storedNames_.erase(storedNames_.begin() + index);
    action.changed = true;
    if (deleted != current_) {
        // Another profile went: the current one stays what the key page edits and the keyboard
        // holds.
        selected_ = IndexOf(current_);
        return action;
    }
    // The item before the deleted one is selected, the new first one when the first went: the
    // list always shows the profile the key page edits and the keyboard holds.
    selected_ = index > 0 ? index - 1 : 0;
    current_ = items_[selected_].id;
    // The database's active profile is moved only when the deleted profile held it.
    if (wasActive) database_.SetActiveProfile(current_);
    action.loadKeyPage = true;
    action.applyToKeyboard = true;
    return action;
}

ProfileAction ProfileList::Rename(int index, const WideString& text) {
    ProfileAction action;
    if (index < 0 || index >= static_cast<int>(items_.size())) return action;
    const int id = items_[index].id;
    action.changed = true;
    // Empty names and names with a forbidden word are refused with a message.
    if (text.empty() || ContainsForbiddenWord(text)) {
        action.message = kTextNameRefused;
        action.caption = kTextNameRefusedCaption;
    } else if (database_.RenameProfile(id, text)) {
        // On success the text becomes both the shown and the stored name exactly as typed, without
        // translation.
        items_[index].shownName = text;
        storedNames_[index] = text;
        return action;
    }
    // Refused, or the file kept the old name: the list shows what is stored.
    WideString stored;
    // When reading the name back fails, the earlier stored name stays and is shown.
    if (database_.GetProfileName(id, stored)) storedNames_[index] = stored;
    items_[index].shownName = ShownName(storedNames_[index]);
    return action;
}

ProfileAction ProfileList::ExportSelected(const WideString& path, bool& ok) {
    return ExportAt(selected_, path, ok);
}

ProfileAction ProfileList::ExportAt(int index, const WideString& path, bool& ok) {
    ProfileAction action;
    ok = false;
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        action.message = kTextNoProfileSelected;
        action.caption = kTextNoProfileSelectedCaption;
        return action;
    }
    // The file carries the shown name, so a translated default name is exported as the user sees
    // it.
    ok = ExportProfile(database_, items_[index].id, items_[index].shownName, path);
    return action;
}

// An unknown id gives an empty action and changes nothing.
ProfileAction ProfileList::SelectProfile(int id) {
    const int index = IndexOf(id);
    return index < 0 ? ProfileAction{} : Select(index);
}

ProfileAction ProfileList::ImportSelected(const WideString& path, ProfileImportResult& result,
                                          const KeyCodeFilter& keyOnLayout) {
    return ImportAt(selected_, path, result, keyOnLayout);
}

ProfileAction ProfileList::ImportAt(int index, const WideString& path, ProfileImportResult& result,
                                    const KeyCodeFilter& keyOnLayout) {
    ProfileAction action;
    result = {};
    // A bad index, a non-positive id or a failed import leaves the list and the result's name
    // untouched.
    if (index < 0 || index >= static_cast<int>(items_.size())) return action;
    const int id = items_[index].id;
    if (id <= 0) return action;
    result = ImportProfile(database_, id, path, keyOnLayout);
    if (!result.imported) return action;

    // The imported profile takes the name the import gave it and becomes selected and current; the
    // key page reloads and the keyboard is updated.
    storedNames_[index] = result.name;
    items_[index].shownName = ShownName(result.name);
    if (index != selected_) database_.SetActiveProfile(id);
    selected_ = index;
    current_ = id;
    action.changed = true;
    action.loadKeyPage = true;
    action.applyToKeyboard = true;
    return action;
}
