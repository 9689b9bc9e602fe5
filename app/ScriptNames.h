// ScriptNames.h — the names under which the running program is found on the session bus, made
// from the software name of config.xml: for "Tessarin" the well-known name and interface
// "org.tessarin.Tessarin", the object path "/org/tessarin/Tessarin" and the error names
// "org.tessarin.Tessarin.Error.<Kind>". The service and the command line both use them.
#pragma once

#include <string>

#include "base/WideString.h"

struct ScriptNames {
    std::string bus;        // well-known name
    std::string path;       // object path
    std::string interface;  // interface of the methods and signals
    std::string errors;     // prefix of the error names
    std::string program;    // the name's element itself ("Tessarin"): the program's own app id

    /// The names for `softwareName`: its ASCII letters and digits (a leading digit gets an
    /// underscore before it); "Program" when none are left.
    static ScriptNames For(const WideString& softwareName);
    /// The full name of an error kind ("NotFound" → "org.tessarin.Tessarin.Error.NotFound").
    std::string Error(const char* kind) const { return errors + kind; }
};
