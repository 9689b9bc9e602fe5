// ProfileApplications.cpp — reading and writing the `app` column as lists of ids.
#include "storage/ProfileApplications.h"

#include <cwctype>

#include "storage/DeviceDatabase.h"

namespace profile_apps {
namespace {

constexpr wchar_t kSeparator = L';';

WideString Trim(const WideString& text) {
    size_t first = 0, last = text.size();
    while (first < last && std::iswspace(text[first])) ++first;
    while (last > first && std::iswspace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

bool Contains(const std::vector<WideString>& ids, const WideString& id) {
    for (const WideString& known : ids)
        if (SameApplication(known, id)) return true;
    return false;
}

}  // namespace

std::vector<WideString> Parse(const WideString& stored) {
    std::vector<WideString> ids;
    size_t start = 0;
    while (start <= stored.size()) {
        size_t end = stored.find(kSeparator, start);
        if (end == WideString::npos) end = stored.size();
        const WideString id = Clean(stored.substr(start, end - start));
        if (!id.empty() && !Contains(ids, id)) ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

WideString Format(const std::vector<WideString>& ids) {
    WideString stored;
    for (const WideString& id : ids) {
        if (!stored.empty()) stored += kSeparator;
        stored += id;
    }
    return stored;
}

WideString Clean(const WideString& id) {
    const WideString trimmed = Trim(id);
    if (trimmed.empty() || trimmed.size() > kMaxIdLength) return {};
    for (wchar_t c : trimmed) {
        if (c == kSeparator || std::iswcntrl(c)) return {};
    }
    return trimmed;
}

bool SameApplication(const WideString& a, const WideString& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    return true;
}

}  // namespace profile_apps

using namespace profile_apps;

std::vector<ProfileApplicationList> ProfileApplications::All() {
    std::vector<ProfileData> rows;
    database_.LoadProfiles(rows);
    std::vector<ProfileApplicationList> lists;
    for (const ProfileData& row : rows) lists.push_back({row.profile, Parse(row.app)});
    return lists;
}

std::vector<WideString> ProfileApplications::Of(int profile) {
    for (ProfileApplicationList& list : All()) {
        if (list.profile == profile) return std::move(list.applications);
    }
    return {};
}

bool ProfileApplications::Set(int profile, const std::vector<WideString>& ids, WideString* bad) {
    std::vector<WideString> cleaned;
    for (const WideString& id : ids) {
        const WideString clean = Clean(id);
        if (clean.empty()) {
            if (bad) *bad = id;
            return false;
        }
        if (!Contains(cleaned, clean)) cleaned.push_back(clean);
    }
    return database_.RunInTransaction([&] {
        std::vector<ProfileApplicationList> lists = All();
        bool found = false;
        for (ProfileApplicationList& list : lists) {
            if (list.profile == profile) {
                found = true;
                if (Format(list.applications) == Format(cleaned)) continue;
                if (!database_.SetProfileApplications(profile, Format(cleaned))) return false;
                continue;
            }
            std::vector<WideString> kept;
            for (const WideString& id : list.applications)
                if (!Contains(cleaned, id)) kept.push_back(id);
            if (kept.size() != list.applications.size() &&
                !database_.SetProfileApplications(list.profile, Format(kept)))
                return false;
        }
        return found;
    });
}

bool ProfileApplications::Bind(int profile, const WideString& id) {
    std::vector<WideString> ids = Of(profile);
    ids.push_back(id);
    return Set(profile, ids);
}

bool ProfileApplications::Unbind(const WideString& id) {
    for (ProfileApplicationList& list : All()) {
        if (!Contains(list.applications, id)) continue;
        std::vector<WideString> kept;
        for (const WideString& known : list.applications)
            if (!SameApplication(known, id)) kept.push_back(known);
        return database_.SetProfileApplications(list.profile, Format(kept));
    }
    return false;
}

int ProfileApplications::ProfileFor(const std::vector<WideString>& ids) {
    const std::vector<ProfileApplicationList> lists = All();
    for (const WideString& id : ids) {
        for (const ProfileApplicationList& list : lists) {
            if (Contains(list.applications, id)) return list.profile;
        }
    }
    return 0;
}
