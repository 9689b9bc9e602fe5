// ScriptClient.cpp — the --ctl commands: table, calls, text and JSON output, exit codes.
#include "app/ScriptClient.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <sstream>

#include "base/JsonText.h"
#include "platform/BusClient.h"

namespace {

// --- output helpers ----------------------------------------------------------------------------

/// `text` without control characters (C0, DEL and the C1 range U+0080–U+009F): a stored name
/// with an escape sequence in it must not drive the terminal the answer is printed on.
std::string Shown(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // C0 controls (tab and newline among them) and DEL are dropped one byte at a time. Bytes
        // from 0x80 up pass through, so multibyte UTF-8 characters survive whole.
        if (c < 0x20 || c == 0x7F) continue;
        // In UTF-8 the C1 controls are the two bytes 0xC2 0x80 to 0xC2 0x9F, and both are skipped.
        // For example "x\xC2\x9B31m" becomes "x31m". A 0xC2 at the very end, or one followed by
        // any other byte, is kept.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            ++i;
            continue;
        }
        shown += char(c);
    }
    return shown;
}

std::string Json(const std::string& text) {
    return Tessarin::JsonString(text);
}

/// Any value as JSON: dictionaries with text keys become objects, other containers arrays.
std::string Json(const BusValue& value) {
    // Dispatches on the D-Bus type code. The first character of the value's type picks the JSON
    // form.
    switch (value.Kind()) {
        case 'b':
            return value.Truth() ? "true" : "false";
        case 'd':
            // std::to_string prints six decimals, so 0.5 becomes "0.500000".
            return std::to_string(value.Real());
        case 's':
        case 'o':
        case 'g':
            return Json(value.Text());
        case 'v':
            // A variant is written as what it holds; an empty one is written as null.
            return value.Items().empty() ? "null" : Json(value.Items()[0]);
        case 'a':
            // A dictionary whose signature starts "a{s" has text keys. Each entry holds the key at
            // item 0 and the value at item 1.
            if (value.Signature().rfind("a{s", 0) == 0) {
                std::string object = "{";
                for (const BusValue& entry : value.Items()) {
                    // "{" alone has size 1, so a comma goes before every member except the first.
                    if (object.size() > 1) object += ", ";
                    object += Json(entry.Items()[0].Text()) + ": " + Json(entry.Items()[1]);
                }
                return object + "}";
            }
            // Any other array, and any dictionary whose keys are not text, is written as an array.
            [[fallthrough]];
        case '(': {
            std::string array = "[";
            for (const BusValue& item : value.Items()) {
                if (array.size() > 1) array += ", ";
                array += Json(item);
            }
            return array + "]";
        }
        default:
            // Every remaining code is taken as an integer kind and read through Integer().
            return std::to_string(value.Integer());
    }
}

/// The rows (structures) of a list reply as JSON objects, `fields` naming their columns in order.
std::string RowsJson(const BusValue& rows, std::initializer_list<const char*> fields) {
    // Columns are taken by position, so `fields` must follow the row structure's order. Call's
    // signature check ensures each row has the expected items for the methods that use this. For
    // example ListKeyboards answers "a(sibb)" for name, type, connected and configured.
    std::string list = "[";
    for (const BusValue& row : rows.Items()) {
        std::string object = "{";
        size_t column = 0;
        for (const char* field : fields) {
            if (object.size() > 1) object += ", ";
            object += Json(std::string(field)) + ": " + Json(row.Items()[column++]);
        }
        list += (list.size() > 1 ? ", " : "") + object + "}";
    }
    return list + "]";
}

/// ListKeyboards' rows as JSON objects.
std::string KeyboardsJson(const BusValue& rows) {
    return RowsJson(rows, {"name", "type", "connected", "configured"});
}

// The value is masked to 24 bits and printed as six upper-case hex digits. Eight bytes hold '#',
// the digits and the NUL. 0xFF8000 becomes "#FF8000".
std::string ColourText(unsigned rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
    return text;
}

// Each item passes through Shown, and the separator goes only between items. An empty list gives
// "".
std::string Joined(const BusValue& strings, const char* separator) {
    std::string text;
    for (const BusValue& item : strings.Items()) {
        if (!text.empty()) text += separator;
        text += Shown(item.Text());
    }
    return text;
}

// The fields of an "a{sv}" answer. A field that is missing or of another kind reads as empty,
// 0 or false: an answer from another program on the bus is never trusted to be complete.
std::string TextOf(const BusValue& dict, const char* key) {
    const BusValue* value = dict.Find(key);
    return value && value->Kind() == 's' ? Shown(value->Text()) : std::string();
}
int64_t NumberOf(const BusValue& dict, const char* key) {
    const BusValue* value = dict.Find(key);
    // These are the D-Bus integer type codes, with boolean 'b' among them. Any of them reads as a
    // number, and any other kind reads as 0.
    return value && std::string("ybnqiuxt").find(value->Kind()) != std::string::npos
               ? value->Integer()
               : 0;
}
bool TruthOf(const BusValue& dict, const char* key) {
    const BusValue* value = dict.Find(key);
    return value && value->Kind() == 'b' && value->Truth();
}
BusValue ListOf(const BusValue& dict, const char* key) {
    const BusValue* value = dict.Find(key);
    // A missing list reads as an empty string array, so Joined prints nothing for it.
    return value && value->Kind() == 'a' ? *value : BusValue::Array("s");
}

