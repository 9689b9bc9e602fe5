// BusInterfaceXmlTest.cpp — the introspection XML written from a table: properties with their
// access, methods with named and unnamed arguments in their directions, members without
// arguments closed at once, and signals' arguments without a direction.
#include <gtest/gtest.h>

#include "base/BusInterfaceXml.h"

namespace {

TEST(BusInterfaceXml, TheTableIsWrittenAsGDBusReadsIt) {
    const std::string xml =
        busxml::NodeXml({{"org.example.First",
                          {{"Name", "s"}, {"Id", "i", true}},
                          {{"Move", "x:i y:i", "moved:b"}, {"Extents", "u", "(iiii) i"}, {"Quit"}},
                          {{"Changed", "id:i name:a{sv}"}, {"Gone"}}},
                         {"org.example.Second", {}, {{"Ping", "", "s"}}}});
    EXPECT_EQ(
        xml,
        "<node>\n"
        "  <interface name=\"org.example.First\">\n"
        "    <property name=\"Name\" type=\"s\" access=\"read\"/>\n"
        "    <property name=\"Id\" type=\"i\" access=\"readwrite\"/>\n"
        "    <method name=\"Move\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
        "<arg name=\"y\" type=\"i\" direction=\"in\"/>"
        "<arg name=\"moved\" type=\"b\" direction=\"out\"/></method>\n"
        "    <method name=\"Extents\"><arg type=\"u\" direction=\"in\"/>"
        "<arg type=\"(iiii)\" direction=\"out\"/><arg type=\"i\" direction=\"out\"/></method>\n"
        "    <method name=\"Quit\"/>\n"
        "    <signal name=\"Changed\"><arg name=\"id\" type=\"i\"/>"
        "<arg name=\"name\" type=\"a{sv}\"/></signal>\n"
        "    <signal name=\"Gone\"/>\n"
        "  </interface>\n"
        "  <interface name=\"org.example.Second\">\n"
        "    <method name=\"Ping\"><arg type=\"s\" direction=\"out\"/></method>\n"
        "  </interface>\n"
        "</node>\n");
}

}  // namespace
