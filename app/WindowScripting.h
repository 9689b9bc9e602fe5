// WindowScripting.h — the main window's scripting: the session-bus interface (ScriptService.h)
// served over the window's pages, the per-application profiles (ProfileFollower.h) and the focus
// follower the session allows (FocusFollower.h) that feeds them. Scripts' changes run through the
// key page's profile column and the light page's own actions, without the wait dialog (nobody waits
// at the window for them). The main window owns one.
//
// UI thread, except the calls ScriptHost marks otherwise.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "app/ProfileFollower.h"
#include "app/ScriptHost.h"
#include "app/ScriptService.h"
#include "platform/FocusFollower.h"
#include "storage/ProfileApplications.h"

class DeviceCatalogue;
class DeviceLink;
class PageDirectory;

class WindowScripting final : public script::ScriptHost {
public:
    WindowScripting(PageDirectory& pages, const DeviceCatalogue& catalogue, DeviceLink& link);
    ~WindowScripting() override;
    WindowScripting(const WindowScripting&) = delete;
    WindowScripting& operator=(const WindowScripting&) = delete;

    /// Puts the interface on the session bus and starts following the focus the way the session
    /// allows. Problems (no bus, no display) are written to stderr; the window works without
    /// them. Once.
    void Start();
    /// Takes the interface off the bus and stops the focus follower.
    void Stop();
    /// Stops the focus follower and waits for its thread, which may have ended already on its
    /// own when the display went away (the exit sequence). UI thread.
    void StopFollowingFocus();
    /// The keyboard was connected or went away.
    void OnConnection(bool connected);
    /// The worker has carried out the choice of the keyboard of `deviceType` (or dropped it):
    /// the script that asked for it gets its answer.
    void KeyboardSelectionDone(int deviceType);
    /// The SDK server the bus interface switches (`SetSdkServer`); null: none.
    void SetSdkSwitch(SdkSwitch* sdk) { service_->SetSdkSwitch(sdk); }

    /// How the focused application is followed (chosen by Start).
    Tessarin::FocusSource FocusSourceInUse() const { return focusSource_; }

    /// The applications with open windows, for "Use for application…".
    static std::vector<WideString> OpenApplications();

    // --- ScriptHost ---
    ProfileList& Profiles() override;
    const LayoutInfo& Layout() override;
    script::KeyboardStatus Keyboard() override;
    std::vector<script::KeyboardListing> Keyboards() override;
    void SelectKeyboard(int deviceType, std::function<void(bool)> done) override;
    script::ProfileActions* ProfilePage() override;
    script::LightActions* LightPage() override;
    bool DialogOpen() override;
    Tessarin::LiveSource PageLiveSource() override;
    script::SourcesStatus Sources() override;
    void OfferLiveFrame(std::vector<Tessarin::ViewKey> keys) override;
    void EndLiveFrames() override;
    void Post(std::function<void()> task) override;

    class KeyPageActions;
    class LightPageActions;

private:
    /// Makes the focused application's profile current; false when it cannot be now.
    bool Follow(int profile);
    /// Asks the follower to try again in a moment (a dialog was open).
    void RetrySoon();

    PageDirectory& pages_;
    const DeviceCatalogue& catalogue_;
    DeviceLink& link_;
    std::unique_ptr<KeyPageActions> keyActions_;
    std::unique_ptr<LightPageActions> lightActions_;
    ProfileApplications applications_;
    ProfileFollower follower_;
    std::unique_ptr<ScriptService> service_;
    std::unique_ptr<FocusFollower> focus_;
    Tessarin::FocusSource focusSource_ = Tessarin::FocusSource::External;
    // Scripts waiting for their keyboard choice, in the order the worker will take them.
    std::vector<std::pair<int, std::function<void(bool)>>> pendingSelections_;

    std::mutex retryLock_;  // guards retryWanted_ and stopping_
    std::condition_variable retryChanged_;
    bool retryWanted_ = false;
    bool stopping_ = false;
    std::thread retryThread_;
};
