// ScriptService.h — the running program's scripting interface on the session bus (names:
// ScriptNames.h, methods and signals: ScriptInterface.cpp). Each call is checked first — a bad
// argument gets a clear D-Bus error and changes nothing — and then runs on the UI thread through
// the pages' own actions (ScriptHost.h). Signals tell listeners when the profile, the light
// setting, the configured keyboard or the connection changed, whoever changed them.
//
// UI thread, except that calls arrive on the bus thread, where arguments over their caps and
// clients with too many calls waiting are refused at once (ScriptCallLimits.h), and the rest are
// posted on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Page.h"
#include "app/ScriptCallLimits.h"
#include "app/ScriptHost.h"
#include "app/ScriptNames.h"
#include "app/SdkSwitch.h"
#include "platform/BusService.h"

class ProfileFollower;

class ScriptService {
public:
    ScriptService(script::ScriptHost& host, ProfileFollower& follower, ScriptNames names);
    ~ScriptService();
    ScriptService(const ScriptService&) = delete;
    ScriptService& operator=(const ScriptService&) = delete;

    /// Puts the interface on the session bus; false with the reason in `error` (no bus, the name
    /// is taken).
    bool Start(std::string& error);
    void Stop();
    const ScriptNames& Names() const { return names_; }

    /// A page changed something: profile and light changes become signals.
    void OnPageEvent(PageEvent event);
    /// The keyboard was connected or went away. The first call also says that the window has
    /// looked for keyboards once since it started: calls that need a keyboard wait until then.
    void OnConnection(bool connected);
    /// The SDK server that `GetSdkServer` and `SetSdkServer` reach; null: none. UI thread.
    void SetSdkSwitch(SdkSwitch* sdk) { sdk_ = sdk; }

    using Arguments = std::vector<BusValue>;
    using Reply = std::shared_ptr<BusReply>;
    /// One method call with arguments of the declared types and within their caps, as the bus
    /// delivers it: finds the route and posts the call to the UI thread, which answers `reply`.
    /// The bus thread (tests call it directly).
    void HandleCall(const std::string& method, Arguments arguments, Reply reply);
    /// False (and `reply` failed) when an argument is over its cap; looked at before the bus
    /// converts the arguments, so a huge one costs no copy. The bus thread.
    bool Admissible(const std::string& method, const std::vector<BusArgument>& arguments,
                    BusReply& reply);

private:
    using Handler = void (ScriptService::*)(const Arguments&, BusReply&);
    struct Route {
        const char* method;
        Handler handler;
        bool changes;  // changes what the window shows: refused while a dialog is open
    };
    static const std::vector<Route>& Routes();

    /// Runs one call's handler on the UI thread (again, when it waited for the first search).
    void Dispatch(const Route& route, const Arguments& arguments, const Reply& reply);
    void Fail(BusReply& reply, const char* kind, const std::string& message) const;
    /// False (and the reply failed) when no keyboard is connected. Before the window has looked
    /// for keyboards the call is put back to wait for that (false, the reply not answered).
    bool NeedKeyboard(BusReply& reply);

    // Handlers, one per method (UI thread).
    void GetKeyboard(const Arguments&, BusReply& reply);
    void ListKeyboards(const Arguments&, BusReply& reply);
    void SelectKeyboard(const Arguments& arguments, BusReply& reply);
    void GetSources(const Arguments&, BusReply& reply);
    void ListProfiles(const Arguments&, BusReply& reply);
    void GetActiveProfile(const Arguments&, BusReply& reply);
    void SetActiveProfile(const Arguments& arguments, BusReply& reply);
    void SetActiveProfileByName(const Arguments& arguments, BusReply& reply);
    void ExportProfile(const Arguments& arguments, BusReply& reply);
    void ImportProfile(const Arguments& arguments, BusReply& reply);
    void SetProfileApplications(const Arguments& arguments, BusReply& reply);
    void FocusChanged(const Arguments& arguments, BusReply& reply);
    void ListLightModes(const Arguments&, BusReply& reply);
    void GetLight(const Arguments&, BusReply& reply);
    void SetLightMode(const Arguments& arguments, BusReply& reply);
    void SetBrightness(const Arguments& arguments, BusReply& reply);
    void SetSpeed(const Arguments& arguments, BusReply& reply);
    void SetDirection(const Arguments& arguments, BusReply& reply);
    void SetColour(const Arguments& arguments, BusReply& reply);
    void ListKeys(const Arguments&, BusReply& reply);
    void SetKeyColours(const Arguments& arguments, BusReply& reply);
    void PushFrame(const Arguments& arguments, BusReply& reply);
    void EndFrames(const Arguments&, BusReply& reply);
    void GetSdkServer(const Arguments&, BusReply& reply);
    void SetSdkServer(const Arguments& arguments, BusReply& reply);

    /// The profile page; null (reply failed) when the keyboard has no profiles.
    script::ProfileActions* NeedProfilePage(BusReply& reply);
    /// The profile page, for a file named by `path`; null (reply failed) when the path is not a
    /// full one or the keyboard has no profiles.
    script::ProfileActions* ProfilePageForFile(const std::string& path, BusReply& reply);
    /// The profile with `id` (0: the active one); 0 and the reply failed when there is none.
    int FindProfile(int id, BusReply& reply);
    /// The selected light mode's feature bits and its values; false (reply failed) when the
    /// light page or the selected mode is missing.
    bool SelectedLight(int& mode, int& features, BusReply& reply);
    /// False (reply failed) unless the selected mode has one of `features`.
    bool NeedFeature(int features, const char* what, BusReply& reply);
    /// The level the script asks for when the selected mode has `feature` and the level lies
    /// from 1 to `most`; 0 (reply failed) otherwise. Brightness and speed.
    int LevelFor(const Arguments& arguments, int feature, const char* what, int most,
                 BusReply& reply);
    /// The light setting as a dictionary.
    BusValue LightState();
    /// The SDK server's state as a dictionary.
    BusValue SdkState();
    /// A script's key → colour map read into codes and stored colours.
    bool KeyColours(const BusValue& map, std::vector<std::pair<int, uint32_t>>& colours,
                    BusReply& reply);

    script::ScriptHost& host_;
    ProfileFollower& follower_;
    Reply current_;  // the reply of the call being handled, for answers that come later
    // Until the first search for keyboards has ended, "no keyboard" is not known yet: a script
    // started with the program would be told so while its keyboard is being opened.
    bool searched_ = false;
    bool putBack_ = false;  // the handler being run waits for the first search
    std::vector<std::function<void()>> waitingForSearch_;
    ScriptNames names_;
    SdkSwitch* sdk_ = nullptr;
    script::CallsInFlight inFlight_;  // before bus_: replies count here until answered
    BusService bus_;
};
