// The udev rule file made from a catalogue.
#include "device/UdevRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Tessarin {
namespace {

TEST(UdevRules, OneUaccessLinePerDistinctIdentity) {
    const std::string catalogue = R"(<config><device.info>
    <keyboard name="A" device_type="301">
      <mode value="0" vid="0x3A7E" pid="0x0301" hid_interface="VID_3A7E&amp;PID_0301&amp;MI_01"/>
      <mode value="1" pid='0311' vid='3a7e'/>
      <mode value="2" vid="0x3A7E" pid="0x0301"/>
      <mode value="3" vid="" pid="0x0001"/>
      <mode value="4" vid="0xZZ" pid="0x0001"/>
      <modes vid="0x1111" pid="0x2222"/>
      <mode value="5" xvid="0x1111" pid="0x2222"/>
    </keyboard></device.info></config>)";
    const auto identities = ReadCatalogueIdentities(catalogue);
    EXPECT_EQ(identities, (std::vector<UsbIdentity>{{0x3A7E, 0x0301}, {0x3A7E, 0x0311}}));
    const std::string rules = BuildUdevRules(identities);
    EXPECT_NE(rules.find("SUBSYSTEM==\"hidraw\", KERNELS==\"*:3A7E:0301.*\", TAG+=\"uaccess\"\n"),
              std::string::npos);
    EXPECT_NE(rules.find("KERNELS==\"*:3A7E:0311.*\""), std::string::npos);
    EXPECT_EQ(std::count(rules.begin(), rules.end(), '\n'), 5);  // three comment lines, two rules
    EXPECT_TRUE(ReadCatalogueIdentities("<config/>").empty());
}

}  // namespace
}  // namespace Tessarin
