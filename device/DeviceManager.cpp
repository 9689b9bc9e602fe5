// DeviceManager.cpp — matching, opening and the two send primitives.
#include "device/DeviceManager.h"

#include <algorithm>

#include "device/HidapiTransport.h"

namespace Tessarin {
namespace {

// An interface qualifies as a configuration interface only when its usage page and usage form one
// of these two pairs; a mixed pair such as page 0xFF02 with usage 1 is rejected.
constexpr uint16_t kVendorPage = 0xFF02;
constexpr uint16_t kVendorUsage = 2;
constexpr uint16_t kAlternatePage = 0xFF01;
constexpr uint16_t kAlternateUsage = 1;
// The keyboard's fourth interface is held open while it is present but never written.
constexpr int kSideInterfaceNumber = 3;
constexpr std::chrono::milliseconds kReportRetryDelay{10};

bool IsConfigurationUsage(const HidInterfaceInfo& info) {
    return (info.usage_page == kVendorPage && info.usage == kVendorUsage) ||
           (info.usage_page == kAlternatePage && info.usage == kAlternateUsage);
}

}  // namespace

DeviceManager::DeviceManager(std::shared_ptr<HidTransport> transport, DeviceClock& clock)
    : transport_(std::move(transport)), clock_(clock) {}

DeviceManager::~DeviceManager() {
    std::lock_guard guard(lock_);
    opened_ = true;  // close whatever is open, even between CloseAll and Refresh
    CloseAllLocked();
}

// Built on the first call (function-local static initialisation is thread-safe) and kept until the
// process exits.
DeviceManager& DeviceManager::Instance() {
    static DeviceManager manager(std::make_shared<HidapiTransport>(), SteadyDeviceClock::Shared());
    return manager;
}

// Catalogue lines from AddMatch stay; only the open interfaces and the transport are replaced.
// opened_ is left false, so every write fails until the next Refresh.
void DeviceManager::UseTransport(std::shared_ptr<HidTransport> transport) {
    DeviceManager& manager = Instance();
    std::lock_guard guard(manager.lock_);
    manager.opened_ = true;
    manager.CloseAllLocked();
    manager.channel_ = nullptr;
    manager.transport_ = std::move(transport);
}

void DeviceManager::AddMatch(const DeviceMatch& match) {
    std::lock_guard guard(lock_);
    matches_.push_back(match);
}

void DeviceManager::CloseAll() {
    std::lock_guard guard(lock_);
    CloseAllLocked();
}

// Does nothing while opened_ is false, which is why the destructor and UseTransport set it first.
void DeviceManager::CloseAllLocked() {
    if (!opened_) return;
    opened_ = false;
    // The cached channel points into an entry; it must not outlive it.
    channel_ = nullptr;
    entries_.clear();
    sideInterface_.reset();
    sidePath_.clear();
}

// Neither closes what is open nor sets opened_: repeated calls only add paths not yet held, and
// writes stay refused until Refresh sets opened_.
void DeviceManager::OpenMatching() {
    std::lock_guard guard(lock_);
    if (!transport_) return;
    for (const HidInterfaceInfo& info : transport_->Enumerate()) {
        const DeviceMatch* first = nullptr;
        bool matched = false;
        for (const DeviceMatch& match : matches_) {
            if (match.vid != info.vid || match.pid != info.pid) continue;
            // The first id match sets type and mode even if its own product name fails; e.g. lines
            // A (name "K1", type 5) and B (empty name, type 7) with equal ids and product "K2": B
            // makes the interface match, A supplies type 5.
            if (!first) first = &match;
            if (match.product_name.empty() || match.product_name == info.product) matched = true;
        }
        if (!matched) continue;
        // hidraw lists a node once per top-level collection; one node is one interface to us.
        const bool seen =
            info.path == sidePath_ ||
            std::any_of(entries_.begin(), entries_.end(),
                        [&](const OpenEntry& entry) { return entry.info.path == info.path; });
        if (seen) continue;
        std::unique_ptr<HidConnection> connection = transport_->Open(info.path);
        if (!connection) continue;
        if (!IsConfigurationUsage(info)) continue;  // closed as it goes out of scope
        // Only one side interface is kept; a later one at a new path replaces the earlier, which
        // is closed as its unique_ptr is reassigned.
        if (info.interface_number == kSideInterfaceNumber) {
            sideInterface_ = std::move(connection);
            sidePath_ = info.path;
            continue;
        }
        // Type and mode come from the first line with these ids, even when a later line of another
        // mode has the same ids: the catalogue lists the preferred identity first.
        DeviceEntryInfo entryInfo{static_cast<int>(entries_.size()),
                                  info.vid,
                                  info.pid,
                                  info.path,
                                  info.product,
                                  info.release,
                                  first->device_type,
                                  first->mode};
        entries_.push_back(OpenEntry{std::move(entryInfo), std::move(connection)});
    }
}

// The lock is released around OpenMatching because it takes the same non-recursive mutex. With
// type 0 afterwards, PreferredEntryLocked matches only entries whose device type is 0 until
// SetCurrentType names one.
void DeviceManager::Refresh() {
    {
        std::lock_guard guard(lock_);
        CloseAllLocked();
    }
    OpenMatching();
    std::lock_guard guard(lock_);
    opened_ = true;
    currentType_ = 0;
    channel_ = nullptr;
}

// Appends without clearing `out`; returns true whenever anything is open, even when no entry has
// the current type.
bool DeviceManager::ListEntries(std::vector<DeviceEntryInfo>& out) {
    std::lock_guard guard(lock_);
    if (entries_.empty()) return false;
    for (const OpenEntry& entry : entries_) {
        if (currentType_ == 0 || entry.info.device_type == currentType_) out.push_back(entry.info);
    }
    return true;
}

// The first entry with equal vid, pid and mode decides: if its product differs from a non-empty
// name, -1 comes back without looking at later entries.
int DeviceManager::FindEntry(int vid, int pid, const WideString& productName, int mode) {
    std::lock_guard guard(lock_);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const DeviceEntryInfo& info = entries_[i].info;
        if (info.vid != vid || info.pid != pid || info.mode != mode) continue;
        if (productName.empty() || productName == info.product) return static_cast<int>(i);
        return -1;
    }
    return -1;
}

