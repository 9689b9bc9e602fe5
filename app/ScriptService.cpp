// ScriptService.cpp — the method table, argument checks, handlers and signals.
#include "app/ScriptService.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/KeyboardNames.h"
#include "app/Language.h"
#include "app/LayoutInfo.h"
#include "app/ProfileFollower.h"
#include "app/ScriptCallLimits.h"
#include "app/ScriptInterface.h"
#include "app/ScriptKeys.h"
#include "base/SafeFile.h"
#include "base/TextConvert.h"
#include "storage/DeviceDatabase.h"
#include "storage/ProfileApplications.h"
#include "storage/ProfileExchange.h"
#include "storage/ProfileList.h"

using namespace script;

namespace {

// Each feature bit a mode's attribute may carry, with the word scripts see; FeatureList reports
// them in this order.
const std::pair<int, const char*> kFeatureNames[] = {
    {LF_BRIGHTNESS, "brightness"}, {LF_SPEED, "speed"},       {LF_DIRECTION_LR, "left-right"},
    {LF_DIRECTION_UD, "up-down"},  {LF_RGB, "rgb"},           {LF_COLOR, "colour"},
    {LF_PALETTE, "palette"},       {LF_GRADIENT, "gradient"}, {LF_CUSTOM, "per-key"},
    {LF_MUSIC, "music"},           {LF_SCREEN, "screen"},
};

// Indexed by the direction number LightActions::SetDirection takes (0 left, 1 right, 2 up, 3
// down); SetDirection and LightState both index it, so its order must stay.
const char* const kDirections[] = {"left", "right", "up", "down"};

// Every light read in this file uses profile 1 of the database, whichever profile is current.
constexpr int kLightProfile = 1;

// Collects the name of each set bit; LF_BRIGHTNESS | LF_SPEED gives ["brightness", "speed"].
BusValue FeatureList(int features) {
    std::vector<std::string> names;
    for (const auto& [bit, name] : kFeatureNames)
        if (features & bit) names.push_back(name);
    return BusValue::Strings(names);
}

std::string ModeName(const LayoutLightMode& mode) {
    // A mode name that reads as a positive number is a text number for LoadText; when atoi gives 0
    // or no text exists, the mode is named "mode N".
    const int number = std::atoi(ToUtf8(mode.name).c_str());
    const WideString text = number > 0 ? LoadText(number) : WideString();
    return text.empty() ? "mode " + std::to_string(mode.mode) : ToUtf8(text);
}

// Null when the layout lists no mode with that number; callers test it, except after SelectedLight
// has found the same mode.
const LayoutLightMode* FindMode(const LayoutInfo& layout, int mode) {
    for (const LayoutLightMode& known : layout.light_modes)
        if (known.mode == mode) return &known;
    return nullptr;
}

/// Where the screen capture stands, as a word: "off" while no screen mode runs, "starting"
/// (the desktop is asked, or the first picture is on its way), "running", "paused" (the user
/// declined to share the screen) or "retrying" (the stream ended; a new one follows).
const char* ScreenStateName(const SourcesStatus& sources) {
    // screenActive is tested first, so whatever state the grabber last had, "off" is reported
    // while no screen mode runs.
    if (!sources.screenActive) return "off";
    switch (sources.screenState) {
        case Tessarin::GrabberState::Ready:
            return "running";
        case Tessarin::GrabberState::Refused:
            return "paused";
        case Tessarin::GrabberState::Lost:
            return "retrying";
        // Starting leaves the switch and shares the final return.
        case Tessarin::GrabberState::Starting:
            break;
    }
    return "starting";
}

/// A key → colour map of the bus as pairs.
std::vector<std::pair<std::string, uint32_t>> MapEntries(const BusValue& map) {
    std::vector<std::pair<std::string, uint32_t>> entries;
    for (const BusValue& entry : map.Items()) {
        // Entries that are not two-item pairs are skipped; the colour is narrowed to 32 bits here,
        // and ReadKeyColours then refuses anything above 0xFFFFFF.
        if (entry.Items().size() == 2)
            entries.emplace_back(entry.Items()[0].Text(), uint32_t(entry.Items()[1].Integer()));
    }
    return entries;
}

}  // namespace

