// DeviceLink.cpp — device manager, hot-plug and worker wiring.
#include "app/DeviceLink.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/DatabaseDeviceData.h"
#include "app/KeyboardNames.h"
#include "base/SafeFile.h"
#include "base/TextConvert.h"
#include "device/DeviceCommands.h"
#include "device/DeviceManager.h"
#include "device/DeviceTypes.h"
#include "device/DeviceWorker.h"
#include "device/HotplugHandler.h"
#include "device/virtual/VirtualKeyboard.h"
#include "platform/Folders.h"
#include "platform/HidHotplugMonitor.h"
#include "storage/DeviceDatabase.h"

using namespace Tessarin;

// The request is kept whole; `when` decides in RegisterHotPlug whether virtual keyboards attach,
// and `keyboards` gives their models and folders.
DeviceLink::DeviceLink(VirtualKeyboardRequest request) : request_(std::move(request)) {}

DeviceLink::~DeviceLink() {
    // Stopping here halts the hot-plug monitor and the worker thread while the commands, data and
    // handler they use still exist; the members are destroyed only after this body runs.
    Stop();
}

// Each match is kept in `matches_` as well as registered with the device manager, because
// RegisterHotPlug builds the hot-plug handler, the real-keyboard check and the virtual keyboards
// from that local list. Matches added after RegisterHotPlug are not part of that check or of the
// virtual keyboards installed there.
void DeviceLink::AddMatch(const KeyboardEntry& entry) {
    DeviceMatch match;
    match.vid = entry.vid;
    match.pid = entry.pid;
    match.rev = entry.rev;
    match.product_name = entry.name;
    match.device_type = entry.device_type;
    match.mode = entry.mode;
    match.hid_interface = entry.hid_interface;
    matches_.push_back(match);
    DeviceManager::Instance().AddMatch(match);
}

void DeviceLink::RegisterHotPlug(const std::vector<KeyboardEntry>& keyboards) {
    // Only the first call has any effect; a later call keeps the first keyboard list and handler.
    if (hotplug_) return;
    keyboards_ = keyboards;
    // Every hot-plug event becomes a worker task with value 0; before StartWorker, QueueTask has
    // no worker and the event is dropped.
    hotplug_ = std::make_unique<HotplugHandler>(matches_, [this](int code) { QueueTask(code); });
    // Never attaches nothing; Always attaches regardless of hardware; WhenNoKeyboard attaches only
    // when no real keyboard matching the registered matches is present.
    const bool attach = request_.when == VirtualKeyboardRequest::When::Always ||
                        (request_.when == VirtualKeyboardRequest::When::WhenNoKeyboard &&
                         !RealKeyboardPresent(matches_));
    if (attach) AttachVirtualKeyboards(keyboards);
    // Attached virtual keyboards report plugging through the handler themselves (see
    // SetHotplugSink below), so the HID monitor starts only when none was attached, including when
    // attaching was asked for but failed.
    if (virtualKeyboards_.empty()) {
        monitor_ = std::make_unique<HidHotplugMonitor>(*hotplug_);
        monitor_->Start();
    }
}

