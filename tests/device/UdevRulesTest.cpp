// The udev rule file made from a catalogue.
#include "device/UdevRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Tessarin {
namespace {

// Mode 3 repeats mode 0's identity and is dropped; mode 1 has bare hex in single quotes and MI_0A,
// read as interface 10; mode 2's Bluetooth-form text gives -1; an empty or non-hex vid, a <modes>
// element and an xvid attribute give no identity.
TEST(UdevRules, OnlyTheConfigurationInterfaceOfEachIdentityIsTheSeatUsers) {
    const std::string catalogue = R"(<config><device.info>
    <keyboard name="A" device_type="301">
      <mode value="0" vid="0x3A7E" pid="0x0301" hid_interface="VID_3A7E&amp;PID_0301&amp;MI_01"/>
      <mode value="1" pid='0311' vid='3a7e' hid_interface='VID_3A7E&amp;PID_0311&amp;MI_0A'/>
      <mode value="2" vid="0x3A7E" pid="0x0321" hid_interface="VID&amp;023A7E_PID&amp;0321"/>
      <mode value="3" vid="0x3A7E" pid="0x0301" hid_interface="VID_3A7E&amp;PID_0301&amp;MI_01"/>
      <mode value="4" vid="" pid="0x0001"/>
      <mode value="5" vid="0xZZ" pid="0x0001"/>
      <modes vid="0x1111" pid="0x2222"/>
      <mode value="6" xvid="0x1111" pid="0x2222"/>
    </keyboard></device.info></config>)";
    const auto identities = ReadCatalogueIdentities(catalogue);
    EXPECT_EQ(identities, (std::vector<UsbIdentity>{
                              {0x3A7E, 0x0301, 1}, {0x3A7E, 0x0311, 10}, {0x3A7E, 0x0321, -1}}));
    // Each USB identity gets two rules, one importing usb_id and one tagging only its interface
    // number.
    const std::string rules = BuildUdevRules(identities);
    // USB: the property of the interface the catalogue names, never the whole device.
    EXPECT_NE(rules.find("SUBSYSTEM==\"hidraw\", KERNELS==\"0003:3A7E:0301.*\", "
                         "IMPORT{builtin}=\"usb_id\"\n"
                         "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:3A7E:0301.*\", "
                         "ENV{ID_USB_INTERFACE_NUM}==\"01\", TAG+=\"uaccess\"\n"),
              std::string::npos)
        << rules;
    // Interface 10 is written as two lower-case hex digits.
    EXPECT_NE(rules.find("ENV{ID_USB_INTERFACE_NUM}==\"0a\""), std::string::npos);
    // A USB identity never gets a rule for any bus, which would cover all its interfaces.
    EXPECT_EQ(rules.find("KERNELS==\"*:3A7E:0301.*\""), std::string::npos);
    // Bluetooth names no interface: its one HID device.
    EXPECT_NE(rules.find("KERNELS==\"*:3A7E:0321.*\", TAG+=\"uaccess\"\n"), std::string::npos);
    // Two lines per USB identity and one for the Bluetooth one make five of the nine; the test
    // pins the other four lines too.
    EXPECT_EQ(std::count(rules.begin(), rules.end(), '\n'), 4 + 2 + 2 + 1);
    EXPECT_TRUE(ReadCatalogueIdentities("<config/>").empty());
}

}  // namespace
}  // namespace Tessarin