const std::vector<ScriptService::Route>& ScriptService::Routes() {
    // Each row gives the method's name, its handler, and whether it changes something; Dispatch
    // refuses the changing ones while a dialog is open. Each name must match a method of
    // ScriptInterfaceXml. The table is static, so its rows outlive every call, which Dispatch
    // relies on when it queues a call by reference to its row.
    static const std::vector<Route> routes = {
        {"GetKeyboard", &ScriptService::GetKeyboard, false},
        {"ListKeyboards", &ScriptService::ListKeyboards, false},
        {"SelectKeyboard", &ScriptService::SelectKeyboard, true},
        {"GetSources", &ScriptService::GetSources, false},
        {"ListProfiles", &ScriptService::ListProfiles, false},
        {"GetActiveProfile", &ScriptService::GetActiveProfile, false},
        {"SetActiveProfile", &ScriptService::SetActiveProfile, true},
        {"SetActiveProfileByName", &ScriptService::SetActiveProfileByName, true},
        {"ExportProfile", &ScriptService::ExportProfile, false},
        {"ImportProfile", &ScriptService::ImportProfile, true},
        {"SetProfileApplications", &ScriptService::SetProfileApplications, true},
        {"FocusChanged", &ScriptService::FocusChanged, false},
        {"ListLightModes", &ScriptService::ListLightModes, false},
        {"GetLight", &ScriptService::GetLight, false},
        {"SetLightMode", &ScriptService::SetLightMode, true},
        {"SetBrightness", &ScriptService::SetBrightness, true},
        {"SetSpeed", &ScriptService::SetSpeed, true},
        {"SetDirection", &ScriptService::SetDirection, true},
        {"SetColour", &ScriptService::SetColour, true},
        {"ListKeys", &ScriptService::ListKeys, false},
        {"SetKeyColours", &ScriptService::SetKeyColours, true},
        {"PushFrame", &ScriptService::PushFrame, false},
        {"EndFrames", &ScriptService::EndFrames, true},
        {"GetSdkServer", &ScriptService::GetSdkServer, false},
        {"SetSdkServer", &ScriptService::SetSdkServer, false},
    };
    return routes;
}

// The bus object gets two callbacks: Admissible screens the raw arguments first, then HandleCall
// takes each accepted call. Both capture `this`, so the bus must stop before the service goes.
ScriptService::ScriptService(ScriptHost& host, ProfileFollower& follower, ScriptNames names)
    : host_(host),
      follower_(follower),
      names_(std::move(names)),
      bus_(
          names_.bus, names_.path, ScriptInterfaceXml(names_.interface),
          [this](const std::string& method, Arguments arguments, Reply reply) {
              HandleCall(method, std::move(arguments), std::move(reply));
          },
          [this](const std::string& method, const std::vector<BusArgument>& arguments,
                 BusReply& reply) { return Admissible(method, arguments, reply); }) {}

// Stops the bus before the members its callbacks use are destroyed.
ScriptService::~ScriptService() {
    Stop();
}

bool ScriptService::Start(std::string& error) {
    return bus_.Start(error);
}

void ScriptService::Stop() {
    bus_.Stop();
}

// Only the lookup and admission happen here; the handler itself runs later on the UI thread
// through host_.Post.
void ScriptService::HandleCall(const std::string& method, Arguments arguments, Reply reply) {
    const auto& routes = Routes();
    auto route = std::find_if(routes.begin(), routes.end(),
                              [&](const Route& r) { return method == r.method; });
    if (route == routes.end()) {
        // An unknown name gets the standard D-Bus error rather than one of this program's error
        // names.
        reply->Fail("org.freedesktop.DBus.Error.UnknownMethod", "no method " + method);
        return;
    }
    // inFlight_ counts the replies still unanswered; Admit gives a counting reply, or an empty one
    // when too many calls wait already, which is answered Busy at once.
    Reply counted = inFlight_.Admit(reply);
    if (!counted) {
        Fail(*reply, "Busy",
             "too many of your calls wait for the program; wait for their answers first");
        return;
    }
    // The arguments and the counting reply move into the task; `route` points into the static
    // table, so it is still valid when the task runs.
    host_.Post([this, route, arguments = std::move(arguments), reply = std::move(counted)] {
        Dispatch(*route, arguments, reply);
    });
}

bool ScriptService::Admissible(const std::string& method, const std::vector<BusArgument>& arguments,
                               BusReply& reply) {
    // Refused here on the bus thread, at once and before the arguments are copied: nothing of
    // it reaches the window.
    const std::string oversized = OversizedArgument(method, arguments);
    if (oversized.empty()) return true;
    Fail(reply, "InvalidArgument", method + " refused: " + oversized);
    return false;
}

