// VirtualKeyboard.cpp — interfaces, connections, recording, plug and unplug.
#include "device/virtual/VirtualKeyboard.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "base/SafeFile.h"
#include "base/TextConvert.h"

#include "device/virtual/VirtualKeyboardJson.h"
#include "platform/Folders.h"
#include "platform/HidInterfaceName.h"

namespace Tessarin {
namespace {

constexpr int kTypingInterface = 0;
constexpr int kConfigurationInterface = 1;
constexpr int kSideInterface = 3;
// The log's state file is rewritten at most this often while live frames stream in: each
// rewrite is a new file renamed over the old, several system calls, and nothing reads it that
// often while a stream goes on (the last frame of a burst is written when the stream pauses).
constexpr int64_t kLiveStateIntervalUs = 1000000;
// Log lines of live frames are written together at most this often (60 frames/s of six chunks
// would otherwise be 360 writes a second).
constexpr int64_t kLiveLogIntervalUs = 100000;
// A state or log lines held back while frames stream are written once no live report came for
// this long, so the last frame of a burst always reaches the files.
constexpr auto kTrailingWriteDelay = std::chrono::milliseconds(250);

bool IsLiveChunk(const uint8_t* data, size_t length) {
    return length > 5 && data[5] >= 0xF0 && data[5] <= 0xF5;
}

}  // namespace

struct VirtualKeyboard::Core {
    VirtualKeyboardOptions options;
    DeviceClock* clock = nullptr;
    mutable std::mutex lock;
    bool plugged = true;
    int generation = 0;  // connections of an earlier plug-in fail once unplugged
    VirtualKeyboardDecoder decoder;
    std::vector<ReceivedReport> history;
    std::function<bool(const uint8_t*, size_t)> fails;
    HotplugEventSink* sink = nullptr;
    FILE* log = nullptr;
    int64_t lastStateWriteUs = -1;
    // Whole log lines not yet written, and when the last batch went out.
    std::string pendingLog;
    std::chrono::steady_clock::time_point lastLogWrite{};
    // The state file lags behind a live report it skipped.
    bool statePending = false;
    // The trailing writer: waits while nothing is held back, else until the stream paused.
    std::condition_variable heldBack;
    std::chrono::steady_clock::time_point lastLiveReport{};
    bool stopping = false;

    std::string Path(int number) const {
        char text[64];
        std::snprintf(text, sizeof text, "virtual:%04x:%04x:%d", options.vid, options.pid, number);
        return text;
    }

    std::vector<int> InterfaceNumbers() const {
        if (options.bluetooth) return {-1};
        return {kTypingInterface, kConfigurationInterface, kSideInterface};
    }

    WideString Name(int number) const {
        HidDeviceDescription description;
        description.bus = options.bluetooth ? kHidBusBluetooth : kHidBusUsb;
        description.vid = options.vid;
        description.pid = options.pid;
        description.interface_number = number;
        description.instance = "VIRTUAL" + std::to_string(number < 0 ? 0 : number);
        return BuildHidInterfaceName(description);
    }

    bool WriteStateLocked() const {
        if (options.folder.empty()) return false;
        // Replaced whole, never through a link planted in the folder.
        const std::string target = (std::filesystem::path(options.folder) / "state.json").string();
        const std::string text = StateToJson(decoder.State(), options, plugged);
        return ReplaceFileSafely(target, text, 0600, Durability::Quick) == 0;
    }

    void WriteLogLocked() {
        if (log && !pendingLog.empty()) {
            std::fwrite(pendingLog.data(), 1, pendingLog.size(), log);
            std::fflush(log);
        }
        pendingLog.clear();
        lastLogWrite = std::chrono::steady_clock::now();
    }

    /// Writes what live reports left held back once none came for the trailing delay. Its own
    /// thread, until `stopping`.
    void WriteHeldBackFiles() {
        std::unique_lock guard(lock);
        while (!stopping) {
            if (pendingLog.empty() && !statePending) {
                heldBack.wait(guard);
                continue;
            }
            const auto due = lastLiveReport + kTrailingWriteDelay;
            if (std::chrono::steady_clock::now() < due) {
                heldBack.wait_until(guard, due);
                continue;
            }
            WriteLogLocked();
            if (statePending && WriteStateLocked()) lastStateWriteUs = clock->NowMicroseconds();
            statePending = false;
        }
    }