/// What each method answers, as one D-Bus signature of all its values.
std::string ReplySignature(const std::string& method) {
    // Each signature is compared with the concatenated signatures of all the reply's values.
    // GetActiveProfile answers an int and a text, which gives "is".
    static const std::pair<const char*, const char*> kReplies[] = {
        {"GetKeyboard", "a{sv}"},        {"ListProfiles", "a(isbas)"},  {"GetActiveProfile", "is"},
        {"GetLight", "a{sv}"},           {"ListLightModes", "a(isas)"}, {"ListKeys", "a(issi)"},
        {"SetActiveProfileByName", "i"}, {"ImportProfile", "i"},        {"GetSdkServer", "a{sv}"},
        {"SetSdkServer", "a{sv}"},       {"ListKeyboards", "a(sibb)"},  {"SelectKeyboard", "s"},
        {"GetSources", "a{sv}"},
    };
    for (const auto& [name, signature] : kReplies)
        if (method == name) return signature;
    // Any method not in the table is expected to answer no values at all. The Set… calls are
    // examples. A reply that carries any value then fails the check in Call.
    return "";
}

// Only unsigned digits are accepted, at most nine of them, so std::stoi on the text cannot
// overflow: 999999999 is below INT_MAX. "-1", "+5" and "" are all rejected.
bool IsNumber(const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string Lower(std::string text) {
    // Folds byte by byte through std::tolower. Only single-byte letters are lowered.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// --- the context of one command ----------------------------------------------------------------

struct Context {
    // The bus connection every call of this command goes through.
    BusClient& bus;
    // The bus name, object path and interface of the running program, and the source of its error
    // names.
    const ScriptNames& names;
    // Set by --json. It selects JSON instead of the text tables on `out`.
    bool json = false;
    std::ostream& out;
    std::ostream& err;

    /// Calls `method`; an answer of other types than the method's is a failure, so the commands
    /// read only what they expect.
    BusClient::Result Call(const std::string& method, const std::vector<BusValue>& arguments = {}) {
        // A failed call is passed back untouched, with its own error name kept for Failed.
        BusClient::Result result =
            bus.Call(names.bus, names.path, names.interface, method, arguments);
        if (!result.ok) return result;
        std::string signature;
        // Concatenates the signatures of all returned values in order. For example the values i
        // and s give "is".
        for (const BusValue& value : result.values) signature += value.Signature();
        // On a mismatch `ok` becomes false, so no command goes on to index into values of
        // unexpected types.
        if (signature != ReplySignature(method)) {
            result.ok = false;
            result.errorName = names.Error("Failed");
            result.errorMessage = "the program on the bus answered " + method + " with (" +
                                  signature + "), not (" + ReplySignature(method) + ")";
        }
        return result;
    }

    /// The exit code of a failed call, with its message written.
    int Failed(const BusClient::Result& result) {
        // The message passes through Shown because it comes from the other side of the bus.
        err << "Tessarin: " << Shown(result.errorMessage) << "\n";
        if (result.errorName == names.Error("NoKeyboard")) return kExitNoKeyboard;
        // An error in D-Bus's own namespace means the call never reached a program that answered,
        // for example no owner of the name or no reply. That case exits with kExitNotRunning.
        // InvalidArgs counts as the program refusing the arguments.
        if (result.errorName.rfind("org.freedesktop.DBus.Error.", 0) == 0 &&
            result.errorName != "org.freedesktop.DBus.Error.InvalidArgs")
            return kExitNotRunning;
        return kExitRefused;
    }

    /// A call whose only answer is success.
    int Do(const std::string& method, const std::vector<BusValue>& arguments = {}) {
        const BusClient::Result result = Call(method, arguments);
        if (!result.ok) return Failed(result);
        // In text mode a success prints nothing. In JSON mode it prints one object, so scripts
        // always get a line to parse.
        if (json) out << "{\"ok\": true}\n";
        return kExitDone;
    }

    int Usage(const std::string& message) {
        // Usage errors are found before any call, and the message goes straight to `err`.
        err << "Tessarin: " << message << "\n";
        return kExitUsage;
    }

    /// The id of the profile `reference` names (an id, or a name as shown); 0 when none (the
    /// message is written, `code` set).
    int ProfileId(const std::string& reference, int& code) {
        // The reference is resolved against the live profile list, and names are compared as Shown
        // makes them, which is how profile list prints them.
        const BusClient::Result result = Call("ListProfiles");
        if (!result.ok) {
            code = Failed(result);
            return 0;
        }
        std::vector<int> exact, folded;
        for (const BusValue& row : result.values[0].Items()) {
            const int id = int(row.Items()[0].Integer());
            const std::string name = Shown(row.Items()[1].Text());
            // A numeric reference that equals an id returns at once. It wins over any profile
            // whose name is that number.
            if (IsNumber(reference) && std::to_string(id) == reference) return id;
            if (name == reference) exact.push_back(id);
            // Case-folded matches are collected alongside exact ones.
            if (Lower(name) == Lower(reference)) folded.push_back(id);
        }
        // Exact matches come first. With profiles "Game" and "game", the reference "game" finds
        // one exact match. "GAME" finds none exact but two folded, so it is refused as ambiguous.
        const std::vector<int>& found = exact.empty() ? folded : exact;
        if (found.size() == 1) return found[0];
        err << "Tessarin: "
            << (found.empty() ? "there is no profile '" + reference + "'"
                              : "several profiles are named '" + reference + "'; give its id")
            << "\n";
        // `code` is written only on failure. Callers preset it and treat a returned 0 as "not
        // found".
        code = kExitRefused;
        return 0;
    }
};

/// The code of the key `name` names among the rows of ListKeys (its name, description or code,
/// letter case aside), or -1 when no key or several do.
int KeyCodeOf(const BusValue& keys, const std::string& name) {
    int found = -1;
    for (const BusValue& row : keys.Items()) {
        char code[8];
        // The code is formatted as ListKeys codes are written, so key 4 reads "0x04".
        std::snprintf(code, sizeof code, "0x%02X", unsigned(row.Items()[0].Integer()));
        // The name, the description and the code all match regardless of letter case, so "esc",
        // "0X04" and "0x04" each match.
        if (Lower(row.Items()[1].Text()) == Lower(name) ||
            Lower(row.Items()[2].Text()) == Lower(name) || Lower(code) == Lower(name)) {
            // Two rows with different codes that both match make the name ambiguous. The same code
            // matched twice is still one key.
            if (found >= 0 && found != int(row.Items()[0].Integer())) return -1;
            found = int(row.Items()[0].Integer());
        }
    }
    return found;
}

/// KEY=COLOUR words as the bus's key → colour map; "all=COLOUR" gives every key the colour, and
/// a key named after it takes its own instead, so the map never lists a key twice (the program
/// takes no map longer than the keyboard has keys).
bool KeyColourMap(Context& context, const std::vector<std::string>& words, BusValue& map,
                  int& code) {
    // Keys the client did not turn into codes. They are sent by name for the program to resolve.
    std::vector<std::pair<std::string, unsigned>> named;
    std::vector<std::pair<int, unsigned>> coded;  // code → colour, from "all" and resolved names
    // With "all" the keys are listed first, so every word, whatever its place, is one key's code.
    BusValue keys;
    // The key part is everything before the last '='. A word with no '=' counts as a whole; "all"
    // alone turns this on and is then refused below as not KEY=COLOUR.
    const bool haveKeys = std::any_of(words.begin(), words.end(), [](const std::string& word) {
        return Lower(word.substr(0, word.rfind('='))) == "all";
    });
    // Only with "all" is ListKeys fetched. Without it no name is resolved here and every key goes
    // into `named`.
    if (haveKeys) {
        const BusClient::Result listed = context.Call("ListKeys");
        if (!listed.ok) {
            code = context.Failed(listed);
            return false;
        }
        keys = listed.values[0];
    }
    for (const std::string& word : words) {
        const size_t equals = word.rfind('=');
        unsigned rgb = 0;
        // `equals == 0` rejects an empty key such as "=red". Because of rfind, "a=b=red" gives the
        // key "a=b".
        if (equals == std::string::npos || equals == 0 ||
            !ParseColour(word.substr(equals + 1), rgb)) {
            code = context.Usage("'" + word + "' is not KEY=COLOUR (for example A=#FF0000)");
            return false;
        }
        const std::string key = word.substr(0, equals);
        // Updates the colour of a code already present instead of adding it again. Words are taken
        // in order, so the later word wins: "all=off A=red" leaves A red, while "A=red all=off"
        // leaves A off.
        auto set = [&coded](int keyCode, unsigned colour) {
            for (auto& [have, value] : coded)
                if (have == keyCode) {
                    value = colour;
                    return;
                }
            coded.emplace_back(keyCode, colour);
        };
        // "all" gives every listed key this colour, whatever the letter case of "all".
        if (Lower(key) == "all") {
            for (const BusValue& row : keys.Items()) set(int(row.Items()[0].Integer()), rgb);
        } else if (const int keyCode = haveKeys ? KeyCodeOf(keys, key) : -1; keyCode >= 0) {
            set(keyCode, rgb);
        } else {
            // This branch is reached when there is no "all", or when KeyCodeOf found no key or
            // several.
            named.emplace_back(key, rgb);  // the program names what it cannot find
        }
    }
    // Resolved codes come first, then the names, both in the order they were first set.
    std::vector<BusValue> entries;
    for (const auto& [keyCode, rgb] : coded) {
        char text[8];
        // The codes are written in the same "0x%02X" form, for example 4 gives "0x04".
        std::snprintf(text, sizeof text, "0x%02X", unsigned(keyCode));
        entries.push_back(BusValue::Entry(BusValue::String(text), BusValue::UInt(rgb)));
    }
    for (const auto& [key, rgb] : named)
        entries.push_back(BusValue::Entry(BusValue::String(key), BusValue::UInt(rgb)));
    // The map is an array of string → uint32 entries.
    map = BusValue::Array("{su}", std::move(entries));
    return true;
}

// Relative paths are made absolute against this process's working directory. The running program
// reads or writes the file itself.
std::string FullPath(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    // lexically_normal drops "." and ".." parts: "/tmp/a/../p.json" becomes "/tmp/p.json". If
    // absolute fails and returns empty, the path is sent as given.
    return full.empty() ? path : full.lexically_normal().string();
}

// --- the commands ------------------------------------------------------------------------------

using Words = std::vector<std::string>;

/// "Screen:" and "Focus:" lines: how the screen is read and the focus followed.
void PrintSources(Context& c, const BusValue& sources) {
    // The reason may quote the desktop portal's own error message.
    auto text = [&](const char* key) { return TextOf(sources, key); };
    // Maps the program's source words to readable labels.
    static const std::pair<const char*, const char*> kScreen[] = {
        {"portal", "desktop portal (PipeWire)"},
        {"x11-root", "X root window"},
        {"none", "none (no display)"},
    };
    static const std::pair<const char*, const char*> kFocus[] = {
        {"x11-active-window", "X11 active window"},
        {"wlr-foreign-toplevel", "compositor's toplevel list (wlr-foreign-toplevel)"},
        {"external", "reported by the desktop (FocusChanged)"},
    };
    auto named = [](const auto& table, const std::string& key) {
        for (const auto& [word, name] : table)
            if (key == word) return std::string(name);
        // A word not in the table is printed as it came.
        return key;
    };
    c.out << "Screen:    " << named(kScreen, text("screen"));
    const std::string state = text("screen_state");
    // The state "off" hides both the state and the reason. Any other state is printed, with its
    // reason in parentheses when there is one.
    if (state != "off") {
        c.out << ", " << state;
        if (!text("screen_reason").empty()) c.out << " (" << text("screen_reason") << ")";
    }
    c.out << "\nFocus:     " << named(kFocus, text("focus")) << "\n";
}

int Status(Context& c, const Words&) {
    // Only the GetKeyboard answer is required. Its failure, for example NoKeyboard, ends the
    // command with that exit code.
    const BusClient::Result keyboard = c.Call("GetKeyboard");
    if (!keyboard.ok) return c.Failed(keyboard);
    // These four calls are optional. Each section appears only when its own call succeeded.
    const BusClient::Result profile = c.Call("GetActiveProfile");
    const BusClient::Result light = c.Call("GetLight");
    const BusClient::Result keyboards = c.Call("ListKeyboards");
    const BusClient::Result sources = c.Call("GetSources");
    const BusValue& k = keyboard.values[0];
    if (c.json) {
        c.out << "{\"keyboard\": " << Json(k);
        if (profile.ok)
            c.out << ", \"profile\": {\"id\": " << profile.values[0].Integer()
                  << ", \"name\": " << Json(profile.values[1].Text()) << "}";
        if (light.ok) c.out << ", \"light\": " << Json(light.values[0]);
        if (keyboards.ok) c.out << ", \"keyboards\": " << KeyboardsJson(keyboards.values[0]);
        if (sources.ok) c.out << ", \"sources\": " << Json(sources.values[0]);
        c.out << "}\n";
        return kExitDone;
    }
    c.out << "Keyboard:  " << TextOf(k, "name") << " (type " << NumberOf(k, "type")
          << "), configured, " << (TruthOf(k, "connected") ? "connected" : "not connected");
    if (!TextOf(k, "firmware").empty()) c.out << ", firmware " << TextOf(k, "firmware");
    c.out << "\n";
    if (keyboards.ok) {
        // The other keyboards plugged in, which 'keyboard select' can switch to.
        for (const BusValue& row : keyboards.values[0].Items()) {
            // Row columns are name, type, connected and configured. The loop lists keyboards that
            // are connected but not the one being configured.
            if (row.Items()[2].Truth() && !row.Items()[3].Truth())
                c.out << "Also:      " << Shown(row.Items()[0].Text()) << " (type "
                      << row.Items()[1].Integer() << "), connected\n";
        }
    }
    if (profile.ok)
        c.out << "Profile:   " << profile.values[0].Integer() << " "
              << Shown(profile.values[1].Text()) << "\n";
    // The light line is shown only for a mode above 0. A missing or zero mode hides it.
    if (light.ok && NumberOf(light.values[0], "mode") > 0) {
        const BusValue& l = light.values[0];
        c.out << "Light:     " << NumberOf(l, "mode") << " " << TextOf(l, "name") << ": brightness "
              << NumberOf(l, "brightness") << "/" << NumberOf(l, "brightness_max") << ", speed "
              << NumberOf(l, "speed") << "/" << NumberOf(l, "speed_max") << ", direction "
              << TextOf(l, "direction") << ", colour "
              << ColourText(unsigned(NumberOf(l, "colour")))
              << (TruthOf(l, "multicolour") ? " (multicolour)" : "") << "\n";
    }
    if (sources.ok) PrintSources(c, sources.values[0]);
    return kExitDone;
}

// A '*' marks the configured keyboard. The type is right-aligned in four places, so 302 prints as
// " 302  ".
int KeyboardList(Context& c, const Words&) {
    const BusClient::Result result = c.Call("ListKeyboards");
    if (!result.ok) return c.Failed(result);
    if (c.json) {
        c.out << KeyboardsJson(result.values[0]) << "\n";
        return kExitDone;
    }
    for (const BusValue& row : result.values[0].Items()) {
        char type[16];
        std::snprintf(type, sizeof type, "%4d  ", int(row.Items()[1].Integer()));
        c.out << (row.Items()[3].Truth() ? "* " : "  ") << type << Shown(row.Items()[0].Text())
              << (row.Items()[2].Truth() ? "  connected" : "  not connected") << "\n";
    }
    return kExitDone;
}

int KeyboardSelect(Context& c, const Words& words) {
    // The word is sent unchanged. The answer is the name of the keyboard now being configured.
    const BusClient::Result result = c.Call("SelectKeyboard", {BusValue::String(words[0])});
    if (!result.ok) return c.Failed(result);
    if (c.json)
        c.out << "{\"keyboard\": " << Json(result.values[0].Text()) << "}\n";
    else
        c.out << "configuring " << Shown(result.values[0].Text()) << "\n";
    return kExitDone;
}

int ProfileList(Context& c, const Words&) {
    const BusClient::Result result = c.Call("ListProfiles");
    if (!result.ok) return c.Failed(result);
    if (c.json) {
        c.out << RowsJson(result.values[0], {"id", "name", "active", "applications"}) << "\n";
        return kExitDone;
    }
    // The name column is at least 4 wide, for the header "NAME", and at most 40. Widths count
    // bytes, so names with multibyte characters get less padding than their look suggests.
    size_t width = 4;
    for (const BusValue& row : result.values[0].Items())
        width = std::min<size_t>(40, std::max(width, Shown(row.Items()[1].Text()).size()));
    // At the widest, the header takes 2+4+2+40+2+12+1 = 63 characters, which fits the 64 bytes
    // with its NUL.
    char line[64];
    std::snprintf(line, sizeof line, "  %4s  %-*s  %s\n", "ID", int(width), "NAME", "APPLICATIONS");
    c.out << line;
    for (const BusValue& row : result.values[0].Items()) {
        const std::string name = Shown(row.Items()[1].Text());
        c.out << (row.Items()[2].Truth() ? "* " : "  ");
        std::snprintf(line, sizeof line, "%4d  ", int(row.Items()[0].Integer()));
        // A name longer than the column is printed whole, and its padding becomes zero.
        c.out << line << name << std::string(width - std::min(width, name.size()), ' ') << "  "
              << Joined(row.Items()[3], ", ") << "\n";
    }
    return kExitDone;
}

int ProfileSet(Context& c, const Words& words) {
    // A digits-only word is taken as an id. A profile whose name is all digits can therefore only
    // be set by its id.
    if (IsNumber(words[0])) return c.Do("SetActiveProfile", {BusValue::Int(std::stoi(words[0]))});
    return c.Do("SetActiveProfileByName", {BusValue::String(words[0])});
}

// The profile is resolved here, because SetProfileApplications takes an id. Giving no application
// words sends an empty list.
int ProfileApps(Context& c, const Words& words) {
    int code = kExitDone;
    const int id = c.ProfileId(words[0], code);
    // 0 means ProfileId found no profile and has already written why.
    if (!id) return code;
    return c.Do("SetProfileApplications",
                {BusValue::Int(id), BusValue::Strings(Words(words.begin() + 1, words.end()))});
}

int LightShow(Context& c, const Words&) {
    const BusClient::Result result = c.Call("GetLight");
    if (!result.ok) return c.Failed(result);
    if (c.json) {
        c.out << Json(result.values[0]) << "\n";
        return kExitDone;
    }
    // The light setting is printed one field a line. Missing fields read as empty or 0 through
    // TextOf and NumberOf.
    const BusValue& l = result.values[0];
    c.out << "mode        " << NumberOf(l, "mode") << " " << TextOf(l, "name") << "\n"
          << "brightness  " << NumberOf(l, "brightness") << " of " << NumberOf(l, "brightness_max")
          << "\n"
          << "speed       " << NumberOf(l, "speed") << " of " << NumberOf(l, "speed_max") << "\n"
          << "direction   " << TextOf(l, "direction") << "\n"
          << "colour      " << ColourText(unsigned(NumberOf(l, "colour")))
          << (TruthOf(l, "multicolour") ? " (multicolour)" : "") << "\n"
          << "controls    " << Joined(ListOf(l, "features"), ", ") << "\n";
    return kExitDone;
}

int LightModes(Context& c, const Words&) {
    const BusClient::Result result = c.Call("ListLightModes");
    if (!result.ok) return c.Failed(result);
    if (c.json) {
        // Rows are (mode, name, controls), and the controls are a list of texts.
        c.out << RowsJson(result.values[0], {"mode", "name", "controls"}) << "\n";
        return kExitDone;
    }
    for (const BusValue& row : result.values[0].Items()) {
        char number[16];
        std::snprintf(number, sizeof number, "%4d  ", int(row.Items()[0].Integer()));
        c.out << number << Shown(row.Items()[1].Text()) << "  (" << Joined(row.Items()[2], ", ")
              << ")\n";
    }
    return kExitDone;
}

int LightMode(Context& c, const Words& words) {
    // A number goes to the program unchecked. A name is looked up in ListLightModes first.
    if (IsNumber(words[0])) return c.Do("SetLightMode", {BusValue::Int(std::stoi(words[0]))});
    const BusClient::Result modes = c.Call("ListLightModes");
    if (!modes.ok) return c.Failed(modes);
    for (const BusValue& row : modes.values[0].Items()) {
        // Names are compared regardless of case, and the first matching mode wins.
        if (Lower(Shown(row.Items()[1].Text())) == Lower(words[0]))
            return c.Do("SetLightMode", {BusValue::Int(int(row.Items()[0].Integer()))});
    }
    c.err << "Tessarin: the keyboard has no light mode '" << words[0]
          << "' ('Tessarin --ctl light modes' lists them)\n";
    // A name no mode carries is a refusal (exit 1), not a usage error.
    return kExitRefused;
}

int Level(Context& c, const std::string& method, const std::string& text) {
    // Signs, words and more than nine digits are usage errors, exit 2. Whether the value is within
    // the keyboard's range is left to the program.
    if (!IsNumber(text)) return c.Usage("'" + text + "' is not a number");
    return c.Do(method, {BusValue::Int(std::stoi(text))});
}

int LightBrightness(Context& c, const Words& words) {
    return Level(c, "SetBrightness", words[0]);
}

int LightSpeed(Context& c, const Words& words) {
    return Level(c, "SetSpeed", words[0]);
}

int LightDirection(Context& c, const Words& words) {
    // The direction is sent lower-cased, so "Left" and "left" are the same.
    return c.Do("SetDirection", {BusValue::String(Lower(words[0]))});
}

int LightColour(Context& c, const Words& words) {
    unsigned rgb = 0;
    // Named, "#RGB", "#RRGGBB" and "0x" forms are all accepted through ParseColour.
    if (!ParseColour(words[0], rgb)) return c.Usage("'" + words[0] + "' is not a colour");
    return c.Do("SetColour", {BusValue::UInt(rgb)});
}

int Keys(Context& c, const Words&) {
    const BusClient::Result result = c.Call("ListKeys");
    if (!result.ok) return c.Failed(result);
    if (c.json) {
        // Rows are (code, name, description, led).
        c.out << RowsJson(result.values[0], {"code", "name", "description", "led"}) << "\n";
        return kExitDone;
    }
    for (const BusValue& row : result.values[0].Items()) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%02X  ", unsigned(row.Items()[0].Integer()));
        c.out << code << Shown(row.Items()[1].Text()) << "  " << Shown(row.Items()[2].Text())
              << "\n";
    }
    return kExitDone;
}

// KeyColour and Frame build the same map and differ only in the method it goes to.
int KeyColour(Context& c, const Words& words) {
    BusValue map;
    int code = kExitDone;
    if (!KeyColourMap(c, words, map, code)) return code;
    return c.Do("SetKeyColours", {map});
}

int Frame(Context& c, const Words& words) {
    BusValue map;
    int code = kExitDone;
    if (!KeyColourMap(c, words, map, code)) return code;
    return c.Do("PushFrame", {map});
}

int FrameEnd(Context& c, const Words&) {
    return c.Do("EndFrames");
}

int Export(Context& c, const Words& words) {
    int id = 0;
    // Without a second word the id stays 0. The usage text states that this exports the active
    // profile.
    if (words.size() > 1) {
        int code = kExitDone;
        id = c.ProfileId(words[1], code);
        if (!id) return code;
    }
    return c.Do("ExportProfile", {BusValue::Int(id), BusValue::String(FullPath(words[0]))});
}

int Import(Context& c, const Words& words) {
    const BusClient::Result result =
        c.Call("ImportProfile", {BusValue::String(FullPath(words[0]))});
    if (!result.ok) return c.Failed(result);
    if (c.json)
        c.out << "{\"id\": " << result.values[0].Integer() << "}\n";
    else
        c.out << "imported into profile " << result.values[0].Integer() << "\n";
    return kExitDone;
}

int Focus(Context& c, const Words& words) {
    // Giving no application sends an empty text.
    return c.Do("FocusChanged", {BusValue::String(words.empty() ? "" : words[0])});
}

int Watch(Context& c, const Words&) {
    // Subscribing before the probe means no signal that comes after the probe can be missed.
    c.bus.Subscribe(c.names.bus, c.names.path, c.names.interface);
    // The program must be there to be watched.
    const BusClient::Result probe = c.Call("GetKeyboard");
    if (!probe.ok) return c.Failed(probe);
    // std::endl flushes, so a script reading from a pipe sees each line as soon as it is written.
    if (c.json)
        c.out << "{\"signal\": \"Ready\"}" << std::endl;
    else
        c.out << "watching" << std::endl;
    c.bus.WaitForSignals(
        [&](const std::string& name, const std::vector<BusValue>& values) {
            if (c.json) {
                c.out << "{\"signal\": " << Json(name) << ", \"values\": [" <<
                    [&] {
                        std::string list;
                        for (const BusValue& v : values)
                            list += (list.empty() ? "" : ", ") + Json(v);
                        return list;
                    }()
                      << "]}" << std::endl;
            } else {
                // The signal name passes through Shown. Its values are printed as JSON even in
                // text mode.
                c.out << Shown(name);
                for (const BusValue& v : values) c.out << " " << Json(v);
                c.out << std::endl;
            }
            return true;
        },
        -1);
    return kExitDone;
}

/// One name a line, as the other commands take them: for shell completion and scripts.
int Names(Context& c, const Words& words) {
    const std::string what = Lower(words[0]);
    // "profiles" and "modes" print the second column of each row unchanged.
    if (what == "profiles" || what == "modes") {
        const BusClient::Result result =
            c.Call(what == "profiles" ? "ListProfiles" : "ListLightModes");
        if (!result.ok) return c.Failed(result);
        for (const BusValue& row : result.values[0].Items()) c.out << row.Items()[1].Text() << "\n";
        return kExitDone;
    }
    // The kind of name is matched regardless of case, so "Keys" works too.
    if (what != "keys")
        return c.Usage("'names' lists profiles, modes or keys, not '" + words[0] + "'");
    const BusClient::Result result = c.Call("ListKeys");
    if (!result.ok) return c.Failed(result);
    // A name that several keys share does not name a key: those keys are given by their codes.
    std::vector<std::string> folded;
    for (const BusValue& row : result.values[0].Items())
        folded.push_back(Lower(row.Items()[1].Text()));
    for (const BusValue& row : result.values[0].Items()) {
        const std::string& name = row.Items()[1].Text();
        // A name is printed only when it is not empty and no other key has the same case-folded
        // name. For example two keys both named "Fn" are each printed as their "0x%02X" code.
        if (!name.empty() && std::count(folded.begin(), folded.end(), Lower(name)) == 1) {
            c.out << name << "\n";
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", unsigned(row.Items()[0].Integer()));
            c.out << code << "\n";
        }
    }
    return kExitDone;
}

/// Prints the SDK server's state; exit code 1 when it is switched on but does not listen.
int SdkPrint(Context& c, const BusValue& state) {
    auto field = [&](const char* name) {
        const BusValue* value = state.Find(name);
        return value ? *value : BusValue();
    };
    const bool enabled = field("enabled").Truth(), listening = field("listening").Truth();
    const std::string address = TextOf(state, "address");
    // An address containing ':' is an IPv6 one and is put in brackets, so "::1" with port 6742
    // reads "[::1]:6742".
    const std::string where =
        address.find(':') != std::string::npos ? "[" + address + "]" : address;
    const std::string endpoint = where + ":" + std::to_string(field("port").Integer());
    if (c.json) {
        c.out << Json(state) << "\n";
    } else if (!enabled) {
        c.out << "SDK server: off (would listen on " << endpoint << ")\n";
    } else if (!listening) {
        c.out << "SDK server: on, not listening: " << TextOf(state, "error") << "\n";
    } else {
        c.out << "SDK server: on, listening on " << endpoint << "\n";
        const std::string clients = Joined(field("clients"), ", ");
        c.out << "clients: " << (field("clients").Items().empty() ? "none" : clients) << "\n";
        if (!TextOf(state, "driver").empty())
            c.out << "driving the lights: " << TextOf(state, "driver") << "\n";
    }
    // Exit 1 means the server is switched on but not listening. Every other state, including off,
    // is 0.
    return enabled && !listening ? kExitRefused : kExitDone;
}

int SdkShow(Context& c, const Words&) {
    const BusClient::Result result = c.Call("GetSdkServer");
    if (!result.ok) return c.Failed(result);
    return SdkPrint(c, result.values[0]);
}

/// "PORT", "ADDRESS", "ADDRESS:PORT" or "[IPv6]:PORT" read into an address and a port (empty
/// and 0 keep the remembered ones). False when the port is no number.
bool ReadEndpoint(const std::string& text, std::string& address, int& port) {
    std::string portText;
    // "6742" is a port alone, so the remembered address is kept.
    if (IsNumber(text)) {
        portText = text;
    } else if (!text.empty() && text[0] == '[') {
        // "[::1]:6742" gives "::1" and 6742. "[::1]" gives the address only. "[]" gives an empty
        // address, which keeps the remembered one.
        const size_t close = text.find(']');
        if (close == std::string::npos) return false;
        address = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':') return false;
            portText = text.substr(close + 2);
        }
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        address = text.substr(0, text.find(':'));
        portText = text.substr(text.find(':') + 1);
    } else {
        // Text with several colons and no brackets, such as "::1", is taken whole as an address.
        address = text;
    }
    if (portText.empty()) return true;
    // IsNumber caps the port text at nine digits, so std::stol cannot overflow before the range 1
    // to 65535 is checked.
    if (!IsNumber(portText) || std::stol(portText) < 1 || std::stol(portText) > 65535) return false;
    port = int(std::stol(portText));
    return true;
}