void ScriptService::Dispatch(const Route& route, const Arguments& arguments, const Reply& reply) {
    // Only calls marked as changing are refused during a dialog; reads still answer.
    if (route.changes && host_.DialogOpen()) {
        Fail(*reply, "Busy", "the window waits for an answer in a dialog; close it and try again");
        return;
    }
    // A handler whose answer comes later keeps the reply it finds here.
    current_ = reply;
    // Cleared before each handler; NeedKeyboard sets it when no connection report has come yet and
    // the call must wait.
    putBack_ = false;
    (this->*route.handler)(arguments, *reply);
    current_.reset();
    if (putBack_) {
        putBack_ = false;
        // The waiting call copies its arguments and reply, so the reply stays unanswered until
        // OnConnection reruns the whole Dispatch, dialog check included.
        waitingForSearch_.push_back(
            [this, &route, arguments, reply] { Dispatch(route, arguments, reply); });
    }
}

void ScriptService::Fail(BusReply& reply, const char* kind, const std::string& message) const {
    // The error's full name is the service's prefix plus `kind`, as ScriptNames::Error makes it.
    reply.Fail(names_.Error(kind), message);
}

ProfileActions* ScriptService::NeedProfilePage(BusReply& reply) {
    ProfileActions* page = host_.ProfilePage();
    if (!page) Fail(reply, "NotSupported", "this keyboard has no profiles");
    return page;
}

ProfileActions* ScriptService::ProfilePageForFile(const std::string& path, BusReply& reply) {
    // Only absolute paths are taken: a relative one would resolve against the program's working
    // directory, not the caller's.
    if (path.empty() || path[0] != '/') {
        Fail(reply, "InvalidArgument", "the file must be given with its full path");
        return nullptr;
    }
    return NeedProfilePage(reply);
}

// Three outcomes: connected gives true; not connected before the first connection report gives
// false with putBack_ set and no answer, so Dispatch queues the call; not connected after it
// answers NoKeyboard. Callers return on false without answering.
bool ScriptService::NeedKeyboard(BusReply& reply) {
    if (host_.Keyboard().connected) return true;
    if (!searched_) {
        putBack_ = true;
        return false;
    }
    Fail(reply, "NoKeyboard", "no keyboard is connected");
    return false;
}

// --- the keyboard and profiles ---------------------------------------------------------------

void ScriptService::GetKeyboard(const Arguments&, BusReply& reply) {
    // Answers with or without a keyboard; `connected` then tells which.
    const KeyboardStatus keyboard = host_.Keyboard();
    reply.Return({BusValue::Dict({{"connected", BusValue::Bool(keyboard.connected)},
                                  {"name", BusValue::String(ToUtf8(keyboard.name))},
                                  {"type", BusValue::Int(keyboard.deviceType)},
                                  {"firmware", BusValue::String(ToUtf8(keyboard.firmware))}})});
}

void ScriptService::ListKeyboards(const Arguments&, BusReply& reply) {
    std::vector<BusValue> rows;
    for (const KeyboardListing& keyboard : host_.Keyboards()) {
        // Fields in the order name, device type, connected, configured, matching "(sibb)".
        rows.push_back(BusValue::Struct(
            {BusValue::String(ToUtf8(keyboard.name)), BusValue::Int(keyboard.deviceType),
             BusValue::Bool(keyboard.connected), BusValue::Bool(keyboard.configured)}));
    }
    reply.Return({BusValue::Array("(sibb)", std::move(rows))});
}

void ScriptService::SelectKeyboard(const Arguments& arguments, BusReply& reply) {
    const std::string& text = arguments[0].Text();
    // Names, layout names and type numbers are short; a long text names nothing.
    constexpr size_t kLongestName = 256;
    const std::vector<KeyboardListing> listing = host_.Keyboards();
    // Copies the listing into KeyboardEntry form so FindKeyboard can match a name, a layout name
    // (as device_info) or a device type.
    std::vector<KeyboardEntry> keyboards;
    for (const KeyboardListing& keyboard : listing) {
        KeyboardEntry entry;
        entry.name = keyboard.name;
        entry.device_type = keyboard.deviceType;
        entry.device_info = keyboard.layout;
        keyboards.push_back(entry);
    }
    // Texts over 256 bytes are not searched and get NotFound.
    const KeyboardEntry* named =
        text.size() <= kLongestName ? FindKeyboard(keyboards, FromUtf8(text)) : nullptr;
    if (!named) {
        Fail(reply, "NotFound",
             "there is no keyboard " + Quoted(text) + " ('Tessarin --ctl keyboard list')");
        return;
    }
    const std::string name = ToUtf8(named->name);
    // The pointer difference is the listing's index, because `keyboards` was built one entry per
    // listing, in the same order.
    const KeyboardListing& chosen = listing[size_t(named - keyboards.data())];
    if (!chosen.connected) {
        Fail(reply, "NoKeyboard", name + " is not connected");
        return;
    }
    // Already configured: answers at once with no switch.
    if (chosen.configured) {
        reply.Return({BusValue::String(name)});
        return;
    }
    // The worker switches once the tasks before it are done; the answer waits for it.
    Reply later = current_;
    host_.SelectKeyboard(named->device_type, [this, later, name](bool selected) {
        if (selected)
            later->Return({BusValue::String(name)});
        else
            Fail(*later, "NoKeyboard", name + " was unplugged before it could be configured");
    });
}

