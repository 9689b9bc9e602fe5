// ProfileFollower.h — profiles that follow the focused application. When the focused window
// changes, the profile bound to its application (ProfileApplications.h) becomes current; when no
// profile is bound to it, the profile the user chose by hand comes back. While the program's own
// window has the focus nothing changes, so the user can look at a game's profile there and choose
// profiles by hand. A choice by hand is any profile change the follower did not make itself.
//
// UI thread. The focus sources (the X11 follower, the bus method a compositor script calls) post
// their reports here.
#pragma once

#include <functional>
#include <vector>

#include "base/WideString.h"

class ProfileApplications;

class ProfileFollower {
public:
    struct Hooks {
        std::function<int()> currentProfile;
        /// Makes a profile current for the focused application; false when it cannot now (no
        /// keyboard, a dialog open): the follower tries again at the next report or Retry.
        std::function<bool(int profile)> follow;
    };

    ProfileFollower(ProfileApplications& applications, Hooks hooks);

    /// The focused window now belongs to the application with `ids` (class, then instance; none
    /// for a window that names no application). `own` is true for the program's own windows.
    void FocusChanged(std::vector<WideString> ids, bool own);
    /// The current profile changed; unless the follower made the change, it is the user's choice.
    void ProfileChanged();
    /// The profiles' applications changed: the focused application may have another profile now.
    void ApplicationsChanged();
    /// Tries again what could not be done before.
    void Retry();
    /// Another keyboard is configured: its current profile is the one chosen by hand, and the
    /// focused application's profile of that keyboard is due at the next Retry.
    void KeyboardChanged();

    /// The profile the user chose last (0 before the first report).
    int HandChosen() const { return handChosen_; }
    const std::vector<WideString>& FocusedIds() const { return focused_; }
    bool Waiting() const { return waiting_; }

private:
    void Apply();

    ProfileApplications& applications_;
    Hooks hooks_;
    std::vector<WideString> focused_;
    int handChosen_ = 0;
    bool ownFocused_ = false;  // the program's own window has the focus
    bool following_ = false;   // the profile change under way is the follower's
    bool waiting_ = false;     // a switch could not be made yet
};
