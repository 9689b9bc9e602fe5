// Fuzz target: the scripting interface's method calls as any program on the session bus may send
// them. The bus has checked the argument types against the interface before the service sees a
// call, so the input picks methods and builds arguments of their declared types with any values:
// profile ids and names, colours, key → colour maps for per-key colours and live frames,
// application ids, paths, light levels and directions, one call after another against one window
// state. Every call must be answered exactly once; a refusal carries one of the interface's error
// names and a message the bus can carry (valid UTF-8, not empty, of a readable length) and
// changes nothing: no page action, no frame, nothing in the database; an answer has the declared
// out types, and what a change did is what its arguments asked for.
#include <algorithm>
#include <climits>
#include <map>
#include <memory>

#include "FuzzSupport.h"
#include "app/ProfileFollower.h"
#include "app/ScriptInterface.h"
#include "app/ScriptKeys.h"
#include "app/ScriptService.h"
#include "base/TextConvert.h"
#include "storage/DeviceDatabase.h"
#include "storage/ProfileApplications.h"
#include "storage/ProfileList.h"
#include "tests/support/LightRows.h"
#include "tests/support/RecordingScriptActions.h"

namespace {

// --- the interface's declared types, read from its own introspection XML ------------------------

struct Method {
    // The method's name as the XML's name attribute gives it; this exact text is later passed to
    // HandleCall and matched in CheckDone.
    std::string name;
    std::vector<std::string> in, out;  // one signature per argument
};

// Returns the value of the first name="…" in the tag by plain text search, or an empty string when
// the attribute is absent. For example, tag `<arg type="s" direction="in"` with name "type" gives
// "s". If no closing quote follows, end is npos and substr returns the rest of the tag.
std::string Attribute(const std::string& tag, const std::string& name) {
    const std::string key = name + "=\"";
    const size_t start = tag.find(key);
    if (start == std::string::npos) return {};
    const size_t end = tag.find('"', start + key.size());
    return tag.substr(start + key.size(), end - start - key.size());
}

// Scans the introspection XML for each "<method " opening and collects the arguments that lie
// before that method's end. An argument whose direction is not "out" (including one with no
// direction attribute) counts as an in argument, in the order the XML lists them.
std::vector<Method> Methods(const std::string& xml) {
    std::vector<Method> methods;
    for (size_t at = 0; (at = xml.find("<method ", at)) != std::string::npos;) {
        // The opening tag up to and including its '>', so a self-closing method tag ends in "/>".
        const std::string open = xml.substr(at, xml.find('>', at) + 1 - at);
        // <method name="X"/> has no arguments.
        const size_t end = open.size() >= 2 && open[open.size() - 2] == '/'
                               ? at + open.size()
                               : xml.find("</method>", at);
        Method method;
        method.name = Attribute(open, "name");
        // Only arguments that start before this method's end belong to it; the next "<arg " found
        // past end, or npos, stops the loop.
        for (size_t arg = xml.find("<arg ", at); arg < end; arg = xml.find("<arg ", arg + 1)) {
            // The tag is cut just before '>', so a self-closing "/" stays in it, which Attribute
            // ignores.
            const std::string tag = xml.substr(arg, xml.find('>', arg) - arg);
            (Attribute(tag, "direction") == "out" ? method.out : method.in)
                .push_back(Attribute(tag, "type"));
        }
        methods.push_back(method);
        // The next search starts at this method's end, so its arguments are never searched again
        // as a new method.
        at = end;
    }
    return methods;
}

// --- the window the service talks to ------------------------------------------------------------

/// The pages, which also check that no colour out of range ever reaches them.
struct Pages : RecordingScriptActions {
    // A colour is packed in 24 bits, so anything above 0xFFFFFF that reaches the page fails the
    // run; an in-range colour is recorded by the base class as usual.
    void SetColour(uint32_t bgr) override {
        FUZZ_CHECK(bgr <= 0xFFFFFF, "colour " + std::to_string(bgr));
        RecordingScriptActions::SetColour(bgr);
    }
    // The same 24-bit limit, applied to every key's colour before the whole list is recorded.
    void SetKeyColours(const std::vector<std::pair<int, uint32_t>>& colours) override {
        for (const auto& [code, bgr] : colours) FUZZ_CHECK(bgr <= 0xFFFFFF);
        RecordingScriptActions::SetKeyColours(colours);
    }
};

// The host the service drives: its public fields are the conditions the fuzzer sets before each
// call and the records it checks afterwards.
class Window : public script::ScriptHost {
public:
    // The profile list reads and writes through the same DeviceDatabase singleton that Snapshot
    // inspects.
    Window() : profiles(DeviceDatabase::Instance(), PlainProfileTexts()) {}