void ScriptService::GetSources(const Arguments&, BusReply& reply) {
    const SourcesStatus sources = host_.Sources();
    reply.Return(
        {BusValue::Dict({{"screen", BusValue::String(Tessarin::ScreenSourceName(sources.screen))},
                         {"screen_state", BusValue::String(ScreenStateName(sources))},
                         {"screen_reason", BusValue::String(sources.screenReason)},
                         {"focus", BusValue::String(Tessarin::FocusSourceName(sources.focus))}})});
}

void ScriptService::ListProfiles(const Arguments&, BusReply& reply) {
    ProfileList& profiles = host_.Profiles();
    // Bound applications are read from the database on each call; a profile with none gets an
    // empty list, and several lists for one profile are joined.
    ProfileApplications applications(DeviceDatabase::Instance());
    const auto lists = applications.All();
    std::vector<BusValue> rows;
    for (const ProfileItem& item : profiles.Items()) {
        std::vector<std::string> ids;
        for (const auto& list : lists)
            if (list.profile == item.id)
                for (const WideString& id : list.applications) ids.push_back(ToUtf8(id));
        rows.push_back(BusValue::Struct(
            {BusValue::Int(item.id), BusValue::String(ToUtf8(item.shownName)),
             BusValue::Bool(item.id == profiles.CurrentProfile()), BusValue::Strings(ids)}));
    }
    reply.Return({BusValue::Array("(isbas)", std::move(rows))});
}

int ScriptService::FindProfile(int id, BusReply& reply) {
    ProfileList& profiles = host_.Profiles();
    // 0 means the current profile; returns the id when the list holds it, otherwise answers
    // NotFound and returns 0, which callers test.
    if (id == 0) id = profiles.CurrentProfile();
    for (const ProfileItem& item : profiles.Items())
        if (item.id == id) return id;
    Fail(reply, "NotFound", "there is no profile " + std::to_string(id));
    return 0;
}

void ScriptService::GetActiveProfile(const Arguments&, BusReply& reply) {
    ProfileList& profiles = host_.Profiles();
    for (const ProfileItem& item : profiles.Items()) {
        if (item.id == profiles.CurrentProfile()) {
            reply.Return({BusValue::Int(item.id), BusValue::String(ToUtf8(item.shownName))});
            return;
        }
    }
    Fail(reply, "NotFound", "no profile is active");
}

void ScriptService::SetActiveProfile(const Arguments& arguments, BusReply& reply) {
    // Checked first, so without a keyboard the call waits for the first connection report before
    // its id is looked at.
    if (!NeedKeyboard(reply)) return;
    const int id = int(arguments[0].Integer());
    // Although FindProfile reads 0 as the current profile, selecting takes only an explicit id
    // above 0.
    if (id <= 0) {
        Fail(reply, "InvalidArgument", "a profile id is a number above 0");
        return;
    }
    if (!FindProfile(id, reply)) return;
    ProfileActions* page = NeedProfilePage(reply);
    if (!page) return;
    page->SelectProfile(id);
    reply.Return();
}

void ScriptService::SetActiveProfileByName(const Arguments& arguments, BusReply& reply) {
    if (!NeedKeyboard(reply)) return;
    const WideString name = FromUtf8(arguments[0].Text());
    ProfileList& profiles = host_.Profiles();
    // The name shown in the window, else the name as stored (which differs for default names
    // made under another language).
    std::vector<int> found;
    // Matches the shown name exactly, letter case included.
    for (const ProfileItem& item : profiles.Items())
        if (item.shownName == name) found.push_back(item.id);
    if (found.empty()) {
        std::vector<ProfileData> rows;
        // Only when no shown name matched are the database's stored names searched.
        DeviceDatabase::Instance().LoadProfiles(rows);
        for (const ProfileData& row : rows)
            if (row.name == name) found.push_back(row.profile);
    }
    if (found.empty()) {
        Fail(reply, "NotFound", "there is no profile named " + Quoted(arguments[0].Text()));
        return;
    }
    // Two or more matches answer Ambiguous with every matching id, so the script can retry by id.
    if (found.size() > 1) {
        std::string ids;
        for (int id : found) ids += " " + std::to_string(id);
        Fail(reply, "Ambiguous",
             "several profiles are named " + Quoted(arguments[0].Text()) + "; choose by id:" + ids);
        return;
    }
    ProfileActions* page = NeedProfilePage(reply);
    if (!page) return;
    page->SelectProfile(found[0]);
    reply.Return({BusValue::Int(found[0])});
}

