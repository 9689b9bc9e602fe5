// DeviceManager.h — finds the keyboard's configuration interfaces among the HID interfaces,
// keeps them open, chooses the one commands travel through, and sends reports. One instance
// serves the process; every call is serialised by one lock, so reports from the worker thread and
// the UI thread never interleave.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/DeviceClock.h"
#include "device/DeviceMatch.h"
#include "device/HidTransport.h"

namespace Tessarin {

/// A 64-byte command payload; it goes out after report id 0.
using Packet = std::array<uint8_t, 64>;
/// A 65-byte output report: byte 0 is the report id.
using Report = std::array<uint8_t, 65>;

/// What callers may know of one opened configuration interface.
struct DeviceEntryInfo {
    int index = 0;
    uint16_t vid = 0;
    uint16_t pid = 0;
    std::string path;
    WideString product;
    uint16_t release = 0;  // reported as the firmware version
    int device_type = 0;
    int mode = 0;
};

class DeviceManager {
public:
    /// A manager over `transport`, waiting with `clock`. Tests and the virtual keyboard build their
    /// own.
    DeviceManager(std::shared_ptr<HidTransport> transport, DeviceClock& clock);
    ~DeviceManager();
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    /// The process-wide manager over hidapi (or the transport given to UseTransport). Any thread.
    static DeviceManager& Instance();
    /// Replaces the transport of the process-wide manager (the virtual keyboard) and closes every
    /// interface. Call at start before the first Refresh. Any thread.
    static void UseTransport(std::shared_ptr<HidTransport> transport);

    /// Appends a catalogue line; duplicates stay. Any thread.
    void AddMatch(const DeviceMatch& match);
    /// Closes every interface and the side interface when opened. Any thread.
    void CloseAll();
    /// Enumerates and opens the matching configuration interfaces. Any thread.
    void OpenMatching();
    /// CloseAll, OpenMatching, then opened with device type 0 and no channel. Any thread.
    void Refresh();

    /// Copies the entries of the current device type (all when it is 0); false when none is open.
    bool ListEntries(std::vector<DeviceEntryInfo>& out);
    /// The position of the first entry with equal vid, pid and mode; a non-empty product name must
    /// also be equal there. -1 when none.
    int FindEntry(int vid, int pid, const WideString& productName, int mode);
    /// 0, 2 or 1 (in that preference) when an entry of the current type has that mode; else -1.
    int ConnectionMode();
    /// Release number of the entry the channel prefers (mode 0, 1, then 2). False when none.
    bool FirmwareVersion(int& version);
    /// Binds commands to a device type and forgets the cached channel.
    void SetCurrentType(int deviceType);
    int CurrentType();
    /// True when a channel is available (the entry of the current type with mode 0, 1, else 2).
    bool HasChannel();
    /// True while the side interface (interface number 3) of a matching keyboard is held open.
    bool HasSideInterface();

    /// Sends one 64-byte command as report 0; when the write fails, waits `retryDelay` and writes
    /// once more. True when either write wrote at least one byte. Any thread.
    bool SendPacket(const Packet& payload, std::chrono::milliseconds retryDelay);
    /// Writes one 65-byte report; on failure waits 10 ms and writes once more. Any thread.
    bool WriteReport(const Report& report);
    /// The text of the last failed write on the channel (never shown; for diagnostics).
    std::string LastError();

private:
    struct OpenEntry {
        DeviceEntryInfo info;
        std::unique_ptr<HidConnection> connection;
    };

    void CloseAllLocked();
    HidConnection* ChannelLocked();
    bool WriteWithRetryLocked(const uint8_t* data, size_t length,
                              std::chrono::milliseconds retryDelay);
    const OpenEntry* PreferredEntryLocked();

    std::mutex lock_;
    std::shared_ptr<HidTransport> transport_;
    DeviceClock& clock_;
    bool opened_ = false;
    std::vector<OpenEntry> entries_;
    std::vector<DeviceMatch> matches_;
    int currentType_ = 0;
    HidConnection* channel_ = nullptr;
    std::unique_ptr<HidConnection> sideInterface_;
    std::string sidePath_;
    std::string lastError_;
};

}  // namespace Tessarin