// Prefers 0, 2, 1, unlike the channel's 0, 1, 2: with entries of modes 1 and 2 this returns 2
// while commands go through the mode-1 entry. Modes outside 0–2 are skipped, keeping the index
// inside has.
int DeviceManager::ConnectionMode() {
    std::lock_guard guard(lock_);
    bool has[3] = {false, false, false};
    for (const OpenEntry& entry : entries_) {
        if (entry.info.device_type == currentType_ && entry.info.mode >= 0 &&
            entry.info.mode <= 2) {
            has[entry.info.mode] = true;
        }
    }
    if (has[0]) return 0;
    if (has[2]) return 2;
    if (has[1]) return 1;
    return -1;
}

const DeviceManager::OpenEntry* DeviceManager::PreferredEntryLocked() {
    for (int mode : {0, 1, 2}) {
        for (const OpenEntry& entry : entries_) {
            if (entry.info.device_type == currentType_ && entry.info.mode == mode) return &entry;
        }
    }
    return nullptr;
}

bool DeviceManager::FirmwareVersion(int& version) {
    std::lock_guard guard(lock_);
    if (!opened_) return false;
    const OpenEntry* entry = PreferredEntryLocked();
    if (!entry) return false;
    version = entry->info.release;
    return true;
}

void DeviceManager::SetCurrentType(int deviceType) {
    std::lock_guard guard(lock_);
    currentType_ = deviceType;
    channel_ = nullptr;
}

int DeviceManager::CurrentType() {
    std::lock_guard guard(lock_);
    return currentType_;
}

// Caches the connection object, which stays put when entries_ grows because its unique_ptr owns
// it; CloseAllLocked, SetCurrentType and Refresh clear the cache. A null result is looked up again
// next call.
HidConnection* DeviceManager::ChannelLocked() {
    if (!channel_) {
        const OpenEntry* entry = PreferredEntryLocked();
        if (entry) channel_ = entry->connection.get();
    }
    return channel_;
}

// Does not look at opened_, so it can be true while writes are refused, e.g. after OpenMatching
// without Refresh.
bool DeviceManager::HasChannel() {
    std::lock_guard guard(lock_);
    return ChannelLocked() != nullptr;
}

bool DeviceManager::HasSideInterface() {
    std::lock_guard guard(lock_);
    return sideInterface_ != nullptr;
}

// The lock stays held through the retry wait, so no other report can slip in between the two
// attempts. lastError_ keeps the newest failure and is not cleared by a later success.
bool DeviceManager::WriteWithRetryLocked(const uint8_t* data, size_t length,
                                         std::chrono::milliseconds retryDelay) {
    HidConnection* channel = ChannelLocked();
    if (!opened_ || !channel) return false;
    if (channel->Write(data, length) >= 1) return true;
    lastError_ = channel->LastError();
    clock_.Wait(retryDelay);
    if (channel->Write(data, length) >= 1) return true;
    lastError_ = channel->LastError();
    return false;
}

bool DeviceManager::SendPacket(const Packet& payload, std::chrono::milliseconds retryDelay) {
    // The zero-filled byte 0 is report id 0 and the payload fills bytes 1–64; the copy is made
    // before taking the lock.
    Report report{};
    std::copy(payload.begin(), payload.end(), report.begin() + 1);
    std::lock_guard guard(lock_);
    return WriteWithRetryLocked(report.data(), report.size(), retryDelay);
}

bool DeviceManager::WriteReport(const Report& report) {
    std::lock_guard guard(lock_);
    return WriteWithRetryLocked(report.data(), report.size(), kReportRetryDelay);
}

std::string DeviceManager::LastError() {
    std::lock_guard guard(lock_);
    return lastError_;
}

}  // namespace Tessarin
