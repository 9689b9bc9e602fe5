// ScriptClientTest.cpp — `Tessarin --ctl` against a stand-in service on a private session bus
// whose answers are incomplete, of the wrong types or carry terminal escape sequences: every
// command ends with a message or prints what it has, never crashes, and prints no control
// character a stored name brought along.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/ScriptClient.h"
#include "app/ScriptNames.h"
#include "platform/BusService.h"
#include "tests/support/PrivateSessionBus.h"

namespace {

// The stand-in's own interface: right names, odd types.
constexpr const char* kOddInterface = R"XML(
<node>
  <interface name="org.tessarin.Tessarin">
    <method name="GetKeyboard"><arg type="a{sv}" direction="out"/></method>
    <method name="GetActiveProfile"><arg type="i" direction="out"/>
      <arg type="s" direction="out"/></method>
    <method name="GetLight"><arg type="a{sv}" direction="out"/></method>
    <method name="ListProfiles"><arg type="a(is)" direction="out"/></method>
    <method name="ListLightModes"><arg type="a(isas)" direction="out"/></method>
    <method name="ListKeys"><arg type="as" direction="out"/></method>
    <method name="ImportProfile"><arg type="s" direction="in"/></method>
    <method name="SetBrightness"><arg type="i" direction="in"/></method>
    <method name="ListKeyboards"><arg type="a(sibb)" direction="out"/></method>
    <method name="SelectKeyboard"><arg type="s" direction="in"/></method>
    <method name="GetSources"><arg type="a{sv}" direction="out"/></method>
  </interface>
</node>)XML";

const std::string kEscape =
    "\x1b]0;owned\x07\x1b[2J\xc2\x9b"
    "31m";

void Answer(const std::string& method, std::vector<BusValue>, std::shared_ptr<BusReply> reply) {
    if (method == "GetKeyboard") {
        // No "connected", "type" or "firmware"; a name with escape sequences.
        reply->Return({BusValue::Dict({{"name", BusValue::String("QL" + kEscape + "-300")}})});
    } else if (method == "GetActiveProfile") {
        reply->Return({BusValue::Int(2), BusValue::String("Gaming" + kEscape)});
    } else if (method == "GetLight") {
        // A mode, and its name of the wrong type; nothing else.
        reply->Return({BusValue::Dict({{"mode", BusValue::Int(3)}, {"name", BusValue::Int(7)}})});
    } else if (method == "ListProfiles") {
        reply->Return({BusValue::Array(
            "(is)", {BusValue::Struct({BusValue::Int(1), BusValue::String("P")})})});
    } else if (method == "ListLightModes") {
        reply->Return({BusValue::Array(
            "(isas)", {BusValue::Struct({BusValue::Int(4), BusValue::String("Wave" + kEscape),
                                         BusValue::Strings({"speed" + kEscape})})})});
    } else if (method == "ListKeyboards") {
        reply->Return({BusValue::Array(
            "(sibb)",
            {BusValue::Struct({BusValue::String("QL" + kEscape + "-65"), BusValue::Int(302),
                               BusValue::Bool(true), BusValue::Bool(false)})})});
    } else if (method == "GetSources") {
        // A reason that quotes another program's message; no "focus".
        reply->Return({BusValue::Dict({{"screen", BusValue::String("portal")},
                                       {"screen_state", BusValue::String("retrying")},
                                       {"screen_reason", BusValue::String("gone" + kEscape)}})});
    } else if (method == "ListKeys") {
        reply->Return({BusValue::Strings({"Esc"})});
    } else {
        // ImportProfile and SelectKeyboard without their answers; SetBrightness as it should.
        reply->Return();
    }
}

class ScriptClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus_.Ready()) GTEST_SKIP() << "no dbus-daemon";
        std::string error;
        ASSERT_TRUE(service_.Start(error)) << error;
    }
    int Run(const std::vector<std::string>& words) {
        out_.str("");
        err_.str("");
        return RunScriptCommand(words, ScriptNames::For(L"Tessarin"), out_, err_);
    }
    static bool HasControls(const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
            if (c == 0xC2 && i + 1 < text.size() &&
                (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80)
                return true;
        }
        return false;
    }

    PrivateSessionBus bus_;
    BusService service_{"org.tessarin.Tessarin", "/org/tessarin/Tessarin", kOddInterface, &Answer};
    std::ostringstream out_, err_;
};

TEST_F(ScriptClientTest, OddAnswersEndInAMessageNotACrash) {
    // Every row: the command, its exit code, a text the output or the message must hold.
    const std::tuple<std::vector<std::string>, int, std::string> kCases[] = {
        {{"status"},
         kExitDone,
         "Keyboard:  QL]0;owned[2J31m-300 (type 0), configured, not connected"},
        {{"status"},
         kExitDone,
         "Screen:    desktop portal (PipeWire), retrying (gone]0;owned[2J31m)"},
        {{"status", "--json"}, kExitDone, "\\u001b]0;owned\\u0007"},
        {{"light"}, kExitDone, "mode        3 \n"},
        {{"light", "modes"}, kExitDone, "Wave]0;owned[2J31m  (speed]0;owned[2J31m)"},
        {{"light", "modes", "--json"}, kExitDone, "\\u009b31m"},
        {{"profile", "list"}, kExitRefused, "answered ListProfiles with (a(is)), not (a(isbas))"},
        {{"profile", "apps", "Gaming", "steam"}, kExitRefused, "ListProfiles"},
        {{"keys"}, kExitRefused, "answered ListKeys with (as)"},
        {{"key-colour", "all=red"}, kExitRefused, "ListKeys"},
        {{"import", "/tmp/x.xml"}, kExitRefused, "answered ImportProfile with ()"},
        {{"light", "brightness", "3"}, kExitDone, ""},
        {{"keyboard", "list"}, kExitDone, "  302  QL]0;owned[2J31m-65  connected"},
        {{"keyboard", "select", "QL-65"}, kExitRefused, "answered SelectKeyboard with ()"},
    };
    for (const auto& [words, code, text] : kCases) {
        SCOPED_TRACE(words[0] + (words.size() > 1 ? " " + words[1] : ""));
        EXPECT_EQ(Run(words), code) << err_.str();
        const std::string printed = out_.str() + err_.str();
        EXPECT_NE(printed.find(text), std::string::npos) << printed;
        EXPECT_FALSE(HasControls(printed)) << printed;
    }
}

}  // namespace
