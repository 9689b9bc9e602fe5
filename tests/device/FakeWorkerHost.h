// A main window for the worker: it records what the worker asks of it, in order, and scans the
// device manager like the connection view does.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "DeviceFakes.h"
#include "device/DeviceScan.h"
#include "device/WorkerHost.h"

namespace Tessarin {

class FakeWorkerHost : public WorkerHost {
public:
    FakeWorkerHost(DeviceManager& manager, std::vector<DeviceMatch> lines,
                   VirtualKeyboard& keyboard)
        : manager_(manager), lines_(std::move(lines)), keyboard_(keyboard) {}

    bool visible = true;
    int page = 3;
    int deviceType = 301;
    int lightFeatures = 0;
    int lightMode = 1;
    int deletedMacro = 0;
    std::vector<bool> lastConnected;

    ScanOutcome ScanDevices() override {
        const CatalogueScan scan = ScanCatalogue(manager_, lines_);
        Note("scan");
        lastConnected = scan.connected;
        return scan.outcome;
    }
    void StartAudioAnalyser() override { Note("audio"); }
    void RunUpgradeTask(int code) override { Note("upgrade " + std::to_string(code)); }
    void DisableMainWindow() override {
        Note("disable");
        std::lock_guard guard(lock_);
        disabled_ = true;
    }
    void EnableMainWindow() override {
        Note("enable");
        std::lock_guard guard(lock_);
        disabled_ = false;
    }
    void CloseWaitDialog() override { Note("close wait"); }
    void ReloadPages(PageReload which) override {
        Note(which == PageReload::All ? "reload all" : "reload pages");
    }
    void ReloadKeyPage() override { Note("reload keys"); }
    int DeletedMacroId() override { return deletedMacro; }
    int CurrentLightMode() override { return lightMode; }
    bool MainWindowVisible() override { return visible; }
    int CurrentPage() override { return page; }
    int DeviceType() override { return deviceType; }
    int CurrentLightFeatures() override { return lightFeatures; }
    void RenderLiveColours() override { Note("render"); }

    /// What the host was asked, with the number of reports the keyboard had received by then.
    std::vector<std::string> Calls() {
        std::lock_guard guard(lock_);
        return calls_;
    }
    bool Disabled() {
        std::lock_guard guard(lock_);
        return disabled_;
    }

private:
    void Note(const std::string& what) {
        const size_t reports = keyboard_.Reports().size();
        std::lock_guard guard(lock_);
        calls_.push_back(what + " @" + std::to_string(reports));
    }

    DeviceManager& manager_;
    std::vector<DeviceMatch> lines_;
    VirtualKeyboard& keyboard_;
    std::mutex lock_;
    std::vector<std::string> calls_;
    bool disabled_ = false;
};

}  // namespace Tessarin
