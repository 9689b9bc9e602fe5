// ScriptNames.cpp — bus names from the software name.
#include "app/ScriptNames.h"

#include <cctype>

ScriptNames ScriptNames::For(const WideString& softwareName) {
    std::string element;
    for (wchar_t c : softwareName) {
        // Keeps ASCII letters and digits only; the `c < 128` test keeps isalnum within its defined
        // range. "Tessarin 2" becomes "Tessarin2".
        if (c < 128 && std::isalnum(int(c))) element += char(c);
    }
    if (element.empty()) element = "Program";
    // A bus name element may not start with a digit, so "3D" becomes "_3D".
    if (std::isdigit(static_cast<unsigned char>(element[0]))) element = "_" + element;
    std::string lower = element;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));

    ScriptNames names;
    names.bus = "org." + lower + "." + element;
    names.path = "/org/" + lower + "/" + element;
    names.interface = names.bus;
    names.errors = names.bus + ".Error.";
    names.program = element;
    return names;
}
