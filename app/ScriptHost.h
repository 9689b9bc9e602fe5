// ScriptHost.h — what the scripting service (ScriptService.h) asks of the main window: the
// profile list, the loaded keyboard, whether a dialog waits for the user, the live frames for the
// worker, and the page actions scripts run. The actions are the pages' own: the key page selects,
// exports and imports profiles as its profile column does, the light page changes the light as
// its controls do, so the window shows a script's change at once and stores and sends exactly
// what a click would. The main window implements it over its page directory; tests give a fake.
//
// UI thread, except the calls marked otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/LayoutInfo.h"
#include "base/WideString.h"
#include "device/KeyboardSession.h"
#include "device/TaskCodes.h"
#include "platform/DesktopSession.h"
#include "platform/ScreenGrabber.h"

class ProfileList;

namespace script {

/// The loaded keyboard as scripts see it.
struct KeyboardStatus {
    bool connected = false;
    WideString name;  // the catalogue's keyboard name
    int deviceType = 0;
    WideString firmware;  // as the keyboard reports it, empty when unknown
};

/// One keyboard of the catalogue as scripts see it.
struct KeyboardListing {
    WideString name;
    int deviceType = 0;
    WideString layout;        // the layout's name ("QL-65")
    bool connected = false;   // the last scan found it
    bool configured = false;  // the pages and commands are its
};

/// How the screen is read and the focus followed, as scripts see it.
struct SourcesStatus {
    Tessarin::ScreenSource screen = Tessarin::ScreenSource::None;
    bool screenActive = false;  // a screen mode runs
    Tessarin::GrabberState screenState = Tessarin::GrabberState::Starting;
    std::string screenReason;
    Tessarin::FocusSource focus = Tessarin::FocusSource::External;
};

/// The key page's profile actions.
class ProfileActions {
public:
    virtual ~ProfileActions() = default;
    /// Makes profile `id` current and active as a pick in the profile list does: the page shows
    /// it and the keyboard receives it.
    virtual void SelectProfile(int id) = 0;
    /// The same for the focused application's profile: the keyboard receives only what its
    /// profile slot does not hold already.
    virtual void FollowProfile(int id) = 0;
    /// Writes profile `id` to the exchange file `path` as the export button does, without a file
    /// dialog. False when the file was not written.
    virtual bool ExportProfile(int id, const WideString& path) = 0;
    /// Replaces the selected profile's keys from the exchange file `path` as the import button
    /// does. False, with nothing changed, when the file cannot be used.
    virtual bool ImportProfile(const WideString& path) = 0;
    /// The profiles' applications changed (the list may show them).
    virtual void ApplicationsChanged() = 0;
};

/// The light page's actions; each stores and sends as the control would. Arguments are checked
/// by the service first.
class LightActions {
public:
    virtual ~LightActions() = default;
    virtual void ChooseMode(int mode) = 0;
    virtual void SetBrightness(int value) = 0;
    virtual void SetSpeed(int value) = 0;
    /// 0 left, 1 right, 2 up, 3 down.
    virtual void SetDirection(int direction) = 0;
    /// A colour as 0x00BBGGRR, as the colour wheel gives it.
    virtual void SetColour(uint32_t bgr) = 0;
    /// Checks or unchecks the multicolour box, as a click on it does.
    virtual void SetMulticolour(bool on) = 0;
    /// Gives keys (key code, 0x00BBGGRR) their per-key colours in the per-key mode, choosing
    /// that mode first when another one is selected, and stores and sends them.
    virtual void SetKeyColours(const std::vector<std::pair<int, uint32_t>>& colours) = 0;
};

class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    /// The profile list of the open database.
    virtual ProfileList& Profiles() = 0;
    /// The loaded keyboard's layout (empty before one is loaded).
    virtual const LayoutInfo& Layout() = 0;
    virtual KeyboardStatus Keyboard() = 0;
    /// Every keyboard of the catalogue the program configures, in catalogue order.
    virtual std::vector<KeyboardListing> Keyboards() = 0;
    /// Makes the connected keyboard of `deviceType` the configured one, as a click on it in the
    /// device list does (the worker switches when the tasks before it are done). `done` runs on
    /// the UI thread afterwards: true when that keyboard is configured then, false when it could
    /// not be (unplugged meanwhile).
    virtual void SelectKeyboard(int deviceType, std::function<void(bool selected)> done) = 0;
    /// The pages' actions, or null when the page is not there.
    virtual ProfileActions* ProfilePage() = 0;
    virtual LightActions* LightPage() = 0;
    /// True while a dialog of the window waits for the user (a message box, a file dialog, the
    /// custom-key dialog …): a script's change must not pull the ground from under it. The wait
    /// dialog does not count.
    virtual bool DialogOpen() = 0;

    /// How the screen is read and the focus followed now. UI thread.
    virtual SourcesStatus Sources() { return {}; }
    /// Where the light page takes live frames from now (music, screen). Any thread.
    virtual Tessarin::LiveSource PageLiveSource() = 0;
    /// Hands a script's live frame to the worker, which sends the newest one at most
    /// kScriptFrameRate times a second. Any thread.
    virtual void OfferLiveFrame(std::vector<Tessarin::ViewKey> keys) = 0;
    /// Ends the script's frames: the one waiting is dropped and the selected light mode is sent
    /// again.
    virtual void EndLiveFrames() = 0;
    /// Runs `task` on the UI thread soon. Any thread.
    virtual void Post(std::function<void()> task) = 0;
};

}  // namespace script