int SdkSwitchTo(Context& c, bool on, const Words& words) {
    std::string address;
    // The defaults, an empty address and port 0, ask the program to keep the remembered endpoint.
    int port = 0;
    if (!words.empty() && !ReadEndpoint(words[0], address, port))
        return c.Usage("'" + words[0] + "' is no [ADDRESS:]PORT (a port is 1 to 65535)");
    const BusClient::Result result = c.Call(
        "SetSdkServer", {BusValue::Bool(on), BusValue::String(address), BusValue::Int(port)});
    if (!result.ok) return c.Failed(result);
    return SdkPrint(c, result.values[0]);
}

int SdkOn(Context& c, const Words& words) {
    return SdkSwitchTo(c, true, words);
}

int SdkOff(Context& c, const Words& words) {
    // The "sdk off" row takes no arguments, so `words` is always empty here.
    return SdkSwitchTo(c, false, words);
}

int Help(Context& c, const Words&) {
    // Help is run before any bus connection, so it works when the program is not running.
    c.out << ScriptUsage();
    return kExitDone;
}

// One entry of the command table that RunScriptCommand dispatches through.
struct CommandRow {
    const char* words;  // the command's words, space-separated
    size_t fewest;      // arguments after them
    size_t most;        // kAny: no limit
    int (*run)(Context&, const Words&);
};
// kAny is the largest size_t, so "no limit" compares greater than any argument count.
constexpr size_t kAny = size_t(-1);