void ScriptService::ExportProfile(const Arguments& arguments, BusReply& reply) {
    // No keyboard is needed: export reads the database only. The profile, path and page are
    // checked before the file is looked at.
    const int id = FindProfile(int(arguments[0].Integer()), reply);
    if (!id) return;
    const std::string& path = arguments[1].Text();
    ProfileActions* page = ProfilePageForFile(path, reply);
    if (!page) return;
    // Another program on the bus names the file: it may replace nothing but a profile file of
    // ours, and never follows a link.
    if (IsSymbolicLink(path)) {
        Fail(reply, "InvalidArgument", Quoted(path, 400) + " is a symbolic link; not replaced");
        return;
    }
    struct stat info {};
    ProfileFileContent earlier;
    // An existing file is replaced only if it reads as a profile file; when stat fails, e.g.
    // because there is no file yet, the export writes a new one.
    if (::stat(path.c_str(), &info) == 0 && !ReadProfileFile(FromUtf8(path), earlier)) {
        Fail(reply, "InvalidArgument",
             Quoted(path, 400) + " exists and is not a profile file; not replaced");
        return;
    }
    if (!page->ExportProfile(id, FromUtf8(path))) {
        Fail(reply, "Failed", "cannot write " + Quoted(path, 400));
        return;
    }
    reply.Return();
}

void ScriptService::ImportProfile(const Arguments& arguments, BusReply& reply) {
    if (!NeedKeyboard(reply)) return;
    const std::string& path = arguments[0].Text();
    ProfileActions* page = ProfilePageForFile(path, reply);
    if (!page) return;
    if (!page->ImportProfile(FromUtf8(path))) {
        Fail(reply, "Failed", Quoted(path, 400) + " is not a profile file that can be read");
        return;
    }
    // Import replaces the selected profile's keys, so the answer is the current profile's id.
    reply.Return({BusValue::Int(host_.Profiles().CurrentProfile())});
}

void ScriptService::SetProfileApplications(const Arguments& arguments, BusReply& reply) {
    const int id = FindProfile(int(arguments[0].Integer()), reply);
    if (!id) return;
    std::vector<WideString> ids;
    // Each application id is taken as given; ProfileApplications::Set checks them and names the
    // first bad one in `bad`.
    for (const BusValue& item : arguments[1].Items()) ids.push_back(FromUtf8(item.Text()));
    ProfileApplications applications(DeviceDatabase::Instance());
    WideString bad;
    if (!applications.Set(id, ids, &bad)) {
        // A named bad id, or any id that Clean reduces to empty, is the caller's error
        // (InvalidArgument); otherwise the store itself failed (Failed).
        if (!bad.empty() || std::any_of(ids.begin(), ids.end(), [](const WideString& i) {
                return profile_apps::Clean(i).empty();
            })) {
            Fail(reply, "InvalidArgument",
                 Quoted(ToUtf8(bad)) +
                     " cannot be an application id (empty, over 255 characters, or with ';' "
                     "or a control character)");
        } else {
            Fail(reply, "Failed", "the applications could not be stored");
        }
        return;
    }
    // The page and the follower learn of the new bindings before the answer; the signal follows
    // it.
    if (ProfileActions* page = host_.ProfilePage()) page->ApplicationsChanged();
    follower_.ApplicationsChanged();
    reply.Return();
    bus_.Emit("ProfilesChanged", {});
}

void ScriptService::FocusChanged(const Arguments& arguments, BusReply& reply) {
    // An id that Clean reduces to empty is refused, but an empty text is accepted and changes
    // nothing.
    const WideString id = profile_apps::Clean(FromUtf8(arguments[0].Text()));
    if (id.empty() && !arguments[0].Text().empty()) {
        Fail(reply, "InvalidArgument",
             Quoted(arguments[0].Text()) + " cannot be an application id");
        return;
    }
    // An empty id (no window has the focus, often for a moment between two windows) changes
    // nothing; nor do the program's own windows.
    if (!id.empty())
        follower_.FocusChanged({id}, profile_apps::SameApplication(id, FromUtf8(names_.program)));
    reply.Return();
}

// --- light -------------------------------------------------------------------------------------

void ScriptService::ListLightModes(const Arguments&, BusReply& reply) {
    std::vector<BusValue> rows;
    // Rows come from the loaded layout; before one is loaded the list is empty.
    for (const LayoutLightMode& mode : host_.Layout().light_modes) {
        rows.push_back(BusValue::Struct({BusValue::Int(mode.mode), BusValue::String(ModeName(mode)),
                                         FeatureList(mode.attribute)}));
    }
    reply.Return({BusValue::Array("(isas)", std::move(rows))});
}

