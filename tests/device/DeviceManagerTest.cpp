// Matching, opening and channel choice of the device manager over a scripted enumeration.
#include "device/DeviceManager.h"
#include "device/DeviceTypes.h"

#include <gtest/gtest.h>

#include <set>

namespace Tessarin {
namespace {

// Stands in for HID access. Enumerate returns whatever the test put in `interfaces`, and Open
// fails for any path in `unopenable`. Every connection it hands out records its writes in `writes`
// and keeps its path in `open` until it is destroyed. The tests read these sets to see what the
// manager opened, kept and wrote to.
class ScriptedTransport : public HidTransport {
public:
    std::vector<HidInterfaceInfo> interfaces;
    std::set<std::string> unopenable;
    // Records only the path, never the bytes, so the tests check which channel a packet went to,
    // not what it held.
    std::vector<std::string> writes;  // path of each write
    std::set<std::string> open;       // paths currently open

    std::vector<HidInterfaceInfo> Enumerate() override { return interfaces; }
    std::unique_ptr<HidConnection> Open(const std::string& path) override {
        if (unopenable.count(path)) return nullptr;
        open.insert(path);
        return std::make_unique<Connection>(*this, path);
    }

private:
    class Connection : public HidConnection {
    public:
        Connection(ScriptedTransport& owner, std::string path)
            : owner_(owner), path_(std::move(path)) {}
        // Removing the path on destruction lets `open` show exactly the connections the manager
        // still holds after rejecting or closing interfaces.
        ~Connection() override { owner_.open.erase(path_); }
        int Write(const uint8_t*, size_t length) override {
            owner_.writes.push_back(path_);
            // Reporting the full length makes every write look successful.
            return static_cast<int>(length);
        }
        std::string LastError() const override { return ""; }

    private:
        ScriptedTransport& owner_;
        std::string path_;
    };
};

// With the defaults, interface 1 on usage page 0xFF02, usage 2, the interface counts as a
// configuration interface in these tests. The product string is left empty.
HidInterfaceInfo Interface(const std::string& path, uint16_t vid, uint16_t pid, uint16_t release,
                           int number = 1, uint16_t page = 0xFF02, uint16_t usage = 2) {
    HidInterfaceInfo info;
    info.path = path;
    info.vid = vid;
    info.pid = pid;
    info.release = release;
    info.usage_page = page;
    info.usage = usage;
    info.interface_number = number;
    return info;
}

// Member order matters: `clock` and `transport` are declared before `manager`, so both exist when
// the manager is constructed with them.
struct ManagerRig {
    ManualDeviceClock clock;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    DeviceManager manager{transport, clock};

