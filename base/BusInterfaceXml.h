// BusInterfaceXml.h — the introspection XML of a D-Bus object, written from a table of its
// interfaces: their properties, methods and signals by name and signature. The bus services
// describe what they serve once, as data, and hand the text to GDBus.
#pragma once

#include <string>
#include <vector>

namespace busxml {

// Arguments are written as a list of complete types separated by spaces, each with an optional
// name before a colon: "x:i y:i", "enabled:b server:a{sv}", "i u".
struct Property {
    const char* name;
    const char* type;
    bool writable = false;
};
struct Method {
    const char* name;
    const char* in = "";
    const char* out = "";
};
struct Signal {
    const char* name;
    const char* args = "";
};
struct Interface {
    std::string name;
    std::vector<Property> properties;
    std::vector<Method> methods;
    std::vector<Signal> signals = {};
};

/// "<node>…</node>" with `interfaces`, in order. Any thread.
std::string NodeXml(const std::vector<Interface>& interfaces);

}  // namespace busxml