std::vector<VirtualKeyboardModel> DeviceLink::VirtualModels(
    const std::vector<KeyboardEntry>& keyboards) const {
    // Models named on the command line first; the others take the catalogue's keyboards in
    // order, the family's first keyboard (301) before the rest.
    std::vector<const KeyboardEntry*> named;
    // Each requested keyboard yields a catalogue entry or nullptr (an empty model, filled from the
    // free list below); one unknown model makes the whole result empty.
    for (const VirtualKeyboardRequest::Keyboard& asked : request_.keyboards) {
        const KeyboardEntry* keyboard = nullptr;
        if (!asked.model.empty()) {
            keyboard = FindKeyboard(keyboards, FromUtf8(asked.model));
            if (!keyboard) {
                std::fprintf(stderr, "Tessarin: the catalogue has no keyboard '%s'.\n",
                             asked.model.c_str());
                return {};
            }
        }
        named.push_back(keyboard);
    }
    std::vector<const KeyboardEntry*> free;
    // The free list holds every catalogue keyboard whose device type no named request took, with
    // kPreferredDeviceType moved to the front. Example: catalogue 302, 301, 303 with 303 named
    // gives free = 301, 302.
    for (const KeyboardEntry& keyboard : keyboards) {
        const bool taken = std::find_if(named.begin(), named.end(), [&](const KeyboardEntry* k) {
                               return k && k->device_type == keyboard.device_type;
                           }) != named.end();
        if (taken) continue;
        if (keyboard.device_type == kPreferredDeviceType)
            free.insert(free.begin(), &keyboard);
        else
            free.push_back(&keyboard);
    }
    std::vector<VirtualKeyboardModel> models;
    // Models come out in request order: a named entry is used as is, an unnamed one takes the
    // front of the free list. Example: requests (empty, 303) with the list above give 301, then
    // 303.
    for (size_t i = 0; i < named.size(); ++i) {
        const KeyboardEntry* keyboard = named[i];
        if (!keyboard) {
            if (free.empty()) {
                std::fprintf(stderr,
                             "Tessarin: the catalogue has no keyboard left for the "
                             "virtual keyboard in '%s'.\n",
                             request_.keyboards[i].folder.c_str());
                return {};
            }
            keyboard = free.front();
            free.erase(free.begin());
        }
        models.push_back(
            {keyboard->device_type, ToUtf8(keyboard->name), request_.keyboards[i].folder});
    }
    return models;
}

void DeviceLink::AttachVirtualKeyboards(const std::vector<KeyboardEntry>& keyboards) {
    const std::vector<VirtualKeyboardModel> models = VirtualModels(keyboards);
    // An empty list means a line was already printed on stderr or no keyboard was requested;
    // nothing is installed and the HID monitor starts instead.
    if (models.empty()) return;
    for (const VirtualKeyboardModel& model : models) {
        // Folders are created before installing so each virtual keyboard can keep its files there.
        if (!model.folder.empty()) CreateFolderPath(FromUtf8(model.folder));
    }
    std::string error;
    // On failure the returned list is empty and `error` holds the reason printed below.
    virtualKeyboards_ = InstallVirtualKeyboards(matches_, models, error);
    if (virtualKeyboards_.empty()) {
        std::fprintf(stderr, "Tessarin: no virtual keyboard: %s.\n", error.c_str());
        return;
    }
    for (size_t i = 0; i < models.size(); ++i) {
        VirtualKeyboard& keyboard = *virtualKeyboards_[i];
        // `virtualTypes_` runs parallel to `virtualKeyboards_`; PlugVirtualKeyboard maps a model's
        // device type to an index through it.
        virtualTypes_.push_back(models[i].device_type);
        // Through this sink a virtual keyboard's plug and unplug reach the same handler, and so
        // the same worker tasks, as a real device.
        keyboard.SetHotplugSink(hotplug_.get());
        // A keyboard pulled out before the start stays out for the first scan (its watcher
        // would only notice the marker file a moment later).
        std::error_code exists;
        // The error_code overload of exists does not throw; a failed check counts as no marker.
        if (!models[i].folder.empty() &&
            std::filesystem::exists(std::filesystem::path(models[i].folder) / "unplugged",
                                    exists)) {
            keyboard.Unplug();
        }
    }
}

void DeviceLink::Refresh() {
    DeviceManager::Instance().Refresh();
}

void DeviceLink::SetCurrentType(int deviceType) {
    DeviceManager::Instance().SetCurrentType(deviceType);
}

bool DeviceLink::HasOpenInterfaces() {
    std::vector<DeviceEntryInfo> entries;
    // Only the manager's answer is used; the filled entry list is discarded.
    return DeviceManager::Instance().ListEntries(entries);
}

int DeviceLink::FindEntry(int vid, int pid, const WideString& productName, int mode) {
    return DeviceManager::Instance().FindEntry(vid, pid, productName, mode);
}