BusValue ScriptService::LightState() {
    DeviceDatabase& database = DeviceDatabase::Instance();
    const LayoutInfo& layout = host_.Layout();
    // When no mode is active or its row is missing, `found` is false: mode and features report 0,
    // while the other fields show the default-constructed row.
    const int mode = database.GetActiveLightMode(kLightProfile);
    LightData row;
    const bool found = mode > 0 && database.GetLight(kLightProfile, mode, row);
    const LayoutLightMode* info = FindMode(layout, mode);
    // Features come from the layout when it knows the mode, else from the stored row's
    // config_func.
    const int features = info ? info->attribute : row.config_func;
    // Clamped so any stored value names one of the four words; 7 becomes "down".
    const int direction = std::clamp(row.direction, 0, 3);
    return BusValue::Dict({
        {"mode", BusValue::Int(found ? mode : 0)},
        {"name", BusValue::String(info ? ModeName(*info) : "")},
        {"features", FeatureList(found ? features : 0)},
        {"brightness", BusValue::Int(row.brightness)},
        {"speed", BusValue::Int(row.speed)},
        {"direction", BusValue::String(kDirections[direction])},
        {"colour", BusValue::UInt(StoredToRgb(uint32_t(row.color_value) & 0xFFFFFF))},
        {"multicolour", BusValue::Bool(row.colorful != 0)},
        {"brightness_max", BusValue::Int(layout.brightness_max)},
        {"speed_max", BusValue::Int(layout.speed_max)},
    });
}

void ScriptService::GetLight(const Arguments&, BusReply& reply) {
    reply.Return({LightState()});
}

bool ScriptService::SelectedLight(int& mode, int& features, BusReply& reply) {
    // Shared checks of the light setters, in order: a keyboard (the call may wait), a light page
    // with modes, then an active mode the layout knows; gives that mode and its feature bits.
    if (!NeedKeyboard(reply)) return false;
    if (!host_.LightPage() || host_.Layout().light_modes.empty()) {
        Fail(reply, "NotSupported", "this keyboard has no light modes");
        return false;
    }
    mode = DeviceDatabase::Instance().GetActiveLightMode(kLightProfile);
    const LayoutLightMode* info = FindMode(host_.Layout(), mode);
    if (!info) {
        Fail(reply, "Failed", "no light mode is selected");
        return false;
    }
    features = info->attribute;
    return true;
}

bool ScriptService::NeedFeature(int features, const char* what, BusReply& reply) {
    int mode = 0, selected = 0;
    if (!SelectedLight(mode, selected, reply)) return false;
    // `features` is a mask of acceptable bits and any one of them passes; SetColour passes colour,
    // RGB and per-key.
    if (selected & features) return true;
    Fail(reply, "NotSupported",
         "the light mode '" + ModeName(*FindMode(host_.Layout(), mode)) + "' has no " + what);
    return false;
}

void ScriptService::SetLightMode(const Arguments& arguments, BusReply& reply) {
    int mode = 0, features = 0;
    // Even choosing a mode needs a currently selected mode the layout knows.
    if (!SelectedLight(mode, features, reply)) return;
    const int wanted = int(arguments[0].Integer());
    if (!FindMode(host_.Layout(), wanted)) {
        std::string known;
        for (const LayoutLightMode& m : host_.Layout().light_modes)
            known += " " + std::to_string(m.mode);
        Fail(reply, "InvalidArgument",
             "the keyboard has no light mode " + std::to_string(wanted) + "; its modes:" + known);
        return;
    }
    host_.LightPage()->ChooseMode(wanted);
    reply.Return();
}

int ScriptService::LevelFor(const Arguments& arguments, int feature, const char* what, int most,
                            BusReply& reply) {
    // Returns 0 when the call has been answered with an error; 0 is never a valid level, as levels
    // start at 1. With brightness_max 4, 5 is refused as "brightness goes from 1 to 4".
    if (!NeedFeature(feature, what, reply)) return 0;
    const int value = int(arguments[0].Integer());
    if (value >= 1 && value <= most) return value;
    Fail(reply, "InvalidArgument", std::string(what) + " goes from 1 to " + std::to_string(most));
    return 0;
}

void ScriptService::SetBrightness(const Arguments& arguments, BusReply& reply) {
    const int value =
        LevelFor(arguments, LF_BRIGHTNESS, "brightness", host_.Layout().brightness_max, reply);
    if (value == 0) return;
    host_.LightPage()->SetBrightness(value);
    reply.Return();
}