    // ListEntries filters by the current type, so this returns only paths of that type (see
    // ListEntriesFiltersByCurrentType).
    std::vector<std::string> Paths() {
        std::vector<DeviceEntryInfo> entries;
        manager.ListEntries(entries);
        std::vector<std::string> paths;
        for (const auto& entry : entries) paths.push_back(entry.path);
        return paths;
    }
    // Clears earlier writes first, so the result names only the channel this one empty packet
    // reached, or "" when nothing was written.
    std::string SentTo() {
        transport->writes.clear();
        manager.SendPacket(Packet{}, std::chrono::milliseconds(10));
        return transport->writes.empty() ? "" : transport->writes.front();
    }
};

TEST(DeviceManager, OpensOnlyConfigurationInterfacesOfCatalogueKeyboards) {
    ManagerRig rig;
    rig.manager.AddMatch({0x1111, 0x0001, 0, L"", 301, 0, L""});
    rig.manager.AddMatch({0x2222, 0x0002, 0, L"Named", 302, 0, L""});
    // Each interface uses the catalogued ids unless noted. The test expects only hidraw1 (FF02/2)
    // and hidraw2 (FF01/1) to be listed, with hidraw1 listed once despite its second collection.
    // hidraw4 appears as both FF01/1 and FF02/2 on interface 3 and ends up open but unlisted. The
    // typing interface, the FF01/2 one, the uncatalogued vid, the named line without a product,
    // and the unopenable path are all left out.
    rig.transport->interfaces = {
        Interface("/dev/hidraw0", 0x1111, 0x0001, 1, 0, 0x0001, 6),  // typing interface
        Interface("/dev/hidraw1", 0x1111, 0x0001, 1, 1),             // FF02/2
        Interface("/dev/hidraw2", 0x1111, 0x0001, 1, 2, 0xFF01, 1),  // FF01/1
        Interface("/dev/hidraw1", 0x1111, 0x0001, 1, 1, 0xFF01, 1),  // second collection of a node
        Interface("/dev/hidraw4", 0x1111, 0x0001, 1, 3, 0xFF01, 1),
        Interface("/dev/hidraw3", 0x1111, 0x0001, 1, 4, 0xFF01, 2),  // wrong usage
        Interface("/dev/hidraw4", 0x1111, 0x0001, 1, 3),             // side interface
        Interface("/dev/hidraw5", 0x2222, 0x0002, 1, 1),             // named product: no match
        Interface("/dev/hidraw6", 0x3333, 0x0001, 1, 1),             // not in the catalogue
        Interface("/dev/hidraw7", 0x1111, 0x0001, 1, 5),             // cannot be opened
    };
    rig.transport->unopenable = {"/dev/hidraw7"};
    rig.manager.Refresh();
    EXPECT_EQ(rig.Paths(), (std::vector<std::string>{"/dev/hidraw1", "/dev/hidraw2"}));
    EXPECT_TRUE(rig.manager.HasSideInterface());
    // Rejected interfaces were closed again; the side interface stays open but is never written.
    EXPECT_EQ(rig.transport->open,
              (std::set<std::string>{"/dev/hidraw1", "/dev/hidraw2", "/dev/hidraw4"}));

    rig.manager.CloseAll();
    EXPECT_TRUE(rig.transport->open.empty());
    EXPECT_FALSE(rig.manager.HasSideInterface());
    // After CloseAll, SendPacket reaches no connection at all.
    EXPECT_EQ(rig.SentTo(), "");  // closed: nothing goes out, nothing dangles
}

TEST(DeviceManager, NamedCatalogueLineMatchesOnlyAnEqualProductString) {
    ManagerRig rig;
    rig.manager.AddMatch({0x2222, 0x0002, 0, L"Board", 301, 0, L""});
    HidInterfaceInfo named = Interface("a", 0x2222, 0x0002, 1);
    named.product = L"Board";
    HidInterfaceInfo other = Interface("b", 0x2222, 0x0002, 1);
    other.product = L"board";
    rig.transport->interfaces = {named, other};
    rig.manager.Refresh();
    EXPECT_EQ(rig.Paths(), (std::vector<std::string>{"a"}));
    // The last argument is the mode. An empty product matches the named line, but mode 1 finds
    // nothing because the line is mode 0. The product comparison is case-sensitive, which is why
    // "b" with L"board" was not listed.
    EXPECT_EQ(rig.manager.FindEntry(0x2222, 0x0002, L"Board", 0), 0);
    EXPECT_EQ(rig.manager.FindEntry(0x2222, 0x0002, L"Other", 0), -1);
    EXPECT_EQ(rig.manager.FindEntry(0x2222, 0x0002, L"", 0), 0);
    EXPECT_EQ(rig.manager.FindEntry(0x2222, 0x0002, L"", 1), -1);
}

TEST(DeviceManager, SameIdsInTwoModesTakeTheFirstLine) {
    ManagerRig rig;
    rig.manager.AddMatch({0x1111, 0x0001, 0, L"", 301, 2, L""});
    rig.manager.AddMatch({0x1111, 0x0001, 0, L"", 305, 0, L""});
    rig.transport->interfaces = {Interface("a", 0x1111, 0x0001, 1),
                                 Interface("b", 0x1111, 0x0001, 2, 2)};
    rig.manager.Refresh();
    std::vector<DeviceEntryInfo> entries;
    ASSERT_TRUE(rig.manager.ListEntries(entries));
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.mode, 2);
        EXPECT_EQ(entry.device_type, 301);
    }
    // Both interfaces took the first line, mode 2, so no entry answers to mode 0 even though the
    // second line is mode 0.
    EXPECT_EQ(rig.manager.FindEntry(0x1111, 0x0001, L"", 0), -1);
    EXPECT_EQ(rig.manager.FindEntry(0x1111, 0x0001, L"", 2), 0);
}

