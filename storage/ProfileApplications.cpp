// ProfileApplications.cpp — reading and writing the `app` column as lists of ids.
#include "storage/ProfileApplications.h"

#include <cwctype>
#include <unordered_map>
#include <unordered_set>

#include "storage/DeviceDatabase.h"

namespace profile_apps {
namespace {

// The separator between ids in the stored text; Clean refuses any id that holds it, so the text
// Format writes always splits back into the same ids.
constexpr wchar_t kSeparator = L';';

// Drops leading and trailing whitespace as iswspace judges it; an all-space text gives an empty
// result once first meets last.
WideString Trim(const WideString& text) {
    size_t first = 0, last = text.size();
    while (first < last && std::iswspace(text[first])) ++first;
    while (last > first && std::iswspace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

/// The id as SameApplication compares it: every letter in lower case. Lists are kept as sets of
/// these, so that a long list costs a hash per id, not a comparison with every other id.
WideString Folded(const WideString& id) {
    // towlower maps one character to one character, so the folded id keeps its length, as
    // SameApplication's size check assumes.
    WideString folded = id;
    for (wchar_t& c : folded) c = wchar_t(std::towlower(c));
    return folded;
}

using FoldedSet = std::unordered_set<WideString>;

// The folded form of every id of a list, which Unbind uses to test membership before rebuilding
// the list.
FoldedSet FoldedIds(const std::vector<WideString>& ids) {
    FoldedSet set;
    for (const WideString& id : ids) set.insert(Folded(id));
    return set;
}

}  // namespace

// The loop runs while start <= size so the piece after the last ';' is also read, and an empty
// text yields one empty piece that is dropped. For example, "a;;B;b" gives pieces "a", "", "B" and
// "b": the empty piece fails Clean, and "b" folds like "B", so the result is {"a", "B"}. Pieces
// that are too long or hold control characters also vanish without notice.
std::vector<WideString> Parse(const WideString& stored) {
    std::vector<WideString> ids;
    FoldedSet seen;
    size_t start = 0;
    while (start <= stored.size()) {
        size_t end = stored.find(kSeparator, start);
        if (end == WideString::npos) end = stored.size();
        const WideString id = Clean(stored.substr(start, end - start));
        if (!id.empty() && seen.insert(Folded(id)).second) ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

// Puts ';' only between ids, never after the last one; an empty list gives an empty text.
WideString Format(const std::vector<WideString>& ids) {
    WideString stored;
    for (const WideString& id : ids) {
        if (!stored.empty()) stored += kSeparator;
        stored += id;
    }
    return stored;
}

// Returns the trimmed form; an empty result is how every caller recognises a refused id.
WideString Clean(const WideString& id) {
    const WideString trimmed = Trim(id);
    if (trimmed.empty() || trimmed.size() > kMaxIdLength) return {};
    for (wchar_t c : trimmed) {
        if (c == kSeparator || std::iswcntrl(c)) return {};
    }
    return trimmed;
}

// Compares character by character after towlower, which gives the same answer as comparing the
// Folded forms.
bool SameApplication(const WideString& a, const WideString& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    return true;
}

}  // namespace profile_apps

using namespace profile_apps;

// One entry per row LoadProfiles returns, in that order; each `app` text is parsed again here, so
// stored repeats or bad pieces never reach a caller.
std::vector<ProfileApplicationList> ProfileApplications::All() {
    std::vector<ProfileData> rows;
    database_.LoadProfiles(rows);
    std::vector<ProfileApplicationList> lists;
    for (const ProfileData& row : rows) lists.push_back({row.profile, Parse(row.app)});
    return lists;
}

// An unknown profile and a profile with no applications both give an empty list.
std::vector<WideString> ProfileApplications::Of(int profile) {
    for (ProfileApplicationList& list : All()) {
        if (list.profile == profile) return std::move(list.applications);
    }
    return {};
}

// Every id is checked before the transaction, so a refused id writes nothing. Repeats within `ids`
// (in any letter case) collapse to their first spelling. An empty list passes and clears the
// profile.
bool ProfileApplications::Set(int profile, const std::vector<WideString>& ids, WideString* bad) {
    if (ids.size() > kMaxApplications) return false;
    std::vector<WideString> cleaned;
    FoldedSet taken;
    for (const WideString& id : ids) {
        const WideString clean = Clean(id);
        if (clean.empty()) {
            if (bad) *bad = id;
            return false;
        }
        if (taken.insert(Folded(clean)).second) cleaned.push_back(clean);
    }
    // The result is false when no row is `profile`, or when a write fails.
    return database_.RunInTransaction([&] {
        std::vector<ProfileApplicationList> lists = All();
        bool found = false;
        for (ProfileApplicationList& list : lists) {
            if (list.profile == profile) {
                found = true;
                // Same ids in the same order and spelling skip the write; a change of letter case
                // alone is written.
                if (Format(list.applications) == Format(cleaned)) continue;
                if (!database_.SetProfileApplications(profile, Format(cleaned))) return false;
                continue;
            }
            // Every other profile loses any id in `taken` and is rewritten only when it lost one.
            std::vector<WideString> kept;
            for (const WideString& id : list.applications)
                if (!taken.count(Folded(id))) kept.push_back(id);
            if (kept.size() != list.applications.size() &&
                !database_.SetProfileApplications(list.profile, Format(kept)))
                return false;
        }
        return found;
    });
}

// The count is checked before repeats collapse, so a profile that already holds 64 ids refuses
// even an id it has. An id it already has keeps its old spelling.
bool ProfileApplications::Bind(int profile, const WideString& id) {
    std::vector<WideString> ids = Of(profile);
    ids.push_back(id);
    return Set(profile, ids);
}

// Stops at the first profile that lists the id and rewrites that profile's list without any
// spelling of it; this runs outside a transaction.
bool ProfileApplications::Unbind(const WideString& id) {
    for (ProfileApplicationList& list : All()) {
        if (!FoldedIds(list.applications).count(Folded(id))) continue;
        std::vector<WideString> kept;
        for (const WideString& known : list.applications)
            if (!SameApplication(known, id)) kept.push_back(known);
        return database_.SetProfileApplications(list.profile, Format(kept));
    }
    return false;
}

int ProfileApplications::ProfileFor(const std::vector<WideString>& ids) {
    // One pass over the stored lists into a set, then one look-up per id: a focus change costs
    // the same whether the profiles list ten applications or twenty thousand.
    std::unordered_map<WideString, int> owner;
    // emplace keeps the first owner, so when a folded id appears in several lists, the earlier row
    // wins.
    for (const ProfileApplicationList& list : All())
        for (const WideString& id : list.applications) owner.emplace(Folded(id), list.profile);
    // The ids are tried in the order given; the first one any profile lists decides the profile.
    for (const WideString& id : ids) {
        const auto found = owner.find(Folded(id));
        if (found != owner.end()) return found->second;
    }
    return 0;
}