void ScriptService::SetSpeed(const Arguments& arguments, BusReply& reply) {
    const int value = LevelFor(arguments, LF_SPEED, "speed", host_.Layout().speed_max, reply);
    if (value == 0) return;
    host_.LightPage()->SetSpeed(value);
    reply.Return();
}

void ScriptService::SetDirection(const Arguments& arguments, BusReply& reply) {
    int direction = -1;
    // Only the exact lowercase words match; the word is checked before the keyboard, so a bad word
    // is refused at once even without a keyboard.
    for (int i = 0; i < 4; ++i)
        if (arguments[0].Text() == kDirections[i]) direction = i;
    if (direction < 0) {
        Fail(reply, "InvalidArgument", "a direction is left, right, up or down");
        return;
    }
    int mode = 0, features = 0;
    if (!SelectedLight(mode, features, reply)) return;
    // A mode with left and right shows only those; up and down only without them.
    const bool leftRight = features & LF_DIRECTION_LR;
    // A mode with both bits takes left and right only; up and down pass only when left-right is
    // absent.
    const bool upDown = !leftRight && (features & LF_DIRECTION_UD);
    if ((direction < 2 && !leftRight) || (direction >= 2 && !upDown)) {
        Fail(reply, "NotSupported",
             "the light mode '" + ModeName(*FindMode(host_.Layout(), mode)) +
                 "' has no direction " + kDirections[direction]);
        return;
    }
    host_.LightPage()->SetDirection(direction);
    reply.Return();
}

void ScriptService::SetColour(const Arguments& arguments, BusReply& reply) {
    // The range is checked before any feature check, so a bad colour is refused whatever mode
    // runs.
    const uint32_t rgb = uint32_t(arguments[0].Integer());
    if (rgb > 0xFFFFFF) {
        Fail(reply, "InvalidArgument", "a colour is 0xRRGGBB");
        return;
    }
    if (!NeedFeature(LF_COLOR | LF_RGB | LF_CUSTOM, "colour", reply)) return;
    host_.LightPage()->SetColour(RgbToStored(rgb));
    reply.Return();
}

void ScriptService::ListKeys(const Arguments&, BusReply& reply) {
    const LayoutInfo& layout = host_.Layout();
    std::vector<BusValue> rows;
    for (const LayoutKey& key : layout.keys) {
        // The LED index from the layout's light map, or -1 for a key without one.
        auto led = layout.light_map.find(key.code);
        rows.push_back(
            BusValue::Struct({BusValue::Int(key.code), BusValue::String(ToUtf8(key.name)),
                              BusValue::String(ToUtf8(key.desc)),
                              BusValue::Int(led == layout.light_map.end() ? -1 : led->second)}));
    }
    reply.Return({BusValue::Array("(issi)", std::move(rows))});
}

bool ScriptService::KeyColours(const BusValue& map, std::vector<std::pair<int, uint32_t>>& colours,
                               BusReply& reply) {
    // Before any key is looked up: a map longer than the keyboard has keys is no frame of it.
    if (map.Items().size() > std::max<size_t>(1, host_.Layout().keys.size())) {
        Fail(reply, "InvalidArgument",
             std::to_string(map.Items().size()) + " keys, but the keyboard has " +
                 std::to_string(host_.Layout().keys.size()));
        return false;
    }
    std::string error;
    if (!ReadKeyColours(host_.Layout(), MapEntries(map), colours, error)) {
        Fail(reply, "InvalidArgument", error);
        return false;
    }
    return true;
}

void ScriptService::SetKeyColours(const Arguments& arguments, BusReply& reply) {
    if (!NeedKeyboard(reply)) return;
    const LayoutInfo& layout = host_.Layout();
    // Any mode with per-key colours will do; the page chooses that mode itself when another is
    // selected.
    const bool perKey =
        std::any_of(layout.light_modes.begin(), layout.light_modes.end(),
                    [](const LayoutLightMode& m) { return m.attribute & LF_CUSTOM; });
    if (!host_.LightPage() || !perKey) {
        Fail(reply, "NotSupported", "this keyboard has no per-key colours");
        return;
    }
    std::vector<std::pair<int, uint32_t>> colours;
    if (!KeyColours(arguments[0], colours, reply)) return;
    host_.LightPage()->SetKeyColours(colours);
    reply.Return();
}

