// WlrToplevelFollower.h — which application has the focus on a wlroots compositor (sway,
// Hyprland, river, labwc): the compositor lists every toplevel window with its app id and its
// states (zwlr_foreign_toplevel_manager_v1), and the one marked "activated" is the focused one.
// Runs a thread with a Wayland connection of its own; reports the focused toplevel's app id each
// time another toplevel becomes the activated one, or the activated one changes its app id.
#pragma once

#include <memory>
#include <string>

#include "platform/FocusFollower.h"

class WlrToplevelFollower final : public FocusFollower {
public:
    WlrToplevelFollower();
    ~WlrToplevelFollower() override;
    WlrToplevelFollower(const WlrToplevelFollower&) = delete;
    WlrToplevelFollower& operator=(const WlrToplevelFollower&) = delete;

    /// Connects to the compositor of WAYLAND_DISPLAY and starts following. False (with the
    /// reason in `error`) when there is no compositor or it offers no toplevel list.
    bool Start(Callback callback, std::string& error) override;
    void Stop() override;

    struct Thread;

private:
    std::unique_ptr<Thread> thread_;
};