int DeviceLink::BindCommandsAndReadMode(int deviceType) {
    DeviceManager& manager = DeviceManager::Instance();
    // The current type is set before the mode is read, so the mode is that of the keyboard just
    // bound.
    manager.SetCurrentType(deviceType);
    return manager.ConnectionMode();
}

int DeviceLink::FirmwareRelease() {
    int release = -1;
    // `release` keeps −1 unless FirmwareVersion succeeds, so −1 means nothing was read.
    return DeviceManager::Instance().FirmwareVersion(release) ? release : -1;
}

bool DeviceLink::PlugVirtualKeyboard(bool plugged, const std::string& model) {
    size_t index = 0;
    // A name the catalogue does not know, or a keyboard with no attached virtual keyboard, returns
    // false; an empty name means index 0, the first attached one.
    if (!model.empty()) {
        const KeyboardEntry* named = FindKeyboard(keyboards_, FromUtf8(model));
        const auto found =
            std::find(virtualTypes_.begin(), virtualTypes_.end(), named ? named->device_type : -1);
        if (found == virtualTypes_.end()) return false;
        index = size_t(found - virtualTypes_.begin());
    }
    // Also covers an empty model when no virtual keyboard is attached.
    if (index >= virtualKeyboards_.size()) return false;
    VirtualKeyboard& keyboard = *virtualKeyboards_[index];
    const std::string folder = keyboard.Folder();
    // Without a folder there is no marker to watch, so the keyboard is plugged or unplugged
    // directly.
    if (folder.empty()) {
        if (plugged)
            keyboard.Plug();
        else
            keyboard.Unplug();
        return true;
    }
    const std::filesystem::path marker = std::filesystem::path(folder) / "unplugged";
    std::error_code error;
    if (plugged) {
        std::filesystem::remove(marker, error);
    } else {
        // Only the marker's existence counts (see the check in AttachVirtualKeyboards); no content
        // is written into it.
        AppendFileSafely(marker.string(), {}, {});
    }
    return true;
}

void DeviceLink::SetPresentLines(const std::vector<bool>& connected) {
    // Before RegisterHotPlug there is no handler and the lines are ignored.
    if (hotplug_) hotplug_->SetPresent(connected);
}

void DeviceLink::StartWorker(WorkerHost& host, KeyboardSession& session) {
    // A second call keeps the running worker. The data, the commands built on it and the worker
    // built on both are created in that order; member order destroys them in reverse, worker
    // first.
    if (worker_) return;
    data_ = std::make_unique<DatabaseDeviceData>(DeviceDatabase::Instance());
    commands_ = std::make_unique<DeviceCommands>(DeviceManager::Instance(), *data_, session,
                                                 SteadyDeviceClock::Shared());
    worker_ = std::make_unique<DeviceWorker>(*commands_, *data_, session, host,
                                             SteadyDeviceClock::Shared());
    worker_->StartWorker();
}

void DeviceLink::Stop() {
    if (monitor_) monitor_->Stop();
    if (worker_) worker_->StopWorker();
}

void DeviceLink::QueueTask(int code, int value) {
    if (worker_) worker_->QueueTask(code, value);
}

bool DeviceLink::QueueEmpty() const {
    // With no worker there is no queue, so it counts as empty.
    return !worker_ || worker_->QueueEmpty();
}

bool DeviceLink::KeyboardReady() const {
    // Before StartWorker this is false, so no device task is considered ready.
    return worker_ && worker_->DevicePresent() && worker_->KeyboardMatched();
}

void DeviceLink::WakeForLiveColours() {
    // The remaining forwarders do nothing until StartWorker has created the worker and its
    // commands.
    if (worker_) worker_->WakeForLiveColours();
}

void DeviceLink::ApplyLight() {
    if (commands_) commands_->ApplyLight();
}

void DeviceLink::MarkDirectColour() {
    if (commands_) commands_->MarkDirectColour();
}

void DeviceLink::OfferLiveFrame(std::vector<Tessarin::ViewKey> keys) {
    if (worker_) worker_->OfferFrame(std::move(keys));
}

void DeviceLink::EndLiveFrames() {
    if (worker_) worker_->EndOfferedFrames();
}
