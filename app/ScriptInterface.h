// ScriptInterface.h — the description of the program's scripting interface on the session bus
// (introspection XML): its methods with their argument types and its signals. The README lists
// what each does.
#pragma once

#include <string>

/// The introspection XML of the interface named `interface`.
std::string ScriptInterfaceXml(const std::string& interface);
