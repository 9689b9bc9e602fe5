// ScriptInterface.cpp — the interface's methods and signals.
#include "app/ScriptInterface.h"

#include "base/BusInterfaceXml.h"

std::string ScriptInterfaceXml(const std::string& interface) {
    // Keyboards are named by their name, layout name or device type ("Quenla QL-65", "QL-65",
    // "302"). Colours are 0xRRGGBB. Keys are named by the layout's key names ("Esc", "F1", "A"),
    // their descriptions, or their codes ("0x04"). A profile id of 0 means the active profile.
    return busxml::NodeXml({{interface,
                             {},
                             {{"GetKeyboard", "", "keyboard:a{sv}"},
                              {"ListKeyboards", "", "keyboards:a(sibb)"},
                              {"SelectKeyboard", "keyboard:s", "name:s"},
                              {"GetSources", "", "sources:a{sv}"},
                              {"ListProfiles", "", "profiles:a(isbas)"},
                              {"GetActiveProfile", "", "id:i name:s"},
                              {"SetActiveProfile", "id:i"},
                              {"SetActiveProfileByName", "name:s", "id:i"},
                              {"ExportProfile", "id:i path:s"},
                              {"ImportProfile", "path:s", "id:i"},
                              {"SetProfileApplications", "id:i applications:as"},
                              {"FocusChanged", "application:s"},
                              {"ListLightModes", "", "modes:a(isas)"},
                              {"GetLight", "", "light:a{sv}"},
                              {"SetLightMode", "mode:i"},
                              {"SetBrightness", "brightness:i"},
                              {"SetSpeed", "speed:i"},
                              {"SetDirection", "direction:s"},
                              {"SetColour", "rgb:u"},
                              {"ListKeys", "", "keys:a(issi)"},
                              {"SetKeyColours", "colours:a{su}"},
                              {"PushFrame", "colours:a{su}"},
                              {"EndFrames"},
                              {"GetSdkServer", "", "server:a{sv}"},
                              {"SetSdkServer", "enabled:b address:s port:i", "server:a{sv}"}},
                             {{"ProfileChanged", "id:i name:s"},
                              {"ProfilesChanged"},
                              {"LightChanged", "light:a{sv}"},
                              {"ConnectionChanged", "connected:b keyboard:s"},
                              {"KeyboardChanged", "name:s type:i"}}}});
}
