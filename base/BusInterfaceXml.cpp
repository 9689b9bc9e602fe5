// BusInterfaceXml.cpp — writing the table out as introspection XML.
#include "base/BusInterfaceXml.h"

#include <sstream>

namespace busxml {
namespace {

/// `<arg …/>` for each of "name:type …"; `direction` is empty for a signal's arguments.
void WriteArgs(std::ostringstream& xml, const char* args, const char* direction) {
    // Each word separated by white space becomes one argument, so "x:i y:i" writes two `<arg>`
    // elements and an empty string writes none.
    std::istringstream words(args);
    for (std::string word; words >> word;) {
        const size_t colon = word.find(':');
        xml << "<arg";
        if (colon != std::string::npos) xml << " name=\"" << word.substr(0, colon) << '"';
        // Without a colon the whole word is the type, so "i" gives type="i" and no name.
        // "enabled:b" gives name="enabled" and type="b".
        xml << " type=\"" << word.substr(colon == std::string::npos ? 0 : colon + 1) << '"';
        // Signals pass an empty direction, which leaves the attribute out.
        if (*direction) xml << " direction=\"" << direction << '"';
        xml << "/>";
    }
}

/// `<kind name="…"/>`, or with its arguments inside.
template <class Write>
void WriteMember(std::ostringstream& xml, const char* kind, const char* name, bool empty,
                 Write writeArgs) {
    xml << "    <" << kind << " name=\"" << name << '"';
    // A member with no arguments closes its own tag, as in `<method name="Ping"/>`, and
    // `writeArgs` is never called.
    if (empty) {
        xml << "/>\n";
        return;
    }
    xml << '>';
    writeArgs();
    xml << "</" << kind << ">\n";
}

}  // namespace

std::string NodeXml(const std::vector<Interface>& interfaces) {
    std::ostringstream xml;
    xml << "<node>\n";
    for (const Interface& interface : interfaces) {
        xml << "  <interface name=\"" << interface.name << "\">\n";
        for (const Property& property : interface.properties)
            xml << "    <property name=\"" << property.name << "\" type=\"" << property.type
                << "\" access=\"" << (property.writable ? "readwrite" : "read") << "\"/>\n";
        for (const Method& method : interface.methods)
            WriteMember(xml, "method", method.name, !*method.in && !*method.out, [&] {
                WriteArgs(xml, method.in, "in");
                WriteArgs(xml, method.out, "out");
            });
        for (const Signal& signal : interface.signals)
            WriteMember(xml, "signal", signal.name, !*signal.args,
                        [&] { WriteArgs(xml, signal.args, ""); });
        xml << "  </interface>\n";
    }
    xml << "</node>\n";
    return xml.str();
}

}  // namespace busxml