// Several rows share leading words, such as "light" and "light mode", or "frame" and "frame end".
// FindCommand settles them by taking the longest match. "frame end" is always the end command,
// since a key word looks like "END=red".
const CommandRow kCommands[] = {
    {"status", 0, 0, &Status},
    {"keyboard list", 0, 0, &KeyboardList},
    {"keyboard select", 1, 1, &KeyboardSelect},
    {"profile list", 0, 0, &ProfileList},
    {"profile set", 1, 1, &ProfileSet},
    {"profile apps", 1, kAny, &ProfileApps},
    {"light", 0, 0, &LightShow},
    {"light modes", 0, 0, &LightModes},
    {"light mode", 1, 1, &LightMode},
    {"light brightness", 1, 1, &LightBrightness},
    {"light speed", 1, 1, &LightSpeed},
    {"light direction", 1, 1, &LightDirection},
    {"light colour", 1, 1, &LightColour},
    {"light color", 1, 1, &LightColour},
    {"keys", 0, 0, &Keys},
    {"key-colour", 1, kAny, &KeyColour},
    {"key-color", 1, kAny, &KeyColour},
    {"frame end", 0, 0, &FrameEnd},
    {"frame", 1, kAny, &Frame},
    {"export", 1, 2, &Export},
    {"import", 1, 1, &Import},
    {"focus", 0, 1, &Focus},
    {"watch", 0, 0, &Watch},
    {"names", 1, 1, &Names},
    {"sdk", 0, 0, &SdkShow},
    {"sdk on", 0, 1, &SdkOn},
    {"sdk off", 0, 0, &SdkOff},
    {"help", 0, 0, &Help},
};

