// DeviceLink.cpp — device manager, hot-plug and worker wiring.
#include "app/DeviceLink.h"

#include <cstdio>
#include <filesystem>

#include "app/DatabaseDeviceData.h"
#include "base/SafeFile.h"
#include "base/TextConvert.h"
#include "device/DeviceCommands.h"
#include "device/DeviceManager.h"
#include "device/DeviceWorker.h"
#include "device/HotplugHandler.h"
#include "device/virtual/VirtualKeyboard.h"
#include "device/virtual/VirtualKeyboardInstall.h"
#include "platform/Folders.h"
#include "platform/HidHotplugMonitor.h"
#include "storage/DeviceDatabase.h"

using namespace Tessarin;

DeviceLink::DeviceLink(VirtualKeyboardRequest request) : request_(std::move(request)) {}

DeviceLink::~DeviceLink() {
    Stop();
}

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

void DeviceLink::RegisterHotPlug() {
    if (hotplug_) return;
    hotplug_ = std::make_unique<HotplugHandler>(matches_, [this](int code) { QueueTask(code); });
    const bool attach = request_.when == VirtualKeyboardRequest::When::Always ||
                        (request_.when == VirtualKeyboardRequest::When::WhenNoKeyboard &&
                         !RealKeyboardPresent(matches_));
    if (attach) {
        if (!request_.folder.empty()) CreateFolderPath(FromUtf8(request_.folder));
        virtualKeyboard_ = InstallVirtualKeyboard(matches_, request_.folder);
        if (virtualKeyboard_) {
            virtualKeyboard_->SetHotplugSink(hotplug_.get());
            // A keyboard pulled out before the start stays out for the first scan (its watcher
            // would only notice the marker file a moment later).
            std::error_code error;
            if (!request_.folder.empty() &&
                std::filesystem::exists(std::filesystem::path(request_.folder) / "unplugged",
                                        error)) {
                virtualKeyboard_->Unplug();
            }
        } else {
            std::fprintf(
                stderr,
                "Tessarin: the catalogue has no keyboard the virtual keyboard can stand in for.\n");
        }
    }
    if (!virtualKeyboard_) {
        monitor_ = std::make_unique<HidHotplugMonitor>(*hotplug_);
        monitor_->Start();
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
    return DeviceManager::Instance().ListEntries(entries);
}

int DeviceLink::FindEntry(int vid, int pid, const WideString& productName, int mode) {
    return DeviceManager::Instance().FindEntry(vid, pid, productName, mode);
}

int DeviceLink::BindCommandsAndReadMode() {
    DeviceManager& manager = DeviceManager::Instance();
    manager.SetCurrentType(kCommandDeviceType);
    return manager.ConnectionMode();
}

int DeviceLink::FirmwareRelease() {
    int release = -1;
    return DeviceManager::Instance().FirmwareVersion(release) ? release : -1;
}

bool DeviceLink::PlugVirtualKeyboard(bool plugged) {
    if (!virtualKeyboard_) return false;
    if (request_.folder.empty()) {
        if (plugged)
            virtualKeyboard_->Plug();
        else
            virtualKeyboard_->Unplug();
        return true;
    }
    const std::filesystem::path marker = std::filesystem::path(request_.folder) / "unplugged";
    std::error_code error;
    if (plugged) {
        std::filesystem::remove(marker, error);
    } else {
        AppendFileSafely(marker.string(), {}, {});
    }
    return true;
}

void DeviceLink::SetPresentLines(const std::vector<bool>& connected) {
    if (hotplug_) hotplug_->SetPresent(connected);
}

void DeviceLink::StartWorker(WorkerHost& host, KeyboardSession& session) {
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
    return !worker_ || worker_->QueueEmpty();
}

bool DeviceLink::KeyboardReady() const {
    return worker_ && worker_->DevicePresent() && worker_->KeyboardMatched();
}

void DeviceLink::WakeForLiveColours() {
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
