// ProfileFollower.cpp — choosing the profile for the focused application.
#include "app/ProfileFollower.h"

#include "storage/ProfileApplications.h"

ProfileFollower::ProfileFollower(ProfileApplications& applications, Hooks hooks)
    : applications_(applications), hooks_(std::move(hooks)) {}

void ProfileFollower::FocusChanged(std::vector<WideString> ids, bool own) {
    ownFocused_ = own;
    // While the program's own window has the focus, focused_ keeps the last outside application,
    // and nothing is applied.
    if (own) return;
    focused_ = std::move(ids);
    Apply();
}

void ProfileFollower::ProfileChanged() {
    // following_ is true only during hooks_.follow inside Apply, so a change that follow reports
    // at once is not taken as a hand choice.
    if (!following_) handChosen_ = hooks_.currentProfile();
}

void ProfileFollower::ApplicationsChanged() {
    Apply();
}

void ProfileFollower::KeyboardChanged() {
    handChosen_ = hooks_.currentProfile();
    waiting_ = true;
}

void ProfileFollower::Retry() {
    if (waiting_) Apply();
}

void ProfileFollower::Apply() {
    const int current = hooks_.currentProfile();
    // At the first Apply, the current profile counts as the one chosen by hand.
    if (handChosen_ == 0) handChosen_ = current;
    if (ownFocused_) return;
    int wanted = focused_.empty() ? 0 : applications_.ProfileFor(focused_);
    if (wanted == 0) wanted = handChosen_;
    waiting_ = false;
    // If the application's profile is 0 (none bound), the hand-chosen profile is used; if that is
    // already current, nothing is done.
    if (wanted == 0 || wanted == current) return;
    following_ = true;
    const bool done = hooks_.follow(wanted);
    following_ = false;
    // A failed follow leaves waiting_ set, so Retry applies again.
    waiting_ = !done;
}
