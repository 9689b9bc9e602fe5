// ProfileApplications.h — the applications a profile is used for: the `app` column of
// t_profile_data holds their ids (an X11 window class, a Wayland app id, a Wine game's .exe name)
// separated by ';'. An application belongs to one profile at most: binding it to one takes it
// from any other. Ids are matched without regard to letter case.
//
// Any thread (the database serialises its statements); the UI thread in practice.
#pragma once

#include <string>
#include <vector>

#include "base/WideString.h"

class DeviceDatabase;

/// One profile's applications, as stored.
struct ProfileApplicationList {
    int profile = 0;
    std::vector<WideString> applications;
};

namespace profile_apps {

/// The longest id kept, in characters.
inline constexpr size_t kMaxIdLength = 255;
/// The most applications one profile is used for (a bus call offering more is refused whole).
inline constexpr size_t kMaxApplications = 64;

/// The ids of a stored `app` text: split at ';', trimmed, empty and repeated ids dropped.
std::vector<WideString> Parse(const WideString& stored);
/// The stored text of a list of ids (already checked).
WideString Format(const std::vector<WideString>& ids);
/// The id as it will be stored (surrounding spaces removed); empty when it cannot be one: empty,
/// longer than kMaxIdLength, or holding ';' or a control character.
WideString Clean(const WideString& id);
/// True when two ids name the same application.
bool SameApplication(const WideString& a, const WideString& b);

}  // namespace profile_apps

class ProfileApplications {
public:
    explicit ProfileApplications(DeviceDatabase& database) : database_(database) {}

    /// Every profile with its applications, in row order.
    std::vector<ProfileApplicationList> All();
    /// The applications of one profile (empty for an unknown profile).
    std::vector<WideString> Of(int profile);
    /// Gives `profile` exactly `ids` (cleaned; invalid ones refused before anything is written),
    /// taking each from any other profile, in one transaction. False when a profile is unknown,
    /// there are more than kMaxApplications ids, an id is invalid (`bad` names it) or the write
    /// failed; nothing changes then.
    bool Set(int profile, const std::vector<WideString>& ids, WideString* bad = nullptr);
    /// Adds one application to `profile` (taking it from any other profile).
    bool Bind(int profile, const WideString& id);
    /// Takes `id` from whichever profile has it. False when none had it.
    bool Unbind(const WideString& id);
    /// The profile bound to the first of `ids` that any profile lists, or 0.
    int ProfileFor(const std::vector<WideString>& ids);

private:
    DeviceDatabase& database_;
};
