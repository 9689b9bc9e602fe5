// VirtualKeyboard.h — a software keyboard behind the HID boundary. It presents the interfaces of
// one catalogue keyboard (any model of the catalogue), receives every report the program writes,
// checks and applies it like the keyboard would, and records it: in memory for tests, and in a
// folder as a log line per report and a JSON file of the state (formats in FORMATS.md). It can be
// plugged and unplugged while the program runs; each change goes to the hot-plug sink like a udev
// event.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/DeviceClock.h"
#include "device/DeviceMatch.h"
#include "device/HidTransport.h"
#include "device/virtual/VirtualKeyboardState.h"
#include "platform/FolderWatch.h"
#include "platform/HotplugEventSink.h"

namespace Tessarin {

struct VirtualKeyboardOptions {
    std::string model;    // the catalogue's keyboard name, recorded in the state file
    int device_type = 0;  // the catalogue's device type of that keyboard
    uint16_t vid = 0;
    uint16_t pid = 0;
    uint16_t release = 0x0100;      // what the program reads as the firmware version
    int mode = 0;                   // connection mode the identity belongs to
    bool bluetooth = false;         // Bluetooth: no interface numbers, no side interface
    bool plugged = true;            // present from the start
    std::string folder;             // where the log and the state file go; empty: memory only
    DeviceClock* clock = nullptr;   // time stamps; the real clock when null
    size_t history_limit = 100000;  // received reports kept in memory
    /// Watch the folder for a file named "unplugged": while it exists the keyboard is unplugged,
    /// so a person or a test script can pull the keyboard with touch and plug it in with rm.
    bool watch_unplug_file = false;
};

/// Fills vid, pid, mode and device type from the first catalogue line of `deviceType` in
/// connection `mode`. False when the catalogue has none.
bool ChooseVirtualIdentity(const std::vector<DeviceMatch>& catalogue, int deviceType, int mode,
                           VirtualKeyboardOptions& options);

/// One report as received.
struct ReceivedReport {
    int64_t time_us = 0;
    std::array<uint8_t, kVirtualReportBytes> bytes{};
    std::string reading;
    bool accepted = false;
};

class VirtualKeyboard final : public HidTransport {
public:
    explicit VirtualKeyboard(const VirtualKeyboardOptions& options);
    ~VirtualKeyboard() override;
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    /// The interfaces while plugged: the typing interface (0), the configuration interface (1) and
    /// the side interface (3). Any thread.
    std::vector<HidInterfaceInfo> Enumerate() override;
    std::unique_ptr<HidConnection> Open(const std::string& path) override;

    /// Where plug and unplug events go (null: nowhere). The sink must outlive the keyboard.
    void SetHotplugSink(HotplugEventSink* sink);
    /// Plugs or unplugs the keyboard and tells the sink, once per interface. Any thread.
    void Plug();
    void Unplug();
    bool IsPlugged() const;

    /// The folder of its files (empty: memory only) and the model it stands in for.
    std::string Folder() const;
    std::string Model() const;

    /// The system-style name of each presented interface (as hot-plug events carry them).
    std::vector<WideString> InterfaceNames() const;

    /// A copy of the state, and of the reports kept. Any thread.
    VirtualKeyboardState State() const;
    std::vector<ReceivedReport> Reports() const;
    void ClearReports();

    /// Makes writes fail while `fails` returns true for the report (tests of lost reports).
    void SetWriteFailure(std::function<bool(const uint8_t* report, size_t length)> fails);

    /// Writes the state file now; false when there is no folder or the write failed.
    bool WriteStateFile() const;

    struct Core;

private:
    void WatchUnplugFile();

    std::shared_ptr<Core> core_;
    std::unique_ptr<FolderWatch> folderWatch_;
    std::thread watcher_;
    std::thread trailingWriter_;  // with a folder: writes what live reports held back
};

}  // namespace Tessarin