void ScriptService::PushFrame(const Arguments& arguments, BusReply& reply) {
    if (!NeedKeyboard(reply)) return;
    // Script frames are taken only while the page takes no live frames of its own.
    if (host_.PageLiveSource() != Tessarin::LiveSource::None) {
        Fail(reply, "Busy",
             "the lights follow the music or the screen now; choose another light mode first");
        return;
    }
    std::vector<std::pair<int, uint32_t>> colours;
    if (!KeyColours(arguments[0], colours, reply)) return;
    std::vector<Tessarin::ViewKey> keys;
    keys.reserve(colours.size());
    // The colours are already in the stored 0x00BBGGRR form.
    for (const auto& [code, colour] : colours) keys.push_back({code, colour});
    host_.OfferLiveFrame(std::move(keys));
    reply.Return();
}

void ScriptService::EndFrames(const Arguments&, BusReply& reply) {
    if (!NeedKeyboard(reply)) return;
    host_.EndLiveFrames();
    reply.Return();
}

// --- the SDK server ------------------------------------------------------------------------------

BusValue ScriptService::SdkState() {
    // sdk_ must be set; both callers test it first.
    const SdkStatus status = sdk_->Status();
    return BusValue::Dict({
        {"enabled", BusValue::Bool(status.enabled)},
        {"listening", BusValue::Bool(status.listening)},
        {"address", BusValue::String(status.address)},
        {"port", BusValue::Int(status.port)},
        {"error", BusValue::String(status.error)},
        {"clients", BusValue::Strings(status.clients)},
        {"driver", BusValue::String(status.driver)},
    });
}

void ScriptService::GetSdkServer(const Arguments&, BusReply& reply) {
    if (!sdk_) {
        Fail(reply, "NotSupported", "this program has no SDK server");
        return;
    }
    reply.Return({SdkState()});
}

void ScriptService::SetSdkServer(const Arguments& arguments, BusReply& reply) {
    if (!sdk_) {
        Fail(reply, "NotSupported", "this program has no SDK server");
        return;
    }
    const std::string& address = arguments[1].Text();
    const int64_t port = arguments[2].Integer();
    // Addresses over 64 bytes are refused before the SDK server sees them.
    if (address.size() > 64) {
        Fail(reply, "InvalidArgument", Quoted(address) + " is not a numeric IPv4 or IPv6 address");
        return;
    }
    std::string error;
    // Ports outside 0–65535 are refused here; other refusals come from SetEnabled with its own
    // text, and an empty text falls back to the port message.
    if (port < 0 || port > 0xFFFF ||
        !sdk_->SetEnabled(arguments[0].Truth(), address, int(port), error)) {
        Fail(reply, "InvalidArgument",
             error.empty() ? "a port is a number from 1 to 65535" : error);
        return;
    }
    // Answers with the server's state after the change.
    reply.Return({SdkState()});
}

// --- signals -----------------------------------------------------------------------------------

void ScriptService::OnPageEvent(PageEvent event) {
    switch (event) {
        case PageEvent::ProfileChanged: {
            // The follower learns of the change before the signal is sent.
            follower_.ProfileChanged();
            ProfileList& profiles = host_.Profiles();
            for (const ProfileItem& item : profiles.Items()) {
                // Sends the signal for the current profile only, and none when no listed profile
                // is current.
                if (item.id != profiles.CurrentProfile()) continue;
                bus_.Emit("ProfileChanged",
                          {BusValue::Int(item.id), BusValue::String(ToUtf8(item.shownName))});
            }
            break;
        }
        case PageEvent::ProfilesChanged:
            // Applications may have been bound or unbound in the window.
            follower_.ApplicationsChanged();
            bus_.Emit("ProfilesChanged", {});
            break;
        case PageEvent::LightChanged:
            bus_.Emit("LightChanged", {LightState()});
            break;
        case PageEvent::KeyboardChanged: {
            // Another keyboard's database: other profiles and another light.
            const KeyboardStatus keyboard = host_.Keyboard();
            // A keyboard switch also changes profiles and light, as the other keyboard has its own
            // database, hence three signals.
            bus_.Emit("KeyboardChanged", {BusValue::String(ToUtf8(keyboard.name)),
                                          BusValue::Int(keyboard.deviceType)});
            bus_.Emit("ProfilesChanged", {});
            bus_.Emit("LightChanged", {LightState()});
            break;
        }
        default:
            break;
    }
}

void ScriptService::OnConnection(bool connected) {
    bus_.Emit("ConnectionChanged",
              {BusValue::Bool(connected), BusValue::String(ToUtf8(host_.Keyboard().name))});
    // The first report ends the wait: from now on NeedKeyboard answers NoKeyboard instead of
    // queuing.
    searched_ = true;
    std::vector<std::function<void()>> waiting;
    // Swapped out before running, so each waiting call reruns exactly once, in arrival order, and
    // none is queued again, as searched_ is already true.
    waiting.swap(waitingForSearch_);
    for (const auto& call : waiting) call();
}