    ProfileList profiles;
    LayoutInfo layout;
    // Starts connected with device type 301, matching the first catalogue entry below.
    script::KeyboardStatus keyboard{true, L"QL-300", 301, L"1.05"};
    Pages pages;
    bool dialogOpen = false;
    Tessarin::LiveSource liveSource = Tessarin::LiveSource::None;
    size_t frames = 0;

    ProfileList& Profiles() override { return profiles; }
    const LayoutInfo& Layout() override { return layout; }
    script::KeyboardStatus Keyboard() override { return keyboard; }
    // The last field is true only for the entry whose type equals the current device type, so
    // after SelectKeyboard exactly one entry is marked.
    std::vector<script::KeyboardListing> Keyboards() override {
        return {{L"Quenla QL-300", 301, L"QL-300", true, keyboard.deviceType == 301},
                {L"Quenla QL-65", 302, L"QL-65", true, keyboard.deviceType == 302}};
    }
    // Any type other than the two catalogued ones fails the run; the completion runs at once, so
    // the answer arrives inside HandleCall.
    void SelectKeyboard(int deviceType, std::function<void(bool)> done) override {
        FUZZ_CHECK(deviceType == 301 || deviceType == 302, "a catalogued keyboard is chosen");
        keyboard.deviceType = deviceType;
        done(true);
    }
    script::ProfileActions* ProfilePage() override { return &pages; }
    script::LightActions* LightPage() override { return &pages; }
    bool DialogOpen() override { return dialogOpen; }
    Tessarin::LiveSource PageLiveSource() override { return liveSource; }
    // Every key in an offered frame must be one of the layout's five codes; frames counts offers
    // so that a refused call can be shown to have sent none.
    void OfferLiveFrame(std::vector<Tessarin::ViewKey> keys) override {
        for (const Tessarin::ViewKey& key : keys) {
            FUZZ_CHECK(std::any_of(layout.keys.begin(), layout.keys.end(),
                                   [&](const LayoutKey& k) { return k.code == key.key_code; }),
                       "a frame for key " + std::to_string(key.key_code));
        }
        ++frames;
    }
    // Recorded in done, so a refused call that ends live frames fails the empty-done check.
    void EndLiveFrames() override { pages.done.push_back("end frames"); }
    // Posted tasks run immediately, so everything the service posts happens before HandleCall
    // returns and before the answer count is checked.
    void Post(std::function<void()> task) override { task(); }
};

/// The answer, as the bus would pass it on.
struct Answer : BusReply {
    // Counts both Return and Fail, so a call answered twice, or never, is caught.
    int answers = 0;
    // Set only by Return; after a Fail it stays false and the refusal checks apply.
    bool ok = false;
    std::vector<BusValue> values;
    std::string error, message;
    void Return(std::vector<BusValue> v) override {
        ++answers;
        ok = true;
        values = std::move(v);
    }
    void Fail(const std::string& name, const std::string& text) override {
        ++answers;
        error = name;
        message = text;
    }
    const std::string& Sender() const override { return sender; }
    std::string sender = ":1.42";
};

// --- arguments ----------------------------------------------------------------------------------

// Words scripts write, and words near them: the layout's keys by name, description and code
// (shared names too), profile names, application ids, directions, paths.
const char* const kWords[] = {
    "Esc",
    "esc",
    "ESC",
    "Escape",
    "A",
    "a",
    "Letter A",
    "0x29",
    "0x04",
    "0X04",
    "0x4",
    "0xE1",
    "0xe5",
    "0x99",
    "0x",
    "0x0",
    "0x004",
    "0xZZ",
    "Shift",
    "Left Shift",
    "all",
    "F1",
    "Profile 1",
    "Profile 2",
    "profile 3",
    "Profile",
    "firefox",
    "Firefox",
    " firefox ",
    "steam_app_570",
    "game.exe",
    "Tessarin",
    "tessarin",
    "a;b",
    "left",
    "right",
    "up",
    "down",
    "Left",
    "",
    " ",
    "/tmp/p.xml",
    "p.xml",
    "/",
    "\xC3\xA9",
    "\xE2\x80\xAE",
    "\xF0\x9F\x8E\xAE",
    "\t",
    "Esc ",
};

/// A D-Bus text: valid UTF-8 without NUL, as the bus guarantees.
std::string BusText(FuzzInput& in) {
    // Cases 0 and 1 pick a listed word, 2 repeats one, and the rest gives arbitrary decoded text.
    switch (in.Range(0, 3)) {
        case 0:
        case 1:
            return kWords[in.Pick(std::size(kWords))];
        case 2: {
            // A long text made of one word.
            std::string text;
            const std::string word = kWords[in.Pick(std::size(kWords))];
            // Repeats the word until n runs out or the text reaches 20000 bytes. For "Left Shift"
            // (10 bytes) with n = 4000, it stops after 2000 copies. The empty word leaves the text
            // empty, which becomes "x".
            for (long long n = in.Range(1, 4000); n > 0 && text.size() < 20000; --n) text += word;
            return text.empty() ? "x" : text;
        }
        default: {
            std::string text = ToUtf8(in.Text(300));
            std::string clean;
            // Raw characters the decoder may give (surrogates) are not UTF-8; the bus has none.
            if (!IsValidUtf8(text)) text = ToUtf8(FromUtf8(std::string(in.Bytes(64))));
            // NULs are dropped because a bus string cannot hold them.
            for (char c : text)
                if (c != '\0') clean += c;
            // If the text is still not valid UTF-8, "?" is used instead.
            return IsValidUtf8(clean) ? clean : std::string("?");
        }
    }
}

// Draws a small value, a listed edge value, or any 32-bit value. The edges sit next to the
// layout's limits (speed 4, brightness 5) and its light modes 24 and 25.
int32_t BusInt(FuzzInput& in) {
    switch (in.Range(0, 3)) {
        case 0:
            return int32_t(in.Range(-2, 30));
        case 1: {
            const int32_t edges[] = {INT32_MIN, INT32_MAX, -1, 0, 1, 4, 5, 6, 24, 25, 255, 256};
            return edges[in.Pick(std::size(edges))];
        }
        default:
            return int32_t(in.Any64());
    }
}

// The edges surround the 0xFFFFFF colour limit, with 0x1000000 the first value above it, plus the
// extremes.
uint32_t BusUInt(FuzzInput& in) {
    switch (in.Range(0, 2)) {
        case 0: {
            const uint32_t edges[] = {0,        1,         0xFF,        0xFF0000,
                                      0xFFFFFF, 0x1000000, 0x80000000u, 0xFFFFFFFFu};
            return edges[in.Pick(std::size(edges))];
        }
        default:
            return uint32_t(in.Any64());
    }
}

/// Moves `at` past the single complete type there.
void SkipType(const std::string& signature, size_t& at) {
    // Basic types are one character. For "a{si}" from at = 0: 'a' skips the element, '{' skips 's'
    // and 'i', then steps past '}', leaving at = 5.
    const char kind = signature[at++];
    if (kind == 'a') {
        SkipType(signature, at);
    } else if (kind == '{' || kind == '(') {
        while (signature[at] != '}' && signature[at] != ')') SkipType(signature, at);
        ++at;
    }
}

/// A value of the single complete type at `signature`[at], advancing `at` past it.
BusValue Value(FuzzInput& in, const std::string& signature, size_t& at, int depth) {
    // Consumes the type's characters as it builds the value, so the caller's at ends just past one
    // complete type.
    const char kind = signature[at++];
    switch (kind) {
        case 'i':
            return BusValue::Int(BusInt(in));
        case 'u':
            return BusValue::UInt(BusUInt(in));
        case 'b':
            return BusValue::Bool(in.Flag());
        case 's':
            return BusValue::String(BusText(in));
        case 'a': {
            // The element type starts here; SkipType moves at past it once, and each item is built
            // from a fresh copy, so every item uses the same element signature.
            const size_t element = at;
            SkipType(signature, at);
            std::vector<BusValue> items;
            // Arrays nested deeper than two levels are left empty. Otherwise the length is up to
            // 6, or up to 300, and it ends early once the input runs out.
            const long long count = depth > 2 ? 0 : in.Range(0, in.Flag() ? 6 : 300);
            for (long long i = 0; i < count && !in.Empty(); ++i) {
                size_t here = element;
                items.push_back(Value(in, signature, here, depth + 1));
            }
            return BusValue::Array(signature.substr(element, at - element), std::move(items));
        }
        case '{': {
            // A dict entry is a key, then a value, each read at the same depth, after which at
            // steps over the closing '}'.
            BusValue key = Value(in, signature, at, depth);
            BusValue value = Value(in, signature, at, depth);
            ++at;  // '}'
            return BusValue::Entry(std::move(key), std::move(value));
        }
        default:
            // Types the harness cannot build fail the run, so a new kind of argument in the
            // interface is noticed rather than skipped.
            FUZZ_CHECK(false, "an argument type the harness does not make: " + signature);
    }
}

// --- the window's state, to tell a change ------------------------------------------------------

std::string Snapshot(Window& window) {
    // Flattens the stored profile rows, the current profile, the active light mode and each layout
    // mode's brightness, speed and colour into one string. Comparing it before and after a call
    // shows whether a refused call changed anything.
    DeviceDatabase& database = DeviceDatabase::Instance();
    std::string text;
    std::vector<ProfileData> rows;
    database.LoadProfiles(rows);
    for (const ProfileData& row : rows)
        text += std::to_string(row.profile) + "[" + ToUtf8(row.app) + "]" +
                std::to_string(row.status) + " ";
    text += "current " + std::to_string(window.profiles.CurrentProfile());
    text += " light " + std::to_string(database.GetActiveLightMode(1));
    for (const LayoutLightMode& mode : window.layout.light_modes) {
        LightData light;
        if (database.GetLight(1, mode.mode, light))
            text += " " + std::to_string(light.brightness) + "/" + std::to_string(light.speed) +
                    "/" + std::to_string(light.color_value);
    }
    return text;
}

// A refusal must use one of the interface's own error names, built from ScriptNames, or the bus's
// standard unknown-method error.
bool Refusal(const std::string& error, const ScriptNames& names) {
    for (const char* kind : {"InvalidArgument", "NotFound", "Ambiguous", "NotSupported",
                             "NoKeyboard", "Busy", "Failed"})
        if (error == names.Error(kind)) return true;
    return error == "org.freedesktop.DBus.Error.UnknownMethod";
}

// Concatenates the answer's value signatures so they can be compared with the declared out
// signatures joined by Joined.
std::string Signature(const std::vector<BusValue>& values) {
    std::string text;
    for (const BusValue& value : values) text += value.Signature();
    return text;
}

std::string Joined(const std::vector<std::string>& signatures) {
    std::string text;
    for (const std::string& s : signatures) text += s;
    return text;
}

/// What a change that was answered must have done.
void CheckDone(const Method& method, const std::vector<BusValue>& arguments, Window& window,
               const std::vector<std::string>& done) {
    const std::string& name = method.name;
    // Requires that the pages recorded exactly this one action and nothing else.
    auto only = [&](const std::string& action) {
        FUZZ_CHECK(done == std::vector<std::string>{action}, name + " did not " + action);
    };
    // A level must be within 1 and the layout's maximum. For example, SetSpeed 3 must leave done
    // == {"speed 3"}, while 5 would fail because speed_max is 4.
    if (name == "SetBrightness" || name == "SetSpeed") {
        const int64_t value = arguments[0].Integer();
        const int most =
            name == "SetSpeed" ? window.layout.speed_max : window.layout.brightness_max;
        FUZZ_CHECK(value >= 1 && value <= most, name + " took " + std::to_string(value));
        only((name == "SetSpeed" ? "speed " : "brightness ") + std::to_string(value));
    } else if (name == "SetColour") {
        // Only the range is checked: an accepted colour above 0xFFFFFF means an out-of-range value
        // got through.
        FUZZ_CHECK(arguments[0].Integer() <= 0xFFFFFF, "SetColour took a colour over 0xFFFFFF");
    } else if (name == "SetActiveProfile") {
        only("select " + std::to_string(arguments[0].Integer()));
    } else if (name == "SetProfileApplications") {
        // The profile has exactly the cleaned ids, each once, and no other profile has them.
        ProfileApplications applications(DeviceDatabase::Instance());
        // Profile 0 stands for the current profile.
        const int profile =
            arguments[0].Integer() ? int(arguments[0].Integer()) : window.profiles.CurrentProfile();
        std::vector<WideString> wanted;
        for (const BusValue& id : arguments[1].Items()) {
            // Each given id must clean to something non-empty; an id that cleans to nothing should
            // have been refused.
            const WideString clean = profile_apps::Clean(FromUtf8(id.Text()));
            FUZZ_CHECK(!clean.empty(), "an id that cannot be one was taken: " + id.Text());
            // Ids that SameApplication counts as one are kept once, first occurrence first, which
            // is the list the profile must now hold in that order.
            if (std::none_of(wanted.begin(), wanted.end(), [&](const WideString& w) {
                    return profile_apps::SameApplication(w, clean);
                }))
                wanted.push_back(clean);
        }
        FUZZ_CHECK(applications.Of(profile) == wanted, "the stored ids differ from those given");
        // Binding the ids to one profile must remove them from every other profile.
        for (const ProfileApplicationList& list : applications.All()) {
            if (list.profile == profile) continue;
            for (const WideString& id : list.applications)
                for (const WideString& w : wanted)
                    FUZZ_CHECK(!profile_apps::SameApplication(id, w),
                               "two profiles hold " + ToUtf8(w));
        }
    }
}

// Lives across inputs. The window and the application store are built once, while the follower and
// the service are replaced at the start of each input.
struct World {
    std::unique_ptr<Window> window;
    std::unique_ptr<ProfileApplications> applications;
    std::unique_ptr<ProfileFollower> follower;
    std::unique_ptr<ScriptService> service;
};

// Built on first use. It opens the database in the scratch folder for QL-300 and sets up a layout
// with brightness up to 5, speed up to 4, four light modes and five keys. Two of those keys share
// the short name "Shift", which the word list also offers.
World& TheWorld() {
    static World world = [] {
        World w;
        DeviceDatabase& database = DeviceDatabase::Instance();
        FUZZ_CHECK(database.OpenForDevice(FromUtf8(ScratchFolder() + "/"), L"QL-300"));
        w.window = std::make_unique<Window>();
        w.window->profiles.Load();  // three default profiles
        LayoutInfo& layout = w.window->layout;
        layout.brightness_max = 5;
        layout.speed_max = 4;
        layout.light_modes = {
            {L"380", 1, 0x027}, {L"381", 2, 0x009}, {L"394", 24, 0x101}, {L"395", 25, 0x200}};
        layout.keys = {NamedKey(0x29, L"Esc", L"Escape"), NamedKey(0x04, L"A", L"Letter A"),
                       NamedKey(0x3A, L"F1", L"Function key F1"),
                       NamedKey(0xE1, L"Shift", L"Left Shift"),
                       NamedKey(0xE5, L"Shift", L"Right Shift")};
        // Maps each key code to a light index from 0 to 4.
        layout.light_map = {{0x29, 0}, {0x04, 1}, {0x3A, 2}, {0xE1, 3}, {0xE5, 4}};
        AddLightRows(database, layout.light_modes);
        w.applications = std::make_unique<ProfileApplications>(database);
        return w;
    }();
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScriptNames names = ScriptNames::For(L"Tessarin");
    // Parsed once from the interface's own XML, so the fuzzer calls exactly the methods and types
    // the interface declares.
    static const std::vector<Method> methods = Methods(ScriptInterfaceXml(names.interface));
    // Guards against a parse that silently finds few or no methods.
    FUZZ_CHECK(methods.size() >= 20, "the interface lists its methods");
    World& world = TheWorld();
    Window& window = *world.window;
    DeviceDatabase& database = DeviceDatabase::Instance();

    // The same start for every input: no applications bound, profile 1 and light mode 1 active.
    for (const ProfileItem& item : window.profiles.Items()) world.applications->Set(item.id, {});
    window.profiles.SelectProfile(1);
    database.SetActiveLight(1, 1);
    // The switch hook records the follow, selects the profile and tells the service. It reads
    // world.service when it runs, so it reaches the service created just below.
    world.follower = std::make_unique<ProfileFollower>(
        *world.applications,
        ProfileFollower::Hooks{[&window] { return window.profiles.CurrentProfile(); },
                               [&world, &window](int profile) {
                                   window.pages.FollowProfile(profile);
                                   window.profiles.SelectProfile(profile);
                                   world.service->OnPageEvent(PageEvent::ProfileChanged);
                                   return true;
                               }});
    // The service takes the follower by reference, so the follower has to be created first.
    world.service = std::make_unique<ScriptService>(window, *world.follower, names);
    world.service->OnConnection(true);  // the window has looked for keyboards: calls answer at once

    FuzzInput in(data, size);
    // Up to eight calls per input run against the same state. Before each one, the input decides
    // whether the keyboard is connected, whether a dialog is open and whether music drives live
    // frames.
    for (int call = 0; call < 8 && !in.Empty(); ++call) {
        window.keyboard.connected = in.Range(0, 15) != 0;
        window.dialogOpen = in.Range(0, 15) == 0;
        window.liveSource =
            in.Range(0, 15) == 0 ? Tessarin::LiveSource::Music : Tessarin::LiveSource::None;
        // Now and then, switches the active light to one of the layout's four modes.
        if (in.Range(0, 7) == 0)
            database.SetActiveLight(1, window.layout.light_modes[in.Pick(4)].mode);

        const Method& method = methods[in.Pick(methods.size())];
        std::vector<BusValue> arguments;
        for (const std::string& signature : method.in) {
            size_t at = 0;
            arguments.push_back(Value(in, signature, at, 0));
            FUZZ_CHECK(arguments.back().Signature() == signature, method.name + " " + signature);
        }

        // The state, frame count and recorded actions are captured just before the call, so that
        // afterwards a refusal can be shown to have left them unchanged.
        const std::string before = Snapshot(window);
        const size_t framesBefore = window.frames;
        window.pages.done.clear();
        auto answer = std::make_shared<Answer>();
        world.service->HandleCall(method.name, arguments, answer);

        FUZZ_CHECK(answer->answers == 1,
                   method.name + " answered " + std::to_string(answer->answers) + " times");
        // An answer must match the declared out types and do what its arguments asked; the next
        // call then follows.
        if (answer->ok) {
            FUZZ_CHECK(Signature(answer->values) == Joined(method.out),
                       method.name + " answered " + Signature(answer->values));
            CheckDone(method, arguments, window, window.pages.done);
            continue;
        }
        const std::string what =
            method.name + ": " + answer->error + " \"" + answer->message.substr(0, 200) + "\"";
        FUZZ_CHECK(Refusal(answer->error, names), what);
        // The message must be non-empty and valid UTF-8 so that the bus can carry it, and no
        // longer than 1024 bytes.
        FUZZ_CHECK(!answer->message.empty() && IsValidUtf8(answer->message), what);
        FUZZ_CHECK(answer->message.size() <= 1024,
                   what + " (" + std::to_string(answer->message.size()) + " bytes)");
        FUZZ_CHECK(window.pages.done.empty(), what + " yet " + window.pages.done.front());
        FUZZ_CHECK(window.frames == framesBefore, what + " yet a frame went out");
        FUZZ_CHECK(Snapshot(window) == before, what + " yet the database changed");
    }
    return 0;
}