Words Split(const char* text) {
    Words words;
    std::istringstream stream(text);
    // The text is split on any whitespace, and runs of spaces give no empty words.
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

/// The row whose words begin `words` (the longest such row); null when none.
const CommandRow* FindCommand(const Words& words, size_t& used) {
    // A row matches when its words equal the first command words exactly, case included.
    const CommandRow* best = nullptr;
    for (const CommandRow& row : kCommands) {
        const Words name = Split(row.words);
        if (name.size() > words.size() || !std::equal(name.begin(), name.end(), words.begin()))
            continue;
        // A longer match replaces a shorter one, and on equal length the earlier row stays. `used`
        // changes only together with `best`.
        if (!best || name.size() > used) {
            best = &row;
            used = name.size();
        }
    }
    return best;
}

}  // namespace

bool ParseColour(const std::string& text, unsigned& rgb) {
    // Names are matched regardless of case. "off" is the same as "black".
    static const std::pair<const char*, unsigned> kNames[] = {
        {"black", 0x000000},   {"off", 0x000000},    {"white", 0xFFFFFF},  {"red", 0xFF0000},
        {"green", 0x00FF00},   {"blue", 0x0000FF},   {"yellow", 0xFFFF00}, {"cyan", 0x00FFFF},
        {"magenta", 0xFF00FF}, {"orange", 0xFF8000}, {"purple", 0x8000FF},
    };
    for (const auto& [name, value] : kNames) {
        if (Lower(text) == name) {
            rgb = value;
            return true;
        }
    }
    std::string digits = text;
    // "0x" is stripped only when more follows it, so "0x" on its own fails as too short.
    if (!digits.empty() && digits[0] == '#')
        digits.erase(0, 1);
    else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2);
    // Three digits are doubled, so "#f80" becomes "ff8800", which is 0xFF8800.
    if (digits.size() == 3)
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(),
                                           [](unsigned char c) { return std::isxdigit(c); }))
        return false;
    // Six hex digits always fit in an unsigned long, and std::stoul cannot throw after the check
    // above.
    rgb = unsigned(std::stoul(digits, nullptr, 16));
    return true;
}