    int Receive(int number, int connectionGeneration, const uint8_t* data, size_t length,
                std::string& error) {
        std::lock_guard guard(lock);
        if (!plugged || connectionGeneration != generation) {
            error = "device not connected";
            return -1;
        }
        if (fails && fails(data, length)) {
            error = "write failed (simulated)";
            return -1;
        }
        ReceivedReport received;
        received.time_us = clock->NowMicroseconds();
        std::copy(data, data + std::min(length, received.bytes.size()), received.bytes.begin());
        if (number == kConfigurationInterface || number == -1) {
            received.reading = decoder.Apply(data, length, received.time_us, received.accepted);
        } else {
            VirtualKeyboardState& state = decoder.MutableState();
            state.received_reports++;
            state.rejected_reports++;
            received.reading = "rejected: written to interface " + std::to_string(number);
        }
        const bool liveChunk = IsLiveChunk(data, length);
        const bool heldBefore = !pendingLog.empty() || statePending;
        if (log) pendingLog += FormatLogLine(received.time_us, data, length, received.reading);
        const auto now = std::chrono::steady_clock::now();
        if (!liveChunk || now - lastLogWrite >= std::chrono::microseconds(kLiveLogIntervalUs)) {
            WriteLogLocked();
        }
        if (!liveChunk || lastStateWriteUs < 0 ||
            received.time_us - lastStateWriteUs >= kLiveStateIntervalUs) {
            if (WriteStateLocked()) lastStateWriteUs = received.time_us;
            statePending = false;
        } else {
            statePending = !options.folder.empty();
        }
        if (liveChunk) lastLiveReport = now;
        // One wake of the trailing writer per burst, not per report: it sleeps until then.
        if (!heldBefore && (!pendingLog.empty() || statePending)) heldBack.notify_one();
        if (history.size() >= options.history_limit) {
            history.erase(history.begin(),
                          history.begin() + static_cast<std::ptrdiff_t>(history.size() / 2));
        }
        history.push_back(std::move(received));
        return static_cast<int>(length);
    }
};

namespace {

class VirtualConnection final : public HidConnection {
public:
    VirtualConnection(std::shared_ptr<VirtualKeyboard::Core> core, int number, int generation)
        : core_(std::move(core)), number_(number), generation_(generation) {}
    int Write(const uint8_t* data, size_t length) override {
        return core_->Receive(number_, generation_, data, length, lastError_);
    }
    std::string LastError() const override { return lastError_; }

private:
    std::shared_ptr<VirtualKeyboard::Core> core_;
    int number_;
    int generation_;
    std::string lastError_;
};

}  // namespace

bool ChooseVirtualIdentity(const std::vector<DeviceMatch>& catalogue, int deviceType, int mode,
                           VirtualKeyboardOptions& options) {
    for (const DeviceMatch& match : catalogue) {
        if (match.device_type == deviceType && match.mode == mode) {
            options.vid = static_cast<uint16_t>(match.vid);
            options.pid = static_cast<uint16_t>(match.pid);
            options.mode = mode;
            options.device_type = deviceType;
            return true;
        }
    }
    return false;
}

VirtualKeyboard::VirtualKeyboard(const VirtualKeyboardOptions& options)
    : core_(std::make_shared<Core>()) {
    core_->options = options;
    core_->clock = options.clock ? options.clock : &SteadyDeviceClock::Shared();
    core_->plugged = options.plugged;
    if (!options.folder.empty()) {
        CreateFolderPath(FromUtf8(options.folder));  // private to the user when made here
        const int fd = OpenForAppendSafely(
            (std::filesystem::path(options.folder) / "reports.log").string(), 0600);
        core_->log = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
        if (fd >= 0 && !core_->log) ::close(fd);
        std::lock_guard guard(core_->lock);
        core_->WriteStateLocked();
    }
    if (!options.folder.empty())
        trailingWriter_ = std::thread([core = core_] { core->WriteHeldBackFiles(); });
    if (!options.folder.empty() && options.watch_unplug_file) {
        // The watch starts before the first look, so a marker made in between is not missed.
        folderWatch_ = std::make_unique<FolderWatch>(options.folder);
        watcher_ = std::thread([this] { WatchUnplugFile(); });
    }
}

void VirtualKeyboard::WatchUnplugFile() {
    const std::filesystem::path marker = std::filesystem::path(core_->options.folder) / "unplugged";
    do {
        std::error_code error;
        const bool wantUnplugged = std::filesystem::exists(marker, error);
        if (wantUnplugged == IsPlugged()) {
            if (wantUnplugged) {
                Unplug();
            } else {
                Plug();
            }
        }
    } while (folderWatch_->Wait());
}

VirtualKeyboard::~VirtualKeyboard() {
    if (folderWatch_) folderWatch_->Stop();
    if (watcher_.joinable()) watcher_.join();
    if (trailingWriter_.joinable()) {
        {
            std::lock_guard guard(core_->lock);
            core_->stopping = true;
        }
        core_->heldBack.notify_one();
        trailingWriter_.join();
    }
    std::lock_guard guard(core_->lock);
    core_->WriteLogLocked();
    core_->WriteStateLocked();
    if (core_->log) std::fclose(core_->log);
    core_->log = nullptr;
    core_->plugged = false;  // connections still held by a manager fail from now on
}

std::vector<HidInterfaceInfo> VirtualKeyboard::Enumerate() {
    std::lock_guard guard(core_->lock);
    std::vector<HidInterfaceInfo> result;
    if (!core_->plugged) return result;
    for (int number : core_->InterfaceNumbers()) {
        HidInterfaceInfo info;
        info.path = core_->Path(number);
        info.vid = core_->options.vid;
        info.pid = core_->options.pid;
        info.release = core_->options.release;
        info.interface_number = number;
        if (number == kTypingInterface) {
            info.usage_page = 0x0001;  // generic desktop keyboard
            info.usage = 0x0006;
        } else {
            info.usage_page = 0xFF02;
            info.usage = 2;
        }
        result.push_back(std::move(info));
    }
    return result;
}

std::unique_ptr<HidConnection> VirtualKeyboard::Open(const std::string& path) {
    std::lock_guard guard(core_->lock);
    if (!core_->plugged) return nullptr;
    for (int number : core_->InterfaceNumbers()) {
        if (core_->Path(number) == path) {
            return std::make_unique<VirtualConnection>(core_, number, core_->generation);
        }
    }
    return nullptr;
}

void VirtualKeyboard::SetHotplugSink(HotplugEventSink* sink) {
    std::lock_guard guard(core_->lock);
    core_->sink = sink;
}

void VirtualKeyboard::Plug() {
    HotplugEventSink* sink = nullptr;
    {
        std::lock_guard guard(core_->lock);
        if (core_->plugged) return;
        core_->plugged = true;
        core_->WriteStateLocked();
        sink = core_->sink;
    }
    // The sink is called without the lock: it may enumerate us at once.
    for (const WideString& name : InterfaceNames()) {
        if (sink) sink->OnHotplugEvent({HotplugAction::Arrival, name});
    }
}

void VirtualKeyboard::Unplug() {
    HotplugEventSink* sink = nullptr;
    {
        std::lock_guard guard(core_->lock);
        if (!core_->plugged) return;
        core_->plugged = false;
        core_->generation++;
        core_->WriteStateLocked();
        sink = core_->sink;
    }
    for (const WideString& name : InterfaceNames()) {
        if (sink) sink->OnHotplugEvent({HotplugAction::Removal, name});
    }
}

bool VirtualKeyboard::IsPlugged() const {
    std::lock_guard guard(core_->lock);
    return core_->plugged;
}

std::string VirtualKeyboard::Folder() const {
    return core_->options.folder;
}

std::string VirtualKeyboard::Model() const {
    return core_->options.model;
}

std::vector<WideString> VirtualKeyboard::InterfaceNames() const {
    std::vector<WideString> names;
    for (int number : core_->InterfaceNumbers()) names.push_back(core_->Name(number));
    return names;
}

VirtualKeyboardState VirtualKeyboard::State() const {
    std::lock_guard guard(core_->lock);
    return core_->decoder.State();
}

std::vector<ReceivedReport> VirtualKeyboard::Reports() const {
    std::lock_guard guard(core_->lock);
    return core_->history;
}

void VirtualKeyboard::ClearReports() {
    std::lock_guard guard(core_->lock);
    core_->history.clear();
}

void VirtualKeyboard::SetWriteFailure(std::function<bool(const uint8_t*, size_t)> fails) {
    std::lock_guard guard(core_->lock);
    core_->fails = std::move(fails);
}

bool VirtualKeyboard::WriteStateFile() const {
    std::lock_guard guard(core_->lock);
    return core_->WriteStateLocked();
}

}  // namespace Tessarin