TEST(DeviceManager, ModePreferenceOfChannelFirmwareAndConnectionMode) {
    struct Case {
        std::vector<int> modes;
        int connectionMode;
        std::string channel;
        int firmware;
    };
    // Each mode gets pid 0x10+mode, release 0x200+mode and path "mode<n>", so the expected
    // firmware equals the release of the chosen channel. For example, with modes {2, 1} the
    // channel is "mode1" with firmware 0x201, while ConnectionMode reports 2.
    const Case cases[] = {
        {{2, 0}, 0, "mode0", 0x200},
        {{2, 1}, 2, "mode1", 0x201},
        {{1}, 1, "mode1", 0x201},
        {{2}, 2, "mode2", 0x202},
        {{}, -1, "", -1},
    };
    for (const Case& c : cases) {
        ManagerRig rig;
        for (int mode : c.modes) {
            const uint16_t pid = static_cast<uint16_t>(0x10 + mode);
            rig.manager.AddMatch({0x1111, pid, 0, L"", 301, mode, L""});
            rig.transport->interfaces.push_back(Interface(
                "mode" + std::to_string(mode), 0x1111, pid, static_cast<uint16_t>(0x200 + mode)));
        }
        rig.manager.Refresh();
        // Right after a refresh commands go to type 0 keyboards only.
        EXPECT_EQ(rig.SentTo(), "");
        // Until a type is set, ConnectionMode is -1 and SentTo is "".
        EXPECT_EQ(rig.manager.ConnectionMode(), -1);
        rig.manager.SetCurrentType(kPreferredDeviceType);
        EXPECT_EQ(rig.manager.ConnectionMode(), c.connectionMode);
        EXPECT_EQ(rig.SentTo(), c.channel);
        int firmware = -1;
        // With no keyboard, FirmwareVersion returns false and leaves `firmware` at its starting
        // -1.
        EXPECT_EQ(rig.manager.FirmwareVersion(firmware), c.firmware >= 0);
        EXPECT_EQ(firmware, c.firmware);
    }
}

TEST(DeviceManager, ListEntriesFiltersByCurrentType) {
    ManagerRig rig;
    rig.manager.AddMatch({0x1111, 0x0001, 0, L"", 301, 0, L""});
    rig.manager.AddMatch({0x1111, 0x0002, 0, L"", 400, 0, L""});
    std::vector<DeviceEntryInfo> entries;
    rig.manager.Refresh();
    // With no entries at all, ListEntries returns false. With entries of another type only, it
    // returns true and an empty list.
    EXPECT_FALSE(rig.manager.ListEntries(entries));
    rig.transport->interfaces = {Interface("a", 0x1111, 0x0001, 1),
                                 Interface("b", 0x1111, 0x0002, 1)};
    rig.manager.Refresh();
    EXPECT_EQ(rig.Paths(), (std::vector<std::string>{"a", "b"}));
    rig.manager.SetCurrentType(400);
    EXPECT_EQ(rig.Paths(), (std::vector<std::string>{"b"}));
    rig.manager.SetCurrentType(999);
    EXPECT_TRUE(rig.manager.ListEntries(entries));  // entries exist, none of this type
    EXPECT_TRUE(entries.empty());
}

TEST(DeviceManager, NothingIsSentBeforeTheFirstRefresh) {
    ManagerRig rig;
    rig.manager.AddMatch({0x1111, 0x0001, 0, L"", 301, 0, L""});
    rig.transport->interfaces = {Interface("a", 0x1111, 0x0001, 7)};
    // OpenMatching without a Refresh leaves the manager with nothing to write to: no firmware, no
    // packet and no report.
    rig.manager.OpenMatching();
    rig.manager.SetCurrentType(kPreferredDeviceType);
    int firmware = 0;
    EXPECT_FALSE(rig.manager.FirmwareVersion(firmware));
    EXPECT_EQ(rig.SentTo(), "");
    EXPECT_FALSE(rig.manager.WriteReport(Report{}));
}

}  // namespace
}  // namespace Tessarin