const char* ScriptUsage() {
    return "Usage: Tessarin --ctl COMMAND [ARGUMENT]... [--json]\n"
           "Ask the running program to do COMMAND. Colours are #RRGGBB or a name (red, off …);\n"
           "keys are names as 'keys' lists them (Esc, F1, A), or codes (0x04); all=COLOUR is\n"
           "every key.\n\n"
           "  status                         keyboard, active profile, light, and how the screen\n"
           "                                 is read and the focus followed\n"
           "  keyboard list                  the keyboards; * marks the configured one\n"
           "  keyboard select NAME           configure another connected keyboard (by name,\n"
           "                                 layout name or type: QL-65, 302)\n"
           "  profile list                   profiles; * marks the active one\n"
           "  profile set ID|NAME            make a profile active (written to the keyboard)\n"
           "  profile apps ID|NAME [APP]...  the applications that bring the profile (none: no\n"
           "                                 application)\n"
           "  light                          the light setting\n"
           "  light modes                    the keyboard's light modes\n"
           "  light mode NUMBER|NAME         choose a light mode\n"
           "  light brightness N             brightness, 1 to the keyboard's maximum\n"
           "  light speed N                  speed, 1 to the keyboard's maximum\n"
           "  light direction DIRECTION      left, right, up or down, as the mode offers\n"
           "  light colour COLOUR            the mode's colour\n"
           "  keys                           the keyboard's keys\n"
           "  key-colour KEY=COLOUR...       per-key colours (chooses the per-key mode)\n"
           "  frame KEY=COLOUR...            show one frame of key colours now (live; at most\n"
           "                                 30 frames a second reach the keyboard)\n"
           "  frame end                      back to the stored light mode\n"
           "  export FILE [ID|NAME]          save a profile (the active one) to FILE\n"
           "  import FILE                    load FILE into the active profile\n"
           "  focus [APP]                    report the focused application (for desktops the\n"
           "                                 program cannot watch itself)\n"
           "  watch                          print the program's signals as they come\n"
           "  sdk                            the OpenRGB SDK server: on or off, where it listens,\n"
           "                                 its clients\n"
           "  sdk on [ADDRESS:][PORT]        switch it on (remembered); 127.0.0.1:6742 unless\n"
           "                                 named ([::1]:PORT for IPv6)\n"
           "  sdk off                        switch it off: nothing listens\n"
           "  names profiles|modes|keys      the names the commands take, one a line (for shell\n"
           "                                 completion)\n"
           "  help                           this summary\n\n"
           "Exit codes: 0 done, 1 refused by the program, 2 command not understood,\n"
           "3 the program is not running, 4 no keyboard connected.\n";
}

