// ScriptInterface.cpp — the interface's methods and signals.
#include "app/ScriptInterface.h"

namespace {

// Keyboards are named by their name, layout name or device type ("Quenla QL-65", "QL-65",
// "302"). Colours are 0xRRGGBB. Keys are named by the layout's key names ("Esc", "F1", "A"), their
// descriptions, or their codes ("0x04"). A profile id of 0 means the active profile.
constexpr const char* kMembers = R"XML(
    <method name="GetKeyboard">
      <arg name="keyboard" type="a{sv}" direction="out"/>
    </method>
    <method name="ListKeyboards">
      <arg name="keyboards" type="a(sibb)" direction="out"/>
    </method>
    <method name="SelectKeyboard">
      <arg name="keyboard" type="s" direction="in"/>
      <arg name="name" type="s" direction="out"/>
    </method>
    <method name="GetSources">
      <arg name="sources" type="a{sv}" direction="out"/>
    </method>
    <method name="ListProfiles">
      <arg name="profiles" type="a(isbas)" direction="out"/>
    </method>
    <method name="GetActiveProfile">
      <arg name="id" type="i" direction="out"/>
      <arg name="name" type="s" direction="out"/>
    </method>
    <method name="SetActiveProfile">
      <arg name="id" type="i" direction="in"/>
    </method>
    <method name="SetActiveProfileByName">
      <arg name="name" type="s" direction="in"/>
      <arg name="id" type="i" direction="out"/>
    </method>
    <method name="ExportProfile">
      <arg name="id" type="i" direction="in"/>
      <arg name="path" type="s" direction="in"/>
    </method>
    <method name="ImportProfile">
      <arg name="path" type="s" direction="in"/>
      <arg name="id" type="i" direction="out"/>
    </method>
    <method name="SetProfileApplications">
      <arg name="id" type="i" direction="in"/>
      <arg name="applications" type="as" direction="in"/>
    </method>
    <method name="FocusChanged">
      <arg name="application" type="s" direction="in"/>
    </method>
    <method name="ListLightModes">
      <arg name="modes" type="a(isas)" direction="out"/>
    </method>
    <method name="GetLight">
      <arg name="light" type="a{sv}" direction="out"/>
    </method>
    <method name="SetLightMode">
      <arg name="mode" type="i" direction="in"/>
    </method>
    <method name="SetBrightness">
      <arg name="brightness" type="i" direction="in"/>
    </method>
    <method name="SetSpeed">
      <arg name="speed" type="i" direction="in"/>
    </method>
    <method name="SetDirection">
      <arg name="direction" type="s" direction="in"/>
    </method>
    <method name="SetColour">
      <arg name="rgb" type="u" direction="in"/>
    </method>
    <method name="ListKeys">
      <arg name="keys" type="a(issi)" direction="out"/>
    </method>
    <method name="SetKeyColours">
      <arg name="colours" type="a{su}" direction="in"/>
    </method>
    <method name="PushFrame">
      <arg name="colours" type="a{su}" direction="in"/>
    </method>
    <method name="EndFrames"/>
    <method name="GetSdkServer">
      <arg name="server" type="a{sv}" direction="out"/>
    </method>
    <method name="SetSdkServer">
      <arg name="enabled" type="b" direction="in"/>
      <arg name="address" type="s" direction="in"/>
      <arg name="port" type="i" direction="in"/>
      <arg name="server" type="a{sv}" direction="out"/>
    </method>
    <signal name="ProfileChanged">
      <arg name="id" type="i"/>
      <arg name="name" type="s"/>
    </signal>
    <signal name="ProfilesChanged"/>
    <signal name="LightChanged">
      <arg name="light" type="a{sv}"/>
    </signal>
    <signal name="ConnectionChanged">
      <arg name="connected" type="b"/>
      <arg name="keyboard" type="s"/>
    </signal>
    <signal name="KeyboardChanged">
      <arg name="name" type="s"/>
      <arg name="type" type="i"/>
    </signal>
)XML";

}  // namespace

std::string ScriptInterfaceXml(const std::string& interface) {
    return "<node>\n  <interface name=\"" + interface + "\">" + kMembers +
           "  </interface>\n</node>\n";
}