int RunScriptCommand(const std::vector<std::string>& arguments, const ScriptNames& names,
                     std::ostream& out, std::ostream& err) {
    Words words;
    bool json = false;
    // "--json" is taken out wherever it stands. Every other word is kept in order.
    for (const std::string& word : arguments) {
        if (word == "--json")
            json = true;
        else
            words.push_back(word);
    }
    size_t used = 0;
    // With no words there is nothing to look up, and the same usage message follows.
    const CommandRow* command = words.empty() ? nullptr : FindCommand(words, used);
    if (!command) {
        err << "Tessarin: "
            << (words.empty() ? "--ctl needs a command" : "unknown command '" + words[0] + "'")
            << "\n"
            << ScriptUsage();
        return kExitUsage;
    }
    // `used` is the number of words that named the command. The rest are its arguments.
    const Words rest(words.begin() + long(used), words.end());
    // Wrong counts are usage errors (exit 2) and are found before any bus connection.
    if (rest.size() < command->fewest || (command->most != kAny && rest.size() > command->most)) {
        err << "Tessarin: wrong number of arguments for '" << command->words << "'\n"
            << ScriptUsage();
        return kExitUsage;
    }
    BusClient bus;
    Context context{bus, names, json, out, err};
    if (command->run == &Help) return Help(context, rest);
    std::string error;
    // Failing to reach the session bus at all also means the program cannot be reached, so this
    // exits 3.
    if (!bus.Connect(error)) {
        err << "Tessarin: " << error << "\n";
        return kExitNotRunning;
    }
    // Checking the name first gives one plain "not running" message, instead of the error of a
    // failed call.
    if (!bus.NameHasOwner(names.bus)) {
        err << "Tessarin: the program is not running\n";
        return kExitNotRunning;
    }
    return command->run(context, rest);
}
